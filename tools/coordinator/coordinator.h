#pragma once
// The coordinator's whole memory and manners, without a socket: a host
// asks for a code, a joiner presents it, each is told the other's public
// and local addresses, and soon after the code is forgotten. Time comes in
// as an argument and randomness from the caller, so that every rule can be
// shown on a table of messages.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "control/coordproto.h"

struct CoordinatorLimits {
    // Open codes at most: the coordinator's memory is bounded by this.
    size_t maxCodes = 50000;
    // A code nobody presented within this long is forgotten.
    uint64_t codeLifetimeMs = 10 * 60 * 1000;
    // Once paired, the pair is repeated to either side asking again (a
    // lost answer) for this long, and then forgotten.
    uint64_t pairedMs = 10 * 1000;
    // Messages one address may send: a burst, then so many a second.
    uint32_t burst = 20;
    uint32_t perSecond = 5;
    // Addresses whose rate is followed at once; the quiet ones are dropped first.
    size_t maxAddresses = 100000;
};

struct CoordDatagram {
    CoordAddress to;
    uint8_t bytes[kCoordLongMessageBytes];
    size_t size;
};

struct CoordinatorCounts {
    uint64_t codes = 0, paired = 0, unknownCodes = 0, full = 0, tooMany = 0, malformed = 0;
    uint64_t relayGrants = 0, relayedAddresses = 0;
};

class Coordinator {
public:
    Coordinator(const CoordinatorLimits& limits, std::function<uint32_t()> random);
    // Answers one datagram; the answers are appended to `out`.
    void Receive(const CoordAddress& from, const uint8_t* data, size_t size, uint64_t nowMs,
                 std::vector<CoordDatagram>* out);
    // Hands a pair that asks credentials for `relay`, signed with its shared
    // `secret` and good for `lastsSeconds` from `wallSeconds()` (the time
    // since 1970, which the relay checks them against).
    void UseRelay(const CoordAddress& relay, const std::string& secret, uint64_t lastsSeconds,
                  std::function<uint64_t()> wallSeconds);
    // Forgets expired codes and pairs; called about once a second.
    void Expire(uint64_t nowMs);
    size_t OpenCodes() const { return codes_.size(); }
    const CoordinatorCounts& Counts() const { return counts_; }

private:
    struct Code {
        CoordAddress host, hostLocal;
        uint64_t since;
        bool paired = false;
        CoordAddress joiner, joinerLocal;
    };
    struct Bucket {
        uint64_t tokensMilli; // thousandths of a message
        uint64_t lastMs;
        bool told; // refused once since the bucket ran dry
    };

    bool Allowed(uint32_t ip, uint64_t nowMs, bool* tell);
    void Host(const CoordAddress& from, const CoordMessage& message, uint64_t nowMs, std::vector<CoordDatagram>* out);
    void Join(const CoordAddress& from, const CoordMessage& message, uint64_t nowMs, std::vector<CoordDatagram>* out);
    std::string FreshCode();
    Code* PairOf(const CoordAddress& from, const std::string& code);
    void RelayAsk(const CoordAddress& from, const CoordMessage& message, uint64_t nowMs,
                  std::vector<CoordDatagram>* out);
    void Relayed(const CoordAddress& from, const CoordMessage& message, std::vector<CoordDatagram>* out);

    CoordinatorLimits limits_;
    std::function<uint32_t()> random_;
    std::unordered_map<std::string, Code> codes_;
    std::unordered_map<uint64_t, std::string> byHost_;
    std::unordered_map<uint32_t, Bucket> buckets_;
    CoordinatorCounts counts_;
    CoordAddress relay_;
    std::string relaySecret_;
    uint64_t relayLastsSeconds_ = 0;
    std::function<uint64_t()> wallSeconds_;
};

// An address and port as one key of the host table.
inline uint64_t CoordKey(const CoordAddress& address)
{
    return uint64_t(address.ip) << 16 | address.port;
}
