#include "platform/netlink.h"

#include <enet/enet.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Room for a match and for the one or two strangers who knock meanwhile,
// so that they can be told the host is busy.
static const size_t kPeerSlots = 4;
enum { kReliableChannel = 0, kUnreliableChannel = 1, kChannels = 2 };
// No packet of the game comes near this; ENet would otherwise gather up to
// 32 MB for a single packet a stranger announces.
static const size_t kLargestPacket = 1024;
// ENet gives a peer up after this long without an answer; the game's own
// watch (five seconds of silence) speaks first.
static const enet_uint32 kPeerTimeoutMs = 8000;

struct NetLink::Impl {
    ENetHost* host = nullptr;
    ENetPacket* received = nullptr; // the packet the last kReceived event points into
};

static bool Initialized()
{
    static const bool ok = enet_initialize() == 0 && std::atexit(enet_deinitialize) == 0;
    return ok;
}

bool ParseNetAddress(const std::string& text, std::string* host, uint16_t* port, std::string* problem)
{
    const size_t colon = text.rfind(':');
    *host = text.substr(0, colon);
    *port = kDefaultNetPort;
    if (host->empty()) {
        *problem = "no host name in '" + text + "'";
        return false;
    }
    if (colon == std::string::npos)
        return true;
    const std::string digits = text.substr(colon + 1);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    // Digits alone: strtol would also take a sign or leading blanks.
    if (digits.empty() || *end != '\0' || errno != 0 || value < 1 || value > 65535 || digits[0] < '0' ||
        digits[0] > '9') {
        *problem = "'" + digits + "' is no port number (1-65535)";
        return false;
    }
    *port = static_cast<uint16_t>(value);
    return true;
}

NetLink::~NetLink()
{
    if (impl_ == nullptr)
        return;
    if (impl_->received != nullptr)
        enet_packet_destroy(impl_->received);
    if (impl_->host != nullptr) {
        enet_host_flush(impl_->host);
        enet_host_destroy(impl_->host);
    }
    delete impl_;
}

bool NetLink::Start(std::string* problem)
{
    if (!Initialized()) {
        *problem = "the network could not be started";
        return false;
    }
    if (impl_ == nullptr)
        impl_ = new Impl;
    return true;
}

bool NetLink::Host(uint16_t port, std::string* problem)
{
    if (!Start(problem))
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    impl_->host = enet_host_create(&address, kPeerSlots, kChannels, 0, 0);
    if (impl_->host == nullptr) {
        *problem = "port " + std::to_string(port) + " cannot be opened: another game may be hosting on it";
        return false;
    }
    impl_->host->maximumPacketSize = kLargestPacket;
    return true;
}

bool NetLink::Join(const std::string& hostName, uint16_t port, std::string* problem)
{
    if (!Start(problem))
        return false;
    ENetAddress address;
    if (enet_address_set_host(&address, hostName.c_str()) != 0) {
        *problem = "no machine called '" + hostName + "' was found";
        return false;
    }
    address.port = port;
    impl_->host = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (impl_->host == nullptr) {
        *problem = "the network could not be opened";
        return false;
    }
    impl_->host->maximumPacketSize = kLargestPacket;
    ENetPeer* peer = enet_host_connect(impl_->host, &address, kChannels, 0);
    if (peer == nullptr) {
        *problem = "the connection could not be started";
        return false;
    }
    enet_peer_timeout(peer, 0, kPeerTimeoutMs, kPeerTimeoutMs);
    return true;
}

bool NetLink::Poll(NetEvent* event, uint32_t waitMs)
{
    if (impl_ == nullptr || impl_->host == nullptr)
        return false;
    if (impl_->received != nullptr) {
        enet_packet_destroy(impl_->received);
        impl_->received = nullptr;
    }
    ENetEvent raw;
    while (enet_host_service(impl_->host, &raw, waitMs) > 0) {
        event->peer = static_cast<int>(raw.peer - impl_->host->peers);
        switch (raw.type) {
        case ENET_EVENT_TYPE_CONNECT:
            enet_peer_timeout(raw.peer, 0, kPeerTimeoutMs, kPeerTimeoutMs);
            event->kind = NetEvent::kConnected;
            return true;
        case ENET_EVENT_TYPE_DISCONNECT:
            event->kind = NetEvent::kDisconnected;
            return true;
        case ENET_EVENT_TYPE_RECEIVE:
            impl_->received = raw.packet;
            event->kind = NetEvent::kReceived;
            event->data = raw.packet->data;
            event->size = raw.packet->dataLength;
            return true;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        waitMs = 0;
    }
    return false;
}

void NetLink::Send(int peer, const uint8_t* data, size_t size, bool reliable)
{
    if (impl_ == nullptr || impl_->host == nullptr || peer < 0 || static_cast<size_t>(peer) >= impl_->host->peerCount)
        return;
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return;
    if (enet_peer_send(&impl_->host->peers[peer], reliable ? kReliableChannel : kUnreliableChannel, packet) != 0)
        enet_packet_destroy(packet);
}

void NetLink::Disconnect(int peer)
{
    if (impl_ == nullptr || impl_->host == nullptr || peer < 0 || static_cast<size_t>(peer) >= impl_->host->peerCount)
        return;
    enet_peer_disconnect_later(&impl_->host->peers[peer], 0);
}

void NetLink::Flush()
{
    if (impl_ != nullptr && impl_->host != nullptr)
        enet_host_flush(impl_->host);
}
