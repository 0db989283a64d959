#include "platform/netlink.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

// Far more room than a match needs: strangers who knock meanwhile are told
// the host is busy, and connections begun and never completed (cheap to
// forge) must not crowd out the player who means to play.
static const size_t kPeerSlots = 64;
// One address may hold only this many slots at once, so that a single
// machine cannot fill them all.
static const size_t kPeersPerAddress = 4;
// A connection must complete its handshake within this long or its slot is
// freed; an honest one takes a round trip or a few re-sends.
static const enet_uint32 kHandshakeMs = 3000;
enum { kReliableChannel = 0, kUnreliableChannel = 1, kChannels = 2 };
// No packet of the game comes near this; ENet would otherwise gather up to
// 32 MB for a single packet a stranger announces.
static const size_t kLargestPacket = 1024;
// ENet gives a peer up after this long without an answer; the game's own
// watch (five seconds of silence) speaks first.
static const enet_uint32 kPeerTimeoutMs = 8000;

// Marked datagrams waiting for Poll at most; more within one service are
// dropped, as the network might have.
static const size_t kMarkedQueue = 32;

struct NetLink::Impl {
    ENetHost* host = nullptr;
    ENetPacket* received = nullptr; // the packet the last kReceived event points into
    bool hosting = false;
    std::vector<enet_uint32> handshakeSince; // per slot: when its handshake was first seen, 0 for none
    bool takeMarked = false;
    uint8_t mark[4] = {};
    struct Datagram {
        std::vector<uint8_t> bytes;
        ENetAddress from;
    };
    std::vector<Datagram> marked; // waiting for Poll, oldest first
    Datagram handed;               // the one the last kDatagram event points into
    // Through a relay: ENet 1.3 sends only to a peer's own address, so the
    // other game stands in as a socket on the loopback address, whose
    // datagrams go on to the relay in ChannelData framing.
    bool hearRelay = false, relaying = false;
    ENetAddress relay = {};
    uint16_t channel = 0;
    int standIn = -1;
    ENetAddress standInAddress = {};
};

// ChannelData: the channel number and the payload's length, then the payload.
static const size_t kChannelDataHeader = 4;

static int Service(NetLink::Impl* impl, ENetEvent* raw, uint32_t waitMs);

// The link whose host is being serviced: ENet's intercept is told only the host.
static thread_local NetLink::Impl* servicing = nullptr;

static bool FromRelay(const NetLink::Impl* impl, const ENetHost* host)
{
    return impl->hearRelay && host->receivedAddress.host == impl->relay.host &&
           host->receivedAddress.port == impl->relay.port;
}

// The relay's ChannelData on the other game's channel, unwrapped in place
// for ENet as if it came from the stand-in; true when it was that.
static bool UnwrapFromRelay(NetLink::Impl* impl, ENetHost* host)
{
    const uint8_t* d = host->receivedData;
    const size_t size = host->receivedDataLength;
    if (size < kChannelDataHeader || (d[0] << 8 | d[1]) != impl->channel)
        return false;
    const size_t length = size_t(d[2] << 8 | d[3]);
    // Padded to four bytes at most, never cut short.
    if (length > size - kChannelDataHeader || size - kChannelDataHeader - length > 3)
        return false;
    host->receivedData += kChannelDataHeader;
    host->receivedDataLength = length;
    host->receivedAddress = impl->standInAddress;
    return true;
}

static int ENET_CALLBACK TakeMarkedDatagram(ENetHost* host, ENetEvent*)
{
    NetLink::Impl* impl = servicing;
    if (impl == nullptr || impl->host != host)
        return 0;
    const bool relayed = FromRelay(impl, host);
    if (relayed && impl->relaying && UnwrapFromRelay(impl, host))
        return 0;
    // Only the relay may speak to ENet in its place.
    if (impl->relaying && host->receivedAddress.host == impl->standInAddress.host &&
        host->receivedAddress.port == impl->standInAddress.port)
        return 1;
    const bool marked = impl->takeMarked && host->receivedDataLength >= sizeof impl->mark &&
                        std::memcmp(host->receivedData, impl->mark, sizeof impl->mark) == 0;
    if (!marked && !relayed)
        return 0;
    if (impl->marked.size() < kMarkedQueue)
        impl->marked.push_back({std::vector<uint8_t>(host->receivedData, host->receivedData + host->receivedDataLength),
                                host->receivedAddress});
    return 1;
}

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

std::string NetIpText(NetIp ip)
{
    char text[INET_ADDRSTRLEN] = "";
    in_addr address;
    address.s_addr = ip;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

bool ResolveNetName(const std::string& name, NetIp* ip, std::string* problem)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET; // ENet speaks IPv4 only
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        if (status == EAI_AGAIN)
            *problem = "looking up '" + name + "' timed out: no name server answered";
        else if (status == EAI_NONAME || status == EAI_NODATA || status == EAI_FAIL || found == nullptr)
            *problem = "no machine called '" + name + "' was found";
        else
            *problem = "'" + name + "' could not be looked up: " + gai_strerror(status);
        if (found != nullptr)
            freeaddrinfo(found);
        return false;
    }
    *ip = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

