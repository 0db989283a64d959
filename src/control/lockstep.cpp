#include "control/lockstep.h"

#include <algorithm>
#include <cstring>

// How often each side measures the round trip, and re-sends its latest
// inputs while it has nothing new to say (it stands waiting for the peer,
// and the packet the peer waits for may be the one that was lost).
static const uint32_t kPingMs = 250;
static const uint32_t kResendMs = 50;
// A round trip longer than this is a forged or mangled echo.
static const uint32_t kLongestRoundTripMs = 10000;
// Inputs are taken only this many ticks beyond the next tick to play; the
// peer can never honestly be further ahead than twice the longest delay.
static const uint32_t kTicksAhead = 48;

const char* NetEndMessage(NetEnd end)
{
    switch (end) {
    case NetEnd::kNone:
        return "";
    case NetEnd::kMatchOver:
        return "The match is over.";
    case NetEnd::kLeft:
        return "You left the match.";
    case NetEnd::kPeerLeft:
        return "The other player left the match.";
    case NetEnd::kPeerSilent:
        return "Nothing heard from the other player for 5 seconds.";
    case NetEnd::kDesync:
        return "The two games no longer agree on the boards: the match was stopped.";
    case NetEnd::kRefusedVersion:
        return "The two games are different versions of Sugarquake.";
    case NetEnd::kRefusedBusy:
        return "The host is already playing a match.";
    }
    return "";
}

int NetDelayForRoundTrip(int roundTripMs)
{
    if (roundTripMs < 0)
        return kNetMaxDelay;
    // (round trip / 2 + 20 ms) in ticks of 1/60 s, rounded up.
    const int ticks = ((roundTripMs + 40) * 3 + 99) / 100;
    return std::clamp(ticks, kNetMinDelay, kNetMaxDelay);
}

LockstepSession::LockstepSession(bool host, NetSender* sender, uint64_t nonce, uint32_t nowMs)
    : host_(host), sender_(sender), nonce_(nonce), lastHeard_(nowMs)
{
}

void LockstepSession::SetNetcode(NetNetcode wanted, int localDelay)
{
    wanted_ = wanted;
    localDelay_ = std::clamp(localDelay, 0, kNetMaxLocalDelay);
}

void LockstepSession::Send(const NetPacket& packet, bool reliable)
{
    uint8_t buffer[kNetMaxPacketBytes];
    const size_t size = EncodeNetPacket(packet, buffer);
    sender_->Send(buffer, size, reliable);
}

void LockstepSession::End(NetEnd end)
{
    if (end_ == NetEnd::kNone)
        end_ = end;
}

void LockstepSession::Receive(const uint8_t* data, size_t size, uint32_t nowMs)
{
    NetPacket packet;
    if (!DecodeNetPacket(data, size, &packet)) {
        dropped_++;
        return;
    }
    if (end_ != NetEnd::kNone && end_ != NetEnd::kMatchOver)
        return;
    switch (Handle(packet, nowMs)) {
    case Fate::kDropped:
        dropped_++;
        break;
    case Fate::kTaken:
        break;
    case Fate::kHeard:
        lastHeard_ = nowMs;
        break;
    }
}

// Pings and echoes only say the peer's machine is there, not that its game
// goes on: a peer that sends nothing else is as good as silent.
LockstepSession::Fate LockstepSession::Handle(const NetPacket& packet, uint32_t nowMs)
{
    const auto heardIf = [](bool valid) { return valid ? Fate::kHeard : Fate::kDropped; };
    switch (packet.type) {
    case NetPacketType::kNetcode:
        if (!host_ || accepted_)
            return Fate::kDropped;
        peerWants_ = packet.netcode;
        return Fate::kHeard;
    case NetPacketType::kHello:
        return heardIf(host_ && !accepted_ && HandleHello(packet.hello));
    case NetPacketType::kAccept:
        if (host_ || !helloSent_ || accepted_ || packet.acceptNonce != nonce_)
            return Fate::kDropped;
        accepted_ = true;
        return Fate::kHeard;
    case NetPacketType::kRefuse:
        if (host_ || accepted_)
            return Fate::kDropped;
        End(packet.refusal == NetRefusal::kVersion ? NetEnd::kRefusedVersion : NetEnd::kRefusedBusy);
        return Fate::kHeard;
    case NetPacketType::kSettings:
        if (host_ || !accepted_ || connected_)
            return Fate::kDropped;
        settings_ = packet.settings;
        connected_ = true;
        return Fate::kHeard;
    case NetPacketType::kRoundBegin:
        return heardIf(!host_ && connected_ && HandleRoundBegin(packet.roundBegin));
    case NetPacketType::kInput:
        return heardIf(connected_ && HandleInput(packet.input));
    case NetPacketType::kHash:
        return heardIf(connected_ && HandleHash(packet.hash));
    case NetPacketType::kBye:
        return heardIf(HandleBye(packet.bye));
    case NetPacketType::kPing: {
        // A ping may overtake the host's greeting; it is answered once in.
        if (!connected_)
            return Fate::kTaken;
        NetPacket pong;
        pong.type = NetPacketType::kPong;
        pong.clock = packet.clock;
        Send(pong, false);
        return Fate::kTaken;
    }
    case NetPacketType::kRematch:
        return heardIf(connected_ && HandleRematch(packet.rematchRound));
    case NetPacketType::kPong: {
        const uint32_t roundTrip = nowMs - packet.clock;
        if (!connected_ || !pinged_ || roundTrip > kLongestRoundTripMs)
            return Fate::kDropped;
        roundTrips_[roundTripCount_ % kRoundTrips] = static_cast<int>(roundTrip);
        roundTripCount_++;
        return Fate::kTaken;
    }
    }
    return Fate::kDropped;
}

