/*
 * Takes one game from its first request to the coordinator through pairing and router punching,
 * with a relay as the fallback, sending every datagram through the one DatagramSender. The caller
 * passes each datagram received to Receive and calls Update often with a millisecond clock.
 * Receive hands the relay's packets to the TurnClient, records the other game's punches, and
 * passes the coordinator's messages to Heard, which sets the answered, paired and opened flags and
 * creates the relay client. Update repeats requests at a pace set by role and state, punches every
 * 100 ms, turns to the relay after kRelayAfterMs, and gives up with a reason after
 * kCoordinatorAnswerMs without an answer or kPunchMs without a way.
 */
#include "control/invite.h"

#include <arpa/inet.h>

#include "control/turn.h"
#include "platform/netlink.h"

// A host asks once a second until it has a code, then every few seconds,
// which keeps its code and its router's way to the coordinator open; a
// joiner asks twice a second until it is paired.
static const uint32_t kHostAskMs = 1000, kHostKeepMs = 5000, kJoinAskMs = 500;
static const uint32_t kPunchEveryMs = 100;
// The relay is asked for twice a second until it is granted; the relayed
// address is told once a second until the match is under way, since the
// other side may not have heard it.
static const uint32_t kRelayAskMs = 500, kRelayedTellMs = 1000;

const char* NetPathName(NetPath path)
{
    return path == NetPath::kDirect ? "direct" : path == NetPath::kPunched ? "punched through the routers" : "relayed";
}

bool ParseCoordinatorAddress(const std::string& text, std::string* host, uint16_t* port, std::string* problem)
{
    if (!ParseNetAddress(text, host, port, problem))
        return false;
    // "HOST" gets port 7778; "HOST:PORT" keeps the port ParseNetAddress read.
    if (text.find(':') == std::string::npos)
        *port = kDefaultCoordinatorPort;
    return true;
}

static bool Same(const CoordAddress& a, const CoordAddress& b)
{
    return a.ip == b.ip && a.port == b.port;
}

InviteWay::InviteWay(DatagramSender* sender, const CoordAddress& coordinator, const CoordAddress& local, bool host,
                     const std::string& code, uint32_t nowMs)
    : sender_(sender), coordinator_(coordinator), local_(local), host_(host), code_(host ? "" : code), since_(nowMs),
      askedAt_(nowMs)
{
    // The first request goes out at once rather than after a full interval.
    Ask(nowMs);
}

InviteWay::~InviteWay() = default;

void InviteWay::SendToCoordinator(const CoordMessage& message)
{
    // Sized for the long messages, since the relay request goes out through here too.
    uint8_t bytes[kCoordLongMessageBytes];
    sender_->SendDatagram(coordinator_, bytes, EncodeCoordMessage(message, bytes));
}

void InviteWay::Ask(uint32_t nowMs)
{
    CoordMessage ask;
    ask.type = host_ ? CoordType::kHost : CoordType::kJoin;
    ask.code = host_ ? "" : code_;
    ask.local = local_;
    SendToCoordinator(ask);
    askedAt_ = nowMs;
}

void InviteWay::Punch(const CoordAddress& to)
{
    CoordMessage punch;
    punch.type = CoordType::kPunch;
    punch.code = code_;
    uint8_t bytes[kCoordMessageBytes];
    sender_->SendDatagram(to, bytes, EncodeCoordMessage(punch, bytes));
}

bool InviteWay::FromPeer(const CoordAddress& from) const
{
    // Only the two addresses the coordinator named, and only once paired, count as the other game.
    return paired_ && (Same(from, peerPublic_) || Same(from, peerLocal_));
}

void InviteWay::Receive(const CoordAddress& from, const uint8_t* data, size_t size, uint32_t nowMs)
{
    // Relay packets are matched by their source before decoding, since they are not coordinator
    // messages; they get through even once stopped.
    if (turn_ != nullptr && Same(from, relay_)) {
        const uint8_t* payload;
        size_t payloadSize;
        turn_->Receive(from, data, size, nowMs, &payload, &payloadSize);
        return;
    }
    CoordMessage message;
    if (stopped_ || !DecodeCoordMessage(data, size, &message))
        return;
    if (message.type == CoordType::kPunch) {
        CoordAddress relay;
        // A punch too late for a match already set on the relay changes nothing.
        if (!FromPeer(from) || message.code != code_ || Relay(&relay))
            return;
        // Only the first punch's source is kept; later punches from the other address leave
        // openedAt_ as it is.
        if (!opened_) {
            opened_ = true;
            openedAt_ = from;
        }
        // Answered at once, so that the other side hears the way is open.
        Punch(from);
        return;
    }
    if (Same(from, coordinator_))
        Heard(message, nowMs);
}

