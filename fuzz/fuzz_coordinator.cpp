// The coordinator's decoder and the coordinator itself on datagrams of any
// content: the decoder takes only what it can write back byte for byte, and
// a coordinator fed any run of datagrams from a few addresses, at any pace,
// answers only with well-formed messages and keeps no more codes than its cap.
#include <cstring>

#include "coordinator.h"

namespace {

// Each datagram of a run: which of eight senders, how many milliseconds
// (times 64) since the one before, then the message.
const size_t kRecordBytes = 2 + kCoordMessageBytes;

void CheckDecoder(const uint8_t* data, size_t size)
{
    CoordMessage message;
    if (!DecodeCoordMessage(data, size, &message))
        return;
    uint8_t again[kCoordMessageBytes];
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
    uint64_t now = 1;
    std::vector<CoordDatagram> out;
    for (size_t at = 0; at + kRecordBytes <= size; at += kRecordBytes) {
        CoordAddress from;
        from.ip = 0x0A000001u + (data[at] & 3);
        from.port = static_cast<uint16_t>(1000 + (data[at] >> 2 & 1));
        now += uint64_t(data[at + 1]) * 64;
        CheckDecoder(data + at + 2, kCoordMessageBytes);
        out.clear();
        coordinator.Receive(from, data + at + 2, kCoordMessageBytes, now, &out);
        if (data[at] & 0x80)
            coordinator.Expire(now);
        for (const CoordDatagram& d : out) {
            CoordMessage answer;
            if (!DecodeCoordMessage(d.bytes, sizeof d.bytes, &answer) || d.to.ip == 0)
                __builtin_trap();
        }
        if (coordinator.OpenCodes() > limits.maxCodes || out.size() > 2)
            __builtin_trap();
    }
    return 0;
}