bool LockstepSession::HandleHello(const NetHello& hello)
{
    if (!NetVersionsMatch(hello)) {
        NetPacket refuse;
        refuse.type = NetPacketType::kRefuse;
        refuse.refusal = NetRefusal::kVersion;
        Send(refuse, true);
        End(NetEnd::kRefusedVersion);
        return true;
    }
    NetPacket accept;
    accept.type = NetPacketType::kAccept;
    accept.acceptNonce = hello.nonce;
    Send(accept, true);
    const bool rollback = wanted_ == NetNetcode::kRollback && peerWants_ == NetNetcode::kRollback;
    settings_.netcode = rollback ? NetNetcode::kRollback : NetNetcode::kLockstep;
    NetPacket settings;
    settings.type = NetPacketType::kSettings;
    settings.settings = settings_;
    Send(settings, true);
    accepted_ = connected_ = true;
    return true;
}

bool LockstepSession::HandleRoundBegin(const NetRoundBegin& begin)
{
    if (begin.round != round_ + 1)
        return false;
    announcedRound_ = begin.round;
    announcedDelay_ = begin.delay;
    return true;
}

bool LockstepSession::HandleInput(const NetInput& input)
{
    if (input.round == round_)
        tailPending_ = false;
    if (round_ == 0 || input.round != round_) {
        // Inputs of the round just over, or of the next one the peer has
        // already begun, are expected at a round's turn; the peer re-sends.
        return input.round == round_ + 1 || input.round + 1 == round_;
    }
    const uint32_t last = input.firstTick + input.count - 1;
    if (last >= next_ + kTicksAhead || last + kTicksAhead < next_)
        return false;
    // The same tick said twice must say the same thing.
    for (uint32_t tick = std::max(input.firstTick, next_); tick <= last; tick++) {
        const int slot = tick % kRing;
        if (remoteKnown_[slot] == tick + 1 && remote_[slot] != input.held[tick - input.firstTick])
            return false;
    }
    for (uint32_t tick = std::max(input.firstTick, next_); tick <= last; tick++) {
        const int slot = tick % kRing;
        remote_[slot] = input.held[tick - input.firstTick];
        remoteKnown_[slot] = tick + 1;
    }
    while (remoteKnown_[remoteEnd_ % kRing] == remoteEnd_ + 1)
        remoteEnd_++;
    return true;
}

bool LockstepSession::HandleHash(const NetHash& hash)
{
    const bool thisRound = hash.round == round_;
    if (!thisRound && hash.round + 1 != round_ && hash.round != round_ + 1)
        return false;
    if (thisRound && hash.ticks > next_ + kTicksAhead)
        return false;
    const HashEntry theirs = {hash.round, hash.ticks, hash.hash, true};
    for (const HashEntry& mine : mine_) {
        if (mine.used && mine.round == theirs.round && mine.ticks == theirs.ticks) {
            Compare(mine, theirs);
            return true;
        }
    }
    theirs_[theirsNext_++ % kHashSlots] = theirs;
    return true;
}

bool LockstepSession::HandleBye(NetByeReason reason)
{
    // Before the greeting only leaving means anything: nothing was played
    // that could be over or disagree.
    if (!connected_ && reason != NetByeReason::kLeft)
        return false;
    switch (reason) {
    case NetByeReason::kMatchOver:
        // The peer may finish first; its last inputs may still be on their way.
        peerFinished_ = true;
        break;
    case NetByeReason::kDesync:
        End(NetEnd::kDesync);
        break;
    case NetByeReason::kLeft:
        End(NetEnd::kPeerLeft);
        break;
    }
    return true;
}