void InviteWay::Heard(const CoordMessage& message, uint32_t nowMs)
{
    const std::string at = "the coordinator at " + CoordAddressText(coordinator_);
    switch (message.type) {
    case CoordType::kCode:
        // A code forgotten after its time is followed by a fresh one.
        if (host_ && !paired_) {
            answered_ = true;
            code_ = message.code;
        }
        break;
    case CoordType::kPeer:
        // Only the first kPeer bearing this side's code counts, so a repeated one cannot change
        // the addresses.
        if (paired_ || message.code != code_)
            break;
        answered_ = paired_ = true;
        pairedAt_ = nowMs;
        peerPublic_ = message.peerPublic;
        peerLocal_ = message.peerLocal;
        Punch(peerPublic_);
        // The local address is punched as well, unless it is missing (ip 0) or equal to the public
        // one.
        if (peerLocal_.ip != 0 && !Same(peerLocal_, peerPublic_))
            Punch(peerLocal_);
        punchedAt_ = nowMs;
        break;
    case CoordType::kRelayGrant:
        // A grant is taken only once paired, with no punch through yet, no client yet, and the
        // matching code.
        if (!paired_ || opened_ || turn_ != nullptr || message.code != code_)
            break;
        relay_ = message.relay;
        turn_.reset(new TurnClient(sender_, relay_,
                                   MakeTurnCredential(RelayUsername(message.relayExpiry, code_), message.relaySignature),
                                   nowMs));
        break;
    case CoordType::kRelayed:
        if (turn_ == nullptr || peerRelayed_ || message.code != code_)
            break;
        peerRelayed_ = true;
        turn_->BindPeer(message.relay, nowMs);
        break;
    case CoordType::kRefused:
        // A refusal after pairing is ignored; before it, everything stops and the reason is kept.
        if (paired_)
            break;
        answered_ = true;
        stopped_ = true;
        if (message.refusal == CoordRefusal::kUnknownCode)
            problem_ = "no game waits under the invite code " + code_ + ": it may be mistyped, or it has expired";
        else if (message.refusal == CoordRefusal::kFull)
            problem_ = at + " has no room for another code just now";
        else
            problem_ = at + " turned this game away: too many requests from this address";
        break;
    default:
        break;
    }
}

// Asks for the relay until granted, then tells the coordinator this side's
// relayed address for the other side.
void InviteWay::TowardRelay(uint32_t nowMs)
{
    CoordMessage message;
    message.code = code_;
    // Unsigned differences keep the intervals right even when the 32-bit clock wraps.
    if (turn_ == nullptr && nowMs - relayAskedAt_ >= kRelayAskMs) {
        message.type = CoordType::kRelayAsk;
        SendToCoordinator(message);
        relayAskedAt_ = nowMs;
    } else if (turn_ != nullptr && turn_->Allocated(&message.relay) && nowMs - relayedToldAt_ >= kRelayedTellMs) {
        message.type = CoordType::kRelayed;
        SendToCoordinator(message);
        relayedToldAt_ = nowMs;
    }
}

void InviteWay::Update(uint32_t nowMs)
{
    // The relay client is updated before the stopped check, so its allocation lives on after Stop.
    if (turn_ != nullptr)
        turn_->Update(nowMs);
    if (stopped_)
        return;
    // answered_ is set by any kCode, kPeer or kRefused; with since_ at 0 and no answer by 4000,
    // the way stops.
    if (!answered_ && nowMs - since_ >= kCoordinatorAnswerMs) {
        problem_ = "the coordinator at " + CoordAddressText(coordinator_) + " did not answer within " +
                   std::to_string(kCoordinatorAnswerMs / 1000) + " seconds";
        stopped_ = true;
        return;
    }
    if (!paired_) {
        // A joiner asks every 500 ms, a host without a code every 1000, a host with one every
        // 5000.
        const uint32_t every = !host_ ? kJoinAskMs : code_.empty() ? kHostAskMs : kHostKeepMs;
        if (nowMs - askedAt_ >= every)
            Ask(nowMs);
        return;
    }
    CoordAddress at;
    NetPath path;
    const bool open = Opened(&at, &path);
    // Ten seconds after pairing without a punch through or a bound relay, the way gives up, naming
    // both addresses tried and why the relay failed.
    if (!open && nowMs - pairedAt_ >= kPunchMs) {
        problem_ = "the way to the other player could not be opened through the routers (tried " +
                   CoordAddressText(peerPublic_) + " and " + CoordAddressText(peerLocal_) + " for " +
                   std::to_string(kPunchMs / 1000) + " seconds)";
        if (turn_ != nullptr && !turn_->Problem().empty())
            problem_ += ", nor through " + turn_->Problem();
        else if (turn_ == nullptr)
            problem_ += ", and the coordinator offered no relay";
        stopped_ = true;
        return;
    }
    // From 3 to 10 seconds after pairing, the relay is pursued while the punching goes on.
    if (!open && nowMs - pairedAt_ >= kRelayAfterMs)
        TowardRelay(nowMs);
    if (nowMs - punchedAt_ >= kPunchEveryMs) {
        // Once open, punches go only to the address that answered, which keeps that router way
        // alive.
        Punch(opened_ ? openedAt_ : peerPublic_);
        if (!opened_ && peerLocal_.ip != 0 && !Same(peerLocal_, peerPublic_))
            Punch(peerLocal_);
        punchedAt_ = nowMs;
    }
}

bool InviteWay::Opened(CoordAddress* at, NetPath* path) const
{
    if (opened_) {
        *at = openedAt_;
        *path = Same(openedAt_, peerLocal_) ? NetPath::kDirect : NetPath::kPunched;
        return true;
    }
    CoordAddress server;
    if (!Relay(&server))
        return false;
    *at = server;
    *path = NetPath::kRelayed;
    return true;
}

bool InviteWay::Relay(CoordAddress* server) const
{
    // Once a punch is through, Relay reports none, so the punched way wins; it also reports none
    // while the relay client has a problem.
    if (opened_ || turn_ == nullptr || !turn_->Bound() || !turn_->Problem().empty())
        return false;
    *server = relay_;
    return true;
}

bool InviteWay::RelayGranted(CoordAddress* server) const
{
    // True as soon as a client exists, before its channel is bound, so the caller passes the
    // relay's answers on.
    if (turn_ == nullptr)
        return false;
    *server = relay_;
    return true;
}
