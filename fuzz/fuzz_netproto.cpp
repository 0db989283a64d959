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

// The input is a run of packets, each behind one byte of its length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckDecoder(data, size);

    Nowhere wire;
    uint32_t now = 1000;
    LockstepSession host(true, &wire, 1, now);
    host.SetSettings({{1, 2}, {90, 90}, 1});
    uint8_t hello[kNetMaxPacketBytes];
    host.Receive(hello, EncodeNetPacket(NetHelloPacket(9), hello), now);
    if (!host.Connected() || !host.BeginRound(1))
        __builtin_trap();

    uint32_t played = 0;
    for (size_t at = 0; at < size;) {
        const size_t length = data[at++];
        const size_t take = length < size - at ? length : size - at;
        CheckDecoder(data + at, take);
        host.Receive(data + at, take, now);
        at += take;
        now += 5;
        host.Update(now);
        if (host.NeedsLocalInput())
            host.SubmitLocal(static_cast<uint8_t>(at));
        while (host.TickReady()) {
            uint8_t held[2];
            host.TakeTick(held);
            played++;
            if ((held[0] | held[1]) & ~kNetInputMask)
                __builtin_trap();
            if (host.NeedsLocalInput())
                host.SubmitLocal(static_cast<uint8_t>(at));
        }
        if (host.NextTick() != played || played > host.LocalTick())
            __builtin_trap();
    }
    return 0;
}