struct NetLookup::Shared {
    std::mutex lock;
    State state = State::kPending;
    NetIp ip = 0;
    std::string problem;
};

NetLookup::NetLookup(const std::string& name, NetResolver resolver) : shared_(std::make_shared<Shared>())
{
    in_addr numeric;
    if (inet_pton(AF_INET, name.c_str(), &numeric) == 1) {
        shared_->state = State::kFound;
        shared_->ip = numeric.s_addr;
        return;
    }
    // The thread holds the shared answer, which outlives a lookup forgotten.
    std::thread([shared = shared_, name, resolver] {
        NetIp ip = 0;
        std::string problem;
        const bool found = resolver(name, &ip, &problem);
        std::lock_guard<std::mutex> hold(shared->lock);
        shared->state = found ? State::kFound : State::kFailed;
        shared->ip = ip;
        shared->problem = problem;
    }).detach();
}

NetLookup::State NetLookup::Poll(NetIp* ip, std::string* problem) const
{
    std::lock_guard<std::mutex> hold(shared_->lock);
    *ip = shared_->ip;
    *problem = shared_->problem;
    return shared_->state;
}

NetLink::~NetLink()
{
    if (impl_ == nullptr)
        return;
    if (impl_->received != nullptr)
        enet_packet_destroy(impl_->received);
    if (impl_->host != nullptr) {
        Flush();
        enet_host_destroy(impl_->host);
    }
    if (impl_->standIn >= 0)
        close(impl_->standIn);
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
    impl_->host->intercept = TakeMarkedDatagram;
    impl_->host->duplicatePeers = kPeersPerAddress;
    impl_->hosting = true;
    impl_->handshakeSince.assign(kPeerSlots, 0);
    return true;
}

bool NetLink::Join(NetIp ip, uint16_t port, std::string* problem)
{
    return Open(problem) && Connect(ip, port, problem);
}

bool NetLink::Open(std::string* problem)
{
    if (!Start(problem))
        return false;
    // Bound at once, to a port of the system's choosing, so that the port
    // is known before the first datagram goes out.
    ENetAddress any;
    any.host = ENET_HOST_ANY;
    any.port = 0;
    impl_->host = enet_host_create(&any, 1, kChannels, 0, 0);
    if (impl_->host == nullptr) {
        *problem = "the network could not be opened";
        return false;
    }
    impl_->host->maximumPacketSize = kLargestPacket;
    impl_->host->intercept = TakeMarkedDatagram;
    return true;
}

bool NetLink::Connect(NetIp ip, uint16_t port, std::string* problem)
{
    ENetAddress address;
    address.host = ip;
    address.port = port;
    ENetPeer* peer = enet_host_connect(impl_->host, &address, kChannels, 0);
    if (peer == nullptr) {
        *problem = "the connection could not be started";
        return false;
    }
    enet_peer_timeout(peer, 0, kPeerTimeoutMs, kPeerTimeoutMs);
    return true;
}

bool NetLink::AbandonOverdue(NetEvent* event)
{
    const enet_uint32 now = enet_time_get() | 1; // 0 marks no handshake
    for (size_t slot = 0; slot < impl_->host->peerCount; slot++) {
        ENetPeer* peer = &impl_->host->peers[slot];
        enet_uint32& since = impl_->handshakeSince[slot];
        if (peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && peer->state != ENET_PEER_STATE_CONNECTION_PENDING) {
            since = 0;
        } else if (since == 0) {
            since = now;
        } else if (now - since > kHandshakeMs) {
            enet_peer_reset(peer);
            since = 0;
            event->kind = NetEvent::kAbandoned;
            event->peer = static_cast<int>(slot);
            return true;
        }
    }
    return false;
}

