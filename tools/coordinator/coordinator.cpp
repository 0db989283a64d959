/*
 * Answers the coordinator's datagrams. Receive first charges the sender's IP a token. It then
 * decodes the message and passes it to Host, Join, RelayAsk or Relayed, each of which appends
 * encoded answers through Put. Two tables are kept in step: codes_ maps an invite code to its Code
 * record, and byHost_ maps the host's address key back to that code. Expire removes entries from
 * both together. A code starts open at Host and becomes paired at Join, and only paired codes are
 * accepted by RelayAsk and Relayed. Buckets are keyed by IP alone, so every port of one address
 * shares a single budget.
 */
#include "coordinator.h"

#include <algorithm>

Coordinator::Coordinator(const CoordinatorLimits& limits, std::function<uint32_t()> random)
    : limits_(limits), random_(std::move(random))
{
}

// Encodes into the datagram's fixed buffer and records the encoded length, then appends the
// datagram to out.
static void Put(const CoordAddress& to, const CoordMessage& message, std::vector<CoordDatagram>* out)
{
    CoordDatagram datagram;
    datagram.to = to;
    datagram.size = EncodeCoordMessage(message, datagram.bytes);
    out->push_back(datagram);
}

static void Refuse(const CoordAddress& to, CoordRefusal why, std::vector<CoordDatagram>* out)
{
    CoordMessage message;
    message.type = CoordType::kRefused;
    message.refusal = why;
    Put(to, message, out);
}

static void Tell(const CoordAddress& to, const std::string& code, const CoordAddress& peer,
                 const CoordAddress& peerLocal, std::vector<CoordDatagram>* out)
{
    CoordMessage message;
    message.type = CoordType::kPeer;
    message.code = code;
    message.peerPublic = peer;
    message.peerLocal = peerLocal;
    Put(to, message, out);
}

// A token bucket per address; an address that ran dry is told so once,
// then goes unanswered until it has waited.
bool Coordinator::Allowed(uint32_t ip, uint64_t nowMs, bool* tell)
{
    *tell = false;
    // An unknown address needs a new bucket. If the table is full, expiry is run early. If that
    // frees nothing, the message is dropped without an answer. A new bucket starts full.
    auto found = buckets_.find(ip);
    if (found == buckets_.end()) {
        if (buckets_.size() >= limits_.maxAddresses)
            Expire(nowMs);
        if (buckets_.size() >= limits_.maxAddresses)
            return false;
        found = buckets_.emplace(ip, Bucket{uint64_t(limits_.burst) * 1000, nowMs, false}).first;
    }
    Bucket& b = found->second;
    const uint64_t full = uint64_t(limits_.burst) * 1000;
    // Refill is kept in thousandths: each elapsed ms adds perSecond thousandths, capped at
    // burst*1000. With perSecond 5, 200 ms adds 1000, which is exactly one message.
    b.tokensMilli = std::min(full, b.tokensMilli + (nowMs - b.lastMs) * limits_.perSecond);
    b.lastMs = nowMs;
    // Each message costs 1000. A success clears told, so the next time the bucket runs dry is
    // reported once again.
    if (b.tokensMilli >= 1000) {
        b.tokensMilli -= 1000;
        b.told = false;
        return true;
    }
    *tell = !b.told;
    b.told = true;
    return false;
}

void Coordinator::Receive(const CoordAddress& from, const uint8_t* data, size_t size, uint64_t nowMs,
                          std::vector<CoordDatagram>* out)
{
    bool tell = false;
    // The limit is charged before decoding, so undecodable floods spend tokens too.
    if (!Allowed(from.ip, nowMs, &tell)) {
        counts_.tooMany++;
        if (tell)
            Refuse(from, CoordRefusal::kTooMany, out);
        return;
    }
    CoordMessage message;
    // A zero IP or zero port is counted with failed decodes, and neither gets an answer.
    if (!DecodeCoordMessage(data, size, &message) || from.ip == 0 || from.port == 0) {
        counts_.malformed++;
        return;
    }
    if (message.type == CoordType::kHost)
        Host(from, message, nowMs, out);
    else if (message.type == CoordType::kJoin)
        Join(from, message, nowMs, out);
    else if (message.type == CoordType::kRelayAsk)
        RelayAsk(from, message, nowMs, out);
    else if (message.type == CoordType::kRelayed)
        Relayed(from, message, out);
    else
        counts_.malformed++;
}