bool LockstepSession::HandleRematch(uint16_t round)
{
    // The peer may be on its results a few ticks before this side is.
    if (round_ == 0 || round != round_)
        return false;
    peerWantsRematch_ = true;
    return true;
}

void LockstepSession::Compare(const HashEntry& mine, const HashEntry& theirs)
{
    if (mine.hash == theirs.hash || end_ != NetEnd::kNone)
        return;
    NetPacket bye;
    bye.type = NetPacketType::kBye;
    bye.bye = NetByeReason::kDesync;
    Send(bye, true);
    End(NetEnd::kDesync);
}

void LockstepSession::Update(uint32_t nowMs)
{
    now_ = nowMs;
    if (end_ == NetEnd::kMatchOver) {
        // Finished first: the peer may still want the last inputs.
        if (!peerFinished_ && nowMs - lastInputSend_ >= kResendMs)
            SendInputs();
        return;
    }
    if (end_ != NetEnd::kNone)
        return;
    if (!host_ && !helloSent_) {
        // Sent first, so that the host knows before the greeting; a host of
        // the version before drops it as a packet it does not know.
        if (wanted_ == NetNetcode::kRollback) {
            NetPacket netcode;
            netcode.type = NetPacketType::kNetcode;
            netcode.netcode = wanted_;
            Send(netcode, true);
        }
        Send(NetHelloPacket(nonce_), true);
        helloSent_ = true;
    }
    if (nowMs - lastHeard_ > kNetSilenceMs) {
        End(NetEnd::kPeerSilent);
        return;
    }
    if (!connected_)
        return;
    if (!pinged_ || nowMs - lastPing_ >= kPingMs) {
        NetPacket ping;
        ping.type = NetPacketType::kPing;
        ping.clock = nowMs;
        Send(ping, false);
        lastPing_ = nowMs;
        pinged_ = true;
    }
    if (round_ > 0 && nowMs - lastInputSend_ >= kResendMs) {
        if (tailPending_)
            Send(tail_, false);
        SendInputs();
    }
}

void LockstepSession::PeerGone()
{
    if (end_ == NetEnd::kMatchOver && !peerFinished_)
        peerFinished_ = true;
    End(NetEnd::kPeerLeft);
}

void LockstepSession::Leave(NetByeReason reason)
{
    if (end_ != NetEnd::kNone)
        return;
    NetPacket bye;
    bye.type = NetPacketType::kBye;
    bye.bye = reason;
    Send(bye, true);
    End(reason == NetByeReason::kMatchOver ? NetEnd::kMatchOver : NetEnd::kLeft);
}

int LockstepSession::RoundTripMs() const
{
    const int* end = roundTrips_ + std::min(roundTripCount_, kRoundTrips);
    return roundTripCount_ == 0 ? -1 : *std::max_element(roundTrips_, end);
}

int LockstepSession::BestRoundTripMs() const
{
    const int* end = roundTrips_ + std::min(roundTripCount_, kRoundTrips);
    return roundTripCount_ == 0 ? -1 : *std::min_element(roundTrips_, end);
}

bool LockstepSession::BeginRound(int round)
{
    if (!connected_ || end_ != NetEnd::kNone)
        return false;
    if (host_) {
        delay_ = NetDelayForRoundTrip(RoundTripMs());
        NetPacket begin;
        begin.type = NetPacketType::kRoundBegin;
        begin.roundBegin.round = static_cast<uint16_t>(round);
        begin.roundBegin.delay = static_cast<uint8_t>(delay_);
        Send(begin, true);
    } else {
        if (announcedRound_ != round)
            return false;
        delay_ = announcedDelay_;
    }
    // Under rollback each side chooses the wait of its own keys alone: the
    // host's word only says the round begins.
    if (Rollback())
        delay_ = localDelay_;
    // The peer may still want the end of the round just over, if the last
    // packets carrying it were lost; it is sent again until the peer is
    // heard playing the new round.
    tailPending_ = round_ > 0 && InputPacket(&tail_);
    round_ = round;
    wantsRematch_ = peerWantsRematch_ = false;
    next_ = 0;
    localEnd_ = remoteEnd_ = static_cast<uint32_t>(delay_);
    std::memset(local_, 0, sizeof local_);
    std::memset(remote_, 0, sizeof remote_);
    std::memset(remoteKnown_, 0, sizeof remoteKnown_);
    // The first `delay` ticks of a round are empty on both boards: nobody
    // could have pressed anything for them yet. Under rollback the peer's
    // wait is its own; it sends its round from the first tick.
    if (Rollback())
        remoteEnd_ = 0;
    for (uint32_t tick = 0; tick < remoteEnd_; tick++)
        remoteKnown_[tick] = tick + 1;
    return true;
}

