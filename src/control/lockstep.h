#pragma once
// Two games playing one match in lockstep: each plays both boards from the
// same seeds, and a tick is played only once both boards' inputs for it are
// known. Each side sends its own board's input `delay` ticks ahead of the
// tick it plays, so on a good network the peer's input is there in time.
// No sockets here: the session hears bytes and a clock, and says bytes.
#include <cstddef>
#include <cstdint>

#include "control/netproto.h"

// Where the session's packets go; the transport, or a test's fake wire.
class NetSender {
public:
    virtual ~NetSender() = default;
    virtual void Send(const uint8_t* data, size_t size, bool reliable) = 0;
};

// Why a session is over.
enum class NetEnd {
    kNone,           // still going
    kMatchOver,      // every round played
    kLeft,           // this side left
    kPeerLeft,       // the other side left, quit or crashed
    kPeerSilent,     // nothing heard for kNetSilenceMs
    kDesync,         // the boards' hashes differed
    kRefusedVersion, // the two games' versions differ
    kRefusedBusy,    // the host already plays a match
};

// The message the player reads when a session ends that way.
const char* NetEndMessage(NetEnd end);

// The peer is given up for lost after this long without a packet that moves
// the session on, in every state of it.
const uint32_t kNetSilenceMs = 5000;

// Picks the input delay for a round from the worst recent round trip: half
// of it for the way over, a margin for jitter, in whole ticks.
int NetDelayForRoundTrip(int roundTripMs);

class LockstepSession {
public:
    LockstepSession(bool host, NetSender* sender, uint64_t nonce, uint32_t nowMs);

    // The host's match; sent to the joiner once it is let in.
    void SetSettings(const NetSettings& settings) { settings_ = settings; }
    // The way of keeping in step this side would play, and, for rollback,
    // how many ticks its own keys wait (0 to kNetMaxLocalDelay). Rollback
    // is played only when both sides want it; the host tells which.
    void SetNetcode(NetNetcode wanted, int localDelay);
    bool Rollback() const { return settings_.netcode == NetNetcode::kRollback; }
    const NetSettings& Settings() const { return settings_; }

    // One packet from the peer; anything malformed or out of place is
    // dropped and counted. Only a packet that moves the session on (the
    // greeting and its answer, inputs, hashes, rounds, goodbyes) counts as
    // hearing from the peer; pings alone do not keep it alive.
    void Receive(const uint8_t* data, size_t size, uint32_t nowMs);
    // Greets, pings, re-sends the latest inputs and watches for silence.
    void Update(uint32_t nowMs);
    // The transport lost the peer.
    void PeerGone();
    // This side leaves, telling the peer why.
    void Leave(NetByeReason reason);

    bool Connected() const { return connected_; }
    NetEnd Ended() const { return end_; }
    bool PeerFinished() const { return peerFinished_; }
    uint32_t Dropped() const { return dropped_; }
    // The worst of the recent round trips, or -1 before the first.
    int RoundTripMs() const;
    // The best of them: the way there and back without the hiccups.
    int BestRoundTripMs() const;

    // Starts round `round` (from 1). The host chooses the delay and tells
    // the joiner; the joiner returns false until the host's word is in.
    bool BeginRound(int round);
    int Round() const { return round_; }
    int Delay() const { return delay_; }

    // True when this side's input for LocalTick() is wanted now.
    bool NeedsLocalInput() const { return NeedsLocalInputAt(next_); }
    // The same, for a side playing tick `playing` ahead of the known inputs.
    bool NeedsLocalInputAt(uint32_t playing) const;
    uint32_t LocalTick() const { return localEnd_; }
    void SubmitLocal(uint8_t held);

    // True when both boards' inputs for NextTick() are known.
    bool TickReady() const;
    uint32_t NextTick() const { return next_; }
    // Both boards' inputs of NextTick(), board 0 first; moves on a tick.
    void TakeTick(uint8_t held[2]);

    // For rollback: the peer's inputs are known for every tick before
    // RemoteEnd(); for a later tick its last known input is the guess.
    uint32_t RemoteEnd() const { return remoteEnd_; }
    // Both boards' inputs of `tick` (NextTick() or later, before LocalTick()),
    // the peer's known or guessed; true when the peer's is known.
    bool InputsAt(uint32_t tick, uint8_t held[2]) const;
    int LocalBoard() const { return host_ ? 0 : 1; }