std::string Coordinator::FreshCode()
{
    // sizeof counts the string's terminator, hence the -1.
    const size_t letters = sizeof kInviteAlphabet - 1;
    std::string code;
    // A clash with an open code is rare (a billion codes): a few draws settle it.
    for (int attempt = 0; attempt < 16; attempt++) {
        code.clear();
        const uint32_t r = random_();
        for (size_t i = 0; i < kInviteCodeLength; i++)
            code += kInviteAlphabet[(r >> (5 * i)) % letters];
        if (codes_.count(code) == 0)
            return code;
    }
    // After 16 clashes an empty string is returned, and Host treats it as a full table.
    return std::string();
}

void Coordinator::Host(const CoordAddress& from, const CoordMessage& message, uint64_t nowMs,
                       std::vector<CoordDatagram>* out)
{
    // A host that already holds a code gets the same code, or its pairing, again rather than a
    // second code.
    const auto held = byHost_.find(CoordKey(from));
    if (held != byHost_.end()) {
        // Asked again: the answer was lost, or the host keeps its router's way open.
        const Code& c = codes_.at(held->second);
        if (c.paired) {
            Tell(from, held->second, c.joiner, c.joinerLocal, out);
            return;
        }
        CoordMessage answer;
        answer.type = CoordType::kCode;
        answer.code = held->second;
        // Whole seconds left, rounded up. With a 600000 ms lifetime and 1500 ms elapsed,
        // (598500+999)/1000 = 599. The result is clamped to 1..65535 so it fits the 16-bit field
        // and never reads as zero.
        const uint64_t left = (c.since + limits_.codeLifetimeMs - nowMs + 999) / 1000;
        answer.lifetimeSeconds = static_cast<uint16_t>(std::max<uint64_t>(1, std::min<uint64_t>(left, 65535)));
        Put(from, answer, out);
        return;
    }
    // Capacity is checked first, so a full table spends no random draws.
    const std::string code = codes_.size() < limits_.maxCodes ? FreshCode() : std::string();
    if (code.empty()) {
        counts_.full++;
        Refuse(from, CoordRefusal::kFull, out);
        return;
    }
    Code c;
    c.host = from;
    c.hostLocal = message.local;
    c.since = nowMs;
    codes_.emplace(code, c);
    byHost_.emplace(CoordKey(from), code);
    counts_.codes++;
    CoordMessage answer;
    answer.type = CoordType::kCode;
    answer.code = code;
    answer.lifetimeSeconds = static_cast<uint16_t>(std::min<uint64_t>((limits_.codeLifetimeMs + 999) / 1000, 65535));
    Put(from, answer, out);
}

void Coordinator::Join(const CoordAddress& from, const CoordMessage& message, uint64_t nowMs,
                       std::vector<CoordDatagram>* out)
{
    const auto found = codes_.find(message.code);
    // A code already paired with someone else is as good as unknown to a third.
    if (found == codes_.end() ||
        (found->second.paired && CoordKey(found->second.joiner) != CoordKey(from)) ||
        CoordKey(found->second.host) == CoordKey(from)) {
        counts_.unknownCodes++;
        Refuse(from, CoordRefusal::kUnknownCode, out);
        return;
    }
    Code& c = found->second;
    // A repeated Join from the same joiner resends both peer messages without moving since. The
    // pair therefore still expires pairedMs after the first join.
    if (!c.paired) {
        c.paired = true;
        c.joiner = from;
        c.joinerLocal = message.local;
        c.since = nowMs;
        counts_.paired++;
    }
    Tell(from, found->first, c.host, c.hostLocal, out);
    // Both sides are told in the same call, each receiving the other's public and local addresses.
    Tell(c.host, found->first, c.joiner, c.joinerLocal, out);
}