bool NetLink::Poll(NetEvent* event, uint32_t waitMs)
{
    if (impl_ == nullptr || impl_->host == nullptr) {
        // Nothing to wait on yet (a name still being looked up): the caller
        // still expects the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return false;
    }
    if (impl_->received != nullptr) {
        enet_packet_destroy(impl_->received);
        impl_->received = nullptr;
    }
    if (impl_->hosting && AbandonOverdue(event))
        return true;
    if (HandMarked(event))
        return true;
    ENetEvent raw;
    servicing = impl_;
    struct Done {
        ~Done() { servicing = nullptr; }
    } done;
    while (Service(impl_, &raw, waitMs) > 0) {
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
    return HandMarked(event);
}

// What ENet sent to the stand-in, on to the relay on the other game's channel.
static void ForwardToRelay(NetLink::Impl* impl)
{
    ENetAddress own;
    if (enet_socket_get_address(impl->host->socket, &own) != 0)
        return;
    uint8_t bytes[kChannelDataHeader + kLargestPacket + 512];
    for (int taken = 0; taken < 256; taken++) {
        sockaddr_in from = {};
        socklen_t fromSize = sizeof from;
        const ssize_t size = recvfrom(impl->standIn, bytes + kChannelDataHeader, sizeof bytes - kChannelDataHeader,
                                      MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0)
            return;
        // Only the game's own socket speaks to its stand-in.
        if (ntohs(from.sin_port) != own.port)
            continue;
        bytes[0] = static_cast<uint8_t>(impl->channel >> 8);
        bytes[1] = static_cast<uint8_t>(impl->channel);
        bytes[2] = static_cast<uint8_t>(size >> 8);
        bytes[3] = static_cast<uint8_t>(size);
        ENetBuffer buffer;
        buffer.data = bytes;
        buffer.dataLength = kChannelDataHeader + static_cast<size_t>(size);
        enet_socket_send(impl->host->socket, &impl->relay, &buffer, 1);
    }
}

// enet_host_service, with what it sent to the stand-in passed on at once:
// through a relay it waits on its socket itself, between services.
static int Service(NetLink::Impl* impl, ENetEvent* raw, uint32_t waitMs)
{
    if (!impl->relaying)
        return enet_host_service(impl->host, raw, waitMs);
    int got = enet_host_service(impl->host, raw, 0);
    ForwardToRelay(impl);
    if (got != 0 || waitMs == 0)
        return got;
    // Woken by a datagram or not, ENet's own timers (resends, pings) are
    // served after the wait.
    enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
    enet_socket_wait(impl->host->socket, &wait, waitMs);
    got = enet_host_service(impl->host, raw, 0);
    ForwardToRelay(impl);
    return got;
}

void NetLink::HearRelay(NetIp ip, uint16_t port)
{
    std::string ignored;
    if (!Start(&ignored))
        return;
    impl_->hearRelay = true;
    impl_->relay.host = ip;
    impl_->relay.port = port;
}

bool NetLink::RelayThrough(NetIp ip, uint16_t port, uint16_t channel, NetIp* standInIp, uint16_t* standInPort,
                           std::string* problem)
{
    if (impl_ == nullptr || impl_->host == nullptr) {
        *problem = "the network is not open";
        return false;
    }
    if (impl_->standIn < 0) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in here = {};
        here.sin_family = AF_INET;
        here.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof here;
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&here), sizeof here) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&here), &size) != 0) {
            if (fd >= 0)
                close(fd);
            *problem = "no stand-in for the relayed player could be opened";
            return false;
        }
        impl_->standIn = fd;
        impl_->standInAddress.host = here.sin_addr.s_addr;
        impl_->standInAddress.port = ntohs(here.sin_port);
    }
    HearRelay(ip, port);
    impl_->relaying = true;
    impl_->channel = channel;
    *standInIp = impl_->standInAddress.host;
    *standInPort = impl_->standInAddress.port;
    return true;
}

bool NetLink::HandMarked(NetEvent* event)
{
    if (impl_->marked.empty())
        return false;
    impl_->handed = std::move(impl_->marked.front());
    impl_->marked.erase(impl_->marked.begin());
    event->kind = NetEvent::kDatagram;
    event->peer = -1;
    event->data = impl_->handed.bytes.data();
    event->size = impl_->handed.bytes.size();
    event->fromIp = impl_->handed.from.host;
    event->fromPort = impl_->handed.from.port;
    return true;
}

uint16_t NetLink::LocalPort() const
{
    ENetAddress address;
    if (impl_ == nullptr || impl_->host == nullptr || enet_socket_get_address(impl_->host->socket, &address) != 0)
        return 0;
    return address.port;
}

void NetLink::TakeMarked(const uint8_t mark[4])
{
    std::string ignored;
    if (!Start(&ignored))
        return;
    impl_->takeMarked = true;
    std::memcpy(impl_->mark, mark, sizeof impl_->mark);
}

void NetLink::SendDatagram(NetIp ip, uint16_t port, const uint8_t* data, size_t size)
{
    if (impl_ == nullptr || impl_->host == nullptr)
        return;
    ENetAddress to;
    to.host = ip;
    to.port = port;
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(data);
    buffer.dataLength = size;
    enet_socket_send(impl_->host->socket, &to, &buffer, 1);
}

NetIp LocalIpToward(NetIp toward)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in there = {};
    there.sin_family = AF_INET;
    there.sin_addr.s_addr = toward;
    there.sin_port = htons(9); // any port: connecting a UDP socket sends nothing
    sockaddr_in here = {};
    socklen_t size = sizeof here;
    NetIp ip = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&there), sizeof there) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&here), &size) == 0)
        ip = here.sin_addr.s_addr;
    close(fd);
    return ip;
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
    if (impl_ == nullptr || impl_->host == nullptr)
        return;
    enet_host_flush(impl_->host);
    if (impl_->relaying)
        ForwardToRelay(impl_);
}
