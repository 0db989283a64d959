// The network decoder and the lockstep session on packets of any content:
// the decoder takes only what it can write back byte for byte, and a session
// in the middle of a round, fed any run of packets, never plays an input
// beyond the board's actions nor a tick it was not given.
#include <cstring>

#include "control/lockstep.h"
#include "control/netproto.h"

namespace {

class Nowhere : public NetSender {
public:
    void Send(const uint8_t*, size_t size, bool) override
    {
        if (size == 0 || size > kNetMaxPacketBytes)
            __builtin_trap();
    }
};

void CheckDecoder(const uint8_t* data, size_t size)
{
    NetPacket packet;
    if (!DecodeNetPacket(data, size, &packet))
        return;
    uint8_t again[kNetMaxPacketBytes];
    if (EncodeNetPacket(packet, again) != size || std::memcmp(again, data, size) != 0)
        __builtin_trap();
}

} // namespace

// Lets a session in: the host greeted by a joiner of its own version, or
// the joiner accepted by its host and given the match.
static void Connect(LockstepSession& session, bool host, uint32_t now)
{
    uint8_t bytes[kNetMaxPacketBytes];
    if (host) {
        session.Receive(bytes, EncodeNetPacket(NetHelloPacket(9), bytes), now);
        return;
    }
    session.Update(now);
    NetPacket packet;
    packet.type = NetPacketType::kAccept;
    packet.acceptNonce = 1;
    session.Receive(bytes, EncodeNetPacket(packet, bytes), now);
    packet.type = NetPacketType::kSettings;
    packet.settings = {{1, 2}, {90, 90}, 1, NetNetcode::kLockstep};
    session.Receive(bytes, EncodeNetPacket(packet, bytes), now);
}

// The input's first byte picks the side, host or joiner; the rest is a run
// of packets, each behind one byte of its length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckDecoder(data, size);
    if (size == 0)
        return 0;
    const bool host = data[0] & 1;

    Nowhere wire;
    uint32_t now = 1000;
    LockstepSession session(host, &wire, 1, now);
    session.SetSettings({{1, 2}, {90, 90}, 1, NetNetcode::kLockstep});
    Connect(session, host, now);
    if (!session.Connected() || (host && !session.BeginRound(1)))
        __builtin_trap();

    uint32_t played = 0;
    for (size_t at = 1; at < size;) {
        const size_t length = data[at++];
        const size_t take = length < size - at ? length : size - at;
        CheckDecoder(data + at, take);
        session.Receive(data + at, take, now);
        at += take;
        now += 5;
        session.Update(now);
        // The joiner begins the round the host announces, if it ever does.
        if (session.Round() == 0 && session.BeginRound(1) && (session.Delay() < kNetMinDelay || session.Delay() > kNetMaxDelay))
            __builtin_trap();
        if (session.NeedsLocalInput())
            session.SubmitLocal(static_cast<uint8_t>(at));
        while (session.TickReady()) {
            uint8_t held[2];
            session.TakeTick(held);
            played++;
            if ((held[0] | held[1]) & ~kNetInputMask)
                __builtin_trap();
            if (session.NeedsLocalInput())
                session.SubmitLocal(static_cast<uint8_t>(at));
        }
        if (session.NextTick() != played || played > session.LocalTick())
            __builtin_trap();
    }
    return 0;
}