void Coordinator::Expire(uint64_t nowMs)
{
    for (auto i = codes_.begin(); i != codes_.end();) {
        // A paired code lasts pairedMs from pairing or from its last RelayAsk. An open code lasts
        // codeLifetimeMs from creation. Erasing byHost_ alongside the code lets the host ask for a
        // new one.
        const uint64_t lasts = i->second.paired ? limits_.pairedMs : limits_.codeLifetimeMs;
        if (nowMs - i->second.since >= lasts) {
            byHost_.erase(CoordKey(i->second.host));
            i = codes_.erase(i);
        } else {
            ++i;
        }
    }
    // An address whose bucket has filled again is no different from a new one.
    for (auto i = buckets_.begin(); i != buckets_.end();) {
        const uint64_t refilled = i->second.tokensMilli + (nowMs - i->second.lastMs) * limits_.perSecond;
        // Dropping a bucket that has refilled loses nothing, since a recreated bucket starts full.
        if (refilled >= uint64_t(limits_.burst) * 1000)
            i = buckets_.erase(i);
        else
            ++i;
    }
}

void Coordinator::UseRelay(const CoordAddress& relay, const std::string& secret, uint64_t lastsSeconds,
                           std::function<uint64_t()> wallSeconds)
{
    // Until this is called, relaySecret_ stays empty and RelayAsk refuses every request.
    relay_ = relay;
    relaySecret_ = secret;
    relayLastsSeconds_ = lastsSeconds;
    wallSeconds_ = std::move(wallSeconds);
}

// The pair `code` names, if `from` is one of its two sides.
Coordinator::Code* Coordinator::PairOf(const CoordAddress& from, const std::string& code)
{
    const auto found = codes_.find(code);
    if (found == codes_.end() || !found->second.paired)
        return nullptr;
    Code& c = found->second;
    // A side is matched by IP and port together, through CoordKey.
    return CoordKey(c.host) == CoordKey(from) || CoordKey(c.joiner) == CoordKey(from) ? &c : nullptr;
}

// Credentials only for the two sides of a pair, named for their code, and
// only where a relay was given. The pair is kept a while longer, so that
// their relayed addresses can be passed on.
void Coordinator::RelayAsk(const CoordAddress& from, const CoordMessage& message, uint64_t nowMs,
                           std::vector<CoordDatagram>* out)
{
    Code* pair = PairOf(from, message.code);
    if (pair == nullptr || relaySecret_.empty()) {
        counts_.unknownCodes++;
        Refuse(from, CoordRefusal::kUnknownCode, out);
        return;
    }
    // Moving since restarts the pairedMs window, so the pair survives for the Relayed messages
    // that follow.
    pair->since = nowMs;
    CoordMessage grant;
    grant.type = CoordType::kRelayGrant;
    grant.code = message.code;
    grant.relay = relay_;
    // The expiry is in wall-clock seconds from wallSeconds_, not in nowMs. The username signed for
    // the relay combines this expiry with the code.
    grant.relayExpiry = wallSeconds_() + relayLastsSeconds_;
    SignRelayUsername(relaySecret_, RelayUsername(grant.relayExpiry, grant.code), grant.relaySignature);
    counts_.relayGrants++;
    Put(from, grant, out);
}

// One side's relayed address, told to the other side alone.
void Coordinator::Relayed(const CoordAddress& from, const CoordMessage& message, std::vector<CoordDatagram>* out)
{
    const Code* pair = PairOf(from, message.code);
    if (pair == nullptr) {
        counts_.unknownCodes++;
        Refuse(from, CoordRefusal::kUnknownCode, out);
        return;
    }
    counts_.relayedAddresses++;
    // The decoded message is re-encoded unchanged and sent to whichever side did not send it.
    // Relayed does not extend the pair's lifetime.
    Put(CoordKey(pair->host) == CoordKey(from) ? pair->joiner : pair->host, message, out);
}