bool LockstepSession::NeedsLocalInputAt(uint32_t playing) const
{
    return round_ > 0 && end_ == NetEnd::kNone && localEnd_ <= playing + static_cast<uint32_t>(delay_);
}

void LockstepSession::SubmitLocal(uint8_t held)
{
    local_[localEnd_ % kRing] = held & kNetInputMask;
    localEnd_++;
    SendInputs();
}

bool LockstepSession::InputPacket(NetPacket* packet) const
{
    const uint32_t firstSaid = Rollback() ? 0 : static_cast<uint32_t>(delay_);
    const uint32_t first = std::max(firstSaid, localEnd_ - std::min<uint32_t>(localEnd_, kNetInputWindow));
    if (round_ == 0 || first >= localEnd_)
        return false;
    packet->type = NetPacketType::kInput;
    packet->input.round = static_cast<uint16_t>(round_);
    packet->input.firstTick = first;
    packet->input.count = static_cast<uint8_t>(localEnd_ - first);
    for (uint32_t tick = first; tick < localEnd_; tick++)
        packet->input.held[tick - first] = local_[tick % kRing];
    return true;
}

void LockstepSession::SendInputs()
{
    lastInputSend_ = now_;
    NetPacket packet;
    if (InputPacket(&packet))
        Send(packet, false);
}

bool LockstepSession::TickReady() const
{
    return round_ > 0 && end_ == NetEnd::kNone && next_ < localEnd_ && next_ < remoteEnd_;
}

void LockstepSession::TakeTick(uint8_t held[2])
{
    held[LocalBoard()] = local_[next_ % kRing];
    held[1 - LocalBoard()] = remote_[next_ % kRing];
    next_++;
}

bool LockstepSession::InputsAt(uint32_t tick, uint8_t held[2]) const
{
    held[LocalBoard()] = local_[tick % kRing];
    const bool known = tick < remoteEnd_;
    // Held keys are held on: the peer's last word is the best guess.
    const uint32_t said = known ? tick : remoteEnd_ - 1;
    held[1 - LocalBoard()] = known || remoteEnd_ > 0 ? remote_[said % kRing] : 0;
    return known;
}

void LockstepSession::RecordHash(uint32_t ticks, uint64_t hash)
{
    const HashEntry mine = {static_cast<uint16_t>(round_), ticks, hash, true};
    mine_[mineNext_++ % kHashSlots] = mine;
    NetPacket packet;
    packet.type = NetPacketType::kHash;
    packet.hash.round = mine.round;
    packet.hash.ticks = ticks;
    packet.hash.hash = hash;
    Send(packet, true);
    for (const HashEntry& theirs : theirs_) {
        if (theirs.used && theirs.round == mine.round && theirs.ticks == ticks)
            Compare(mine, theirs);
    }
}

void LockstepSession::WantRematch()
{
    if (round_ == 0 || wantsRematch_ || end_ != NetEnd::kNone)
        return;
    wantsRematch_ = true;
    NetPacket packet;
    packet.type = NetPacketType::kRematch;
    packet.rematchRound = static_cast<uint16_t>(round_);
    Send(packet, true);
}

void LockstepClock::Start(uint32_t nowMs)
{
    start_ = nowMs;
    waiting_ = false;
}

uint32_t LockstepClock::Due(uint32_t nowMs) const
{
    // Held back past the round's very start: nothing is due yet.
    if (static_cast<int32_t>(nowMs - start_) < 0)
        return 0;
    return static_cast<uint32_t>((uint64_t(nowMs - start_) * 60) / 1000);
}

void LockstepClock::Waiting(uint32_t nowMs, uint32_t tick)
{
    if (!waiting_) {
        waiting_ = true;
        since_ = nowMs;
    }
    // The round's start moves on with the wait, so `tick` is just due.
    start_ = nowMs - static_cast<uint32_t>((uint64_t(tick) * 1000 + 59) / 60);
}

void LockstepClock::Moving(uint32_t nowMs)
{
    if (!waiting_)
        return;
    waiting_ = false;
    const uint32_t length = nowMs - since_;
    // Shorter than a tick, nobody sees it.
    if (length * 60 > 1000) {
        stalls_++;
        longest_ = std::max(longest_, length);
    }
}
