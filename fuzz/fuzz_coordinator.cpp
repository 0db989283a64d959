// The coordinator's decoder and the coordinator itself on datagrams of any
// content: the decoder takes only what it can write back byte for byte, and
// a coordinator fed any run of datagrams from a few addresses, at any pace,
// answers only with well-formed messages and keeps no more codes than its cap.
#include <cstring>

#include "coordinator.h"

namespace {

// Each datagram of a run: which of eight senders (and, by bit 6, whether
// the message has the long size), how many milliseconds (times 64) since
// the one before, then the message, in room for the long size.
const size_t kRecordBytes = 2 + kCoordLongMessageBytes;

void CheckDecoder(const uint8_t* data, size_t size)
{
    CoordMessage message;
    if (!DecodeCoordMessage(data, size, &message))
        return;
    uint8_t again[kCoordLongMessageBytes];
    if (EncodeCoordMessage(message, again) != size || std::memcmp(again, data, size) != 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckDecoder(data, size);
    CoordinatorLimits limits;
    limits.maxCodes = 4;
    limits.maxAddresses = 3;
    limits.burst = 6;
    limits.codeLifetimeMs = 20000;
    uint32_t draw = 0;
    Coordinator coordinator(limits, [&draw] { return draw++ * 2654435761u; });
    coordinator.UseRelay({0x0100000Au, 3478}, "secret", 3600, [] { return uint64_t(1700000000); });
    uint64_t now = 1;
    std::vector<CoordDatagram> out;
    for (size_t at = 0; at + kRecordBytes <= size; at += kRecordBytes) {
        CoordAddress from;
        from.ip = 0x0A000001u + (data[at] & 3);
        from.port = static_cast<uint16_t>(1000 + (data[at] >> 2 & 1));
        now += uint64_t(data[at + 1]) * 64;
        const size_t messageBytes = data[at] & 0x40 ? kCoordLongMessageBytes : kCoordMessageBytes;
        CheckDecoder(data + at + 2, messageBytes);
        out.clear();
        coordinator.Receive(from, data + at + 2, messageBytes, now, &out);
        if (data[at] & 0x80)
            coordinator.Expire(now);
        for (const CoordDatagram& d : out) {
            CoordMessage answer;
            if (!DecodeCoordMessage(d.bytes, d.size, &answer) || d.to.ip == 0)
                __builtin_trap();
        }
        if (coordinator.OpenCodes() > limits.maxCodes || out.size() > 2)
            __builtin_trap();
    }
    return 0;
}