    // The hash of both boards after `ticks` ticks of the round, a multiple of
    // kNetHashInterval; a mismatch with the peer's ends the match.
    void RecordHash(uint32_t ticks, uint64_t hash);

    // After a match won in this round, on the results screen (the latest
    // inputs, sent again as ever, keep this side heard however long its
    // player takes there): wanting a rematch is said at once, and both
    // sides begin one only once each has heard the other want it. The next
    // BeginRound forgets both wishes.
    void WantRematch();
    bool PeerWantsRematch() const { return peerWantsRematch_; }
    bool RematchAgreed() const { return wantsRematch_ && peerWantsRematch_ && end_ == NetEnd::kNone; }

private:
    static constexpr int kRing = 64;
    static constexpr int kHashSlots = 4;
    static constexpr int kRoundTrips = 8;
    struct HashEntry {
        uint16_t round;
        uint32_t ticks;
        uint64_t hash;
        bool used;
    };

    // What became of a packet: dropped as out of place, taken without
    // moving the session on, or heard as the peer playing on.
    enum class Fate { kDropped, kTaken, kHeard };

    void Send(const NetPacket& packet, bool reliable);
    bool InputPacket(NetPacket* packet) const;
    void SendInputs();
    void End(NetEnd end);
    Fate Handle(const NetPacket& packet, uint32_t nowMs);
    bool HandleHello(const NetHello& hello);
    bool HandleInput(const NetInput& input);
    bool HandleHash(const NetHash& hash);
    bool HandleRoundBegin(const NetRoundBegin& begin);
    bool HandleBye(NetByeReason reason);
    bool HandleRematch(uint16_t round);
    void Compare(const HashEntry& mine, const HashEntry& theirs);

    bool host_;
    NetSender* sender_;
    uint64_t nonce_;
    NetSettings settings_ = {};
    NetNetcode wanted_ = NetNetcode::kLockstep, peerWants_ = NetNetcode::kLockstep;
    int localDelay_ = 0;
    bool helloSent_ = false, accepted_ = false, connected_ = false;
    bool peerFinished_ = false;
    NetEnd end_ = NetEnd::kNone;
    uint32_t dropped_ = 0;
    uint32_t now_ = 0, lastHeard_, lastPing_ = 0, lastInputSend_ = 0;
    bool pinged_ = false;
    int roundTrips_[kRoundTrips];
    int roundTripCount_ = 0;

    int round_ = 0;
    int delay_ = kNetMinDelay;
    int announcedRound_ = 0, announcedDelay_ = 0; // the joiner's word from the host
    uint32_t next_ = 0, localEnd_ = 0, remoteEnd_ = 0;
    uint8_t local_[kRing] = {}, remote_[kRing] = {};
    NetPacket tail_;          // the latest inputs of the round before
    bool tailPending_ = false; // until the peer is heard in this round
    uint32_t remoteKnown_[kRing] = {}; // tick + 1 of what each slot holds; 0 for nothing

    HashEntry mine_[kHashSlots] = {}, theirs_[kHashSlots] = {};
    int mineNext_ = 0, theirsNext_ = 0;

    bool wantsRematch_ = false, peerWantsRematch_ = false;
};

// The pace of a round: 60 ticks a second from its start, except that the
// clock stands still while play waits for the peer. A side that rushed to
// catch up after each wait would run ahead of the peer's inputs again at
// once; one that holds still falls in step with them. Also counts the waits
// longer than a tick, and the longest.
class LockstepClock {
public:
    void Start(uint32_t nowMs);
    // How many ticks of the round should have been played by now.
    uint32_t Due(uint32_t nowMs) const;
    // Tick `tick` is due but cannot be played yet.
    void Waiting(uint32_t nowMs, uint32_t tick);
    // A tick was played.
    void Moving(uint32_t nowMs);
    // Every tick falls due a tick later from now on: a side that ran ahead
    // of its peer lets it catch up, too little for anyone to see.
    void HoldBackATick() { start_ += 17; }
    bool IsWaiting() const { return waiting_; }
    int Stalls() const { return stalls_; }
    uint32_t LongestMs() const { return longest_; }

private:
    uint32_t start_ = 0;
    bool waiting_ = false;
    uint32_t since_ = 0;
    int stalls_ = 0;
    uint32_t longest_ = 0;
};
