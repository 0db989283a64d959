#pragma once
// Network play that does not wait for the peer: this side plays its own
// keys at once and guesses the peer's (its last known input, held on).
// When the peer's real input for a guessed tick arrives and differs, the
// match goes back to the last tick both inputs were known for and plays
// on from there to now. The session (lockstep.h) carries the inputs,
// hashes and faults; the ticks it hands out are the confirmed ones, and
// only those are hashed and recorded.
#include <cstdint>
#include <functional>

#include "control/lockstep.h"
#include "rules/match.h"

// The boards a timeline plays: the game's, or a test's.
class RollbackBoards {
public:
    virtual ~RollbackBoards() = default;
    // Steps both boards through one tick. A tick not `shown` (one played
    // again after a correction, or only tried) is neither drawn nor heard;
    // a `confirmed` one, played with both real inputs, is recorded.
    virtual void Step(const uint8_t held[2], bool shown, bool confirmed) = 0;
    // The tick just stepped began the next round.
    virtual bool RoundTurned() = 0;
    // The round is decided: a tick from now on may begin the next one.
    virtual bool MayTurn() = 0;
    // Both boards' hash, for the session's check.
    virtual uint64_t Digest() = 0;
    // Puts the match back as it was saved.
    virtual void Restore(const MatchState& saved) { RestoreMatch(saved); }
    // A confirmed tick played again after a correction began the next round,
    // unseen: its stage and music are to be put up now.
    virtual void RoundBegunUnseen() {}
};

class RollbackTimeline {
public:
    // Ticks guessed ahead of the last confirmed one at most; past them play
    // waits for the peer.
    static constexpr uint32_t kWindow = 12;

    RollbackTimeline(LockstepSession* session, RollbackBoards* boards) : session_(session), boards_(boards) {}

    // The session's round `NextTick() == 0` has begun, and the match as it
    // stands is where both sides are; `clock` starts the round's pace. The
    // joiner hears of a round half a round trip after the host began it, so
    // its round is taken to have begun that long ago: neither side then
    // starts out ahead of the other.
    void BeginRound(LockstepClock* clock, uint32_t nowMs);
    // Plays the round on towards `due` ticks: corrects what a late input of
    // the peer's proved wrong, confirms every tick both inputs are known
    // for, and guesses on within the window. `local` gives this side's
    // input for a tick of the round.
    void Advance(uint32_t due, const std::function<uint8_t(uint32_t tick)>& local);

    // Ticks of the round played, guessed ones too.
    uint32_t Head() const { return head_; }
    // Ticks due were held back: the window is full, or the tick that begins
    // the next round waits to be confirmed (HeldAtTurn).
    bool Waiting() const { return waiting_; }
    bool HeldAtTurn() const { return heldAtTurn_; }
    // A confirmed tick began the next round; this one is over.
    bool RoundOver() const { return roundOver_; }
    // A pass of the game's loop: Advance to what `clock` says is due, the
    // clock held back a tick first when this side has run ahead of the
    // peer, and told when play waits and when it moves again.
    void Pass(LockstepClock* clock, uint32_t nowMs, const std::function<uint8_t(uint32_t tick)>& local);

    // The last Advance went back: the ticks it played again because a guess
    // was wrong (0 when none was), and what is shown must be drawn afresh.
    uint32_t LastDepth() const { return lastDepth_; }
    // Ticks the last Advance played again, for any reason.
    uint32_t LastReplayed() const { return lastReplayed_; }
    bool Corrected() const { return lastDepth_ > 0; }

    // Corrections so far, and their depth in ticks.
    int Corrections() const { return corrections_; }
    uint64_t DepthTotal() const { return depthTotal_; }
    uint32_t WorstDepth() const { return worstDepth_; }

private:
    static constexpr uint32_t kSlots = 32;

    bool AheadOfPeer() const;
    void ConfirmKnown();
    void StepConfirmed(bool shown);
    bool StepGuessed(const uint8_t held[2], bool shown);
    int RemoteBoard() const { return 1 - session_->LocalBoard(); }

    LockstepSession* session_;
    RollbackBoards* boards_;
    // The match at the session's NextTick(), whenever ticks were guessed.
    MatchState confirmed_ = {};
    // A tick tried before it is shown, in case it would begin a round.
    MatchState tried_ = {};
    uint8_t guessed_[kSlots] = {};
    uint32_t head_ = 0;
    uint32_t shownEnd_ = 0; // ticks of the round shown so far
    bool waiting_ = false, roundOver_ = false;
    bool heldAtTurn_ = false; // what waits is a round's end, to be confirmed
    uint32_t lastDepth_ = 0, lastReplayed_ = 0;
    uint32_t sinceHeldBack_ = 0;
    int corrections_ = 0;
    uint64_t depthTotal_ = 0;
    uint32_t worstDepth_ = 0;
};
