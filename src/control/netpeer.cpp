#include "control/netpeer.h"

#include <chrono>
#include <unistd.h>

class NetPeer::Sender : public NetSender {
public:
    Sender(NetLink* link, int peer) : link_(link), peer_(peer) {}
    void Send(const uint8_t* data, size_t size, bool reliable) override { link_->Send(peer_, data, size, reliable); }

private:
    NetLink* link_;
    int peer_;
};

NetPeer::NetPeer() = default;
NetPeer::~NetPeer() = default;

// Two games started in the same millisecond still greet with different nonces.
static uint64_t FreshNonce()
{
    uint64_t value = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (uint64_t(getpid()) << 40);
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

bool NetPeer::Open(bool host, const std::string& address, uint16_t port, const NetSettings& settings,
                   std::string* problem)
{
    host_ = host;
    settings_ = settings;
    return host ? link_.Host(port, problem) : link_.Join(address, port, problem);
}

void NetPeer::Service(uint32_t waitMs, uint32_t nowMs)
{
    NetEvent event;
    while (link_.Poll(&event, waitMs)) {
        waitMs = 0;
        if (event.kind == NetEvent::kConnected && session_ == nullptr) {
            peer_ = event.peer;
            sender_.reset(new Sender(&link_, peer_));
            session_.reset(new LockstepSession(host_, sender_.get(), FreshNonce(), nowMs));
            session_->SetSettings(settings_);
        } else if (event.kind == NetEvent::kConnected) {
            NetPacket refuse;
            refuse.type = NetPacketType::kRefuse;
            refuse.refusal = NetRefusal::kBusy;
            uint8_t bytes[kNetMaxPacketBytes];
            link_.Send(event.peer, bytes, EncodeNetPacket(refuse, bytes), true);
            link_.Disconnect(event.peer);
            turnedAway_++;
            turnedAwayWhy_ = "a match is being played";
        } else if (event.peer == peer_ && event.kind == NetEvent::kReceived) {
            session_->Receive(event.data, event.size, nowMs);
        } else if (event.peer == peer_ && event.kind == NetEvent::kDisconnected) {
            session_->PeerGone();
        } else if (!host_ && session_ == nullptr && event.kind == NetEvent::kDisconnected) {
            unanswered_ = true;
        }
    }
    if (session_ == nullptr)
        return;
    session_->Update(nowMs);
    if (host_ && !session_->Connected() && session_->Ended() == NetEnd::kRefusedVersion) {
        link_.Disconnect(peer_);
        session_.reset();
        peer_ = -1;
        turnedAway_++;
        turnedAwayWhy_ = NetEndMessage(NetEnd::kRefusedVersion);
    }
}

bool NetPeer::Failed() const
{
    return session_ != nullptr && session_->Ended() != NetEnd::kNone && session_->Ended() != NetEnd::kMatchOver;
}

int NetPeer::TakeTurnedAway(const char** why)
{
    const int count = turnedAway_;
    turnedAway_ = 0;
    *why = turnedAwayWhy_;
    return count;
}

void NetPeer::Close()
{
    if (peer_ >= 0)
        link_.Disconnect(peer_);
    link_.Flush();
}
