#include "control/rollback.h"

#include <algorithm>

// This side holds its clock back a tick once it is this many ticks ahead
// of where the peer's inputs say the peer plays, at most once in so many
// ticks: enough to close a gap of a round trip's half within a second or
// two, too little for anyone to see.
static const int kAheadSlack = 2;
static const uint32_t kHoldBackEvery = 10;

void RollbackTimeline::BeginRound(LockstepClock* clock, uint32_t nowMs)
{
    const bool joiner = session_->LocalBoard() == 1;
    clock->Start(nowMs - (joiner ? static_cast<uint32_t>(std::max(session_->BestRoundTripMs(), 0)) / 2 : 0));
    head_ = shownEnd_ = 0;
    waiting_ = roundOver_ = heldAtTurn_ = false;
    lastDepth_ = lastReplayed_ = 0;
}

bool RollbackTimeline::AheadOfPeer() const
{
    if (sinceHeldBack_ < kHoldBackEvery)
        return false;
    // The peer's latest input left it half a round trip ago; it has played
    // on since.
    const int roundTrip = std::max(session_->RoundTripMs(), 0);
    const int peerHead = static_cast<int>(session_->RemoteEnd()) + roundTrip * 60 / 2000;
    return static_cast<int>(head_) - peerHead > kAheadSlack;
}

// Both inputs of the session's next tick are known: plays it as the
// confirmed tick it is, hashes the boards where due, and sees whether the
// round ended with it. A tick played again unseen that turns out to begin
// the next round, which its guess did not, has the new round shown.
void RollbackTimeline::StepConfirmed(bool shown)
{
    uint8_t held[2];
    session_->TakeTick(held);
    boards_->Step(held, shown, true);
    const uint32_t ticks = session_->NextTick();
    if (ticks % kNetHashInterval == 0)
        session_->RecordHash(ticks, boards_->Digest());
    if (boards_->RoundTurned()) {
        roundOver_ = true;
        if (!shown)
            boards_->RoundBegunUnseen();
    }
}

// A guessed tick may not begin the next round: the round's set-up shows a
// new stage and starts its music, which no correction could take back. Once
// the round is decided each guessed tick is tried first, unseen.
bool RollbackTimeline::StepGuessed(const uint8_t held[2], bool shown)
{
    if (boards_->MayTurn()) {
        SaveMatch(&tried_);
        boards_->Step(held, false, false);
        const bool turned = boards_->RoundTurned();
        boards_->Restore(tried_);
        if (turned)
            return false;
    }
    boards_->Step(held, shown, false);
    return true;
}

// Goes back to the last confirmed tick, plays every tick both inputs are
// now known for as confirmed, then the guessed ones again with the newest
// guesses, all unseen.
void RollbackTimeline::ConfirmKnown()
{
    const uint32_t known = std::min(session_->RemoteEnd(), head_);
    uint32_t wrong = head_;
    for (uint32_t tick = session_->NextTick(); tick < known; tick++) {
        uint8_t held[2];
        session_->InputsAt(tick, held);
        if (held[RemoteBoard()] != guessed_[tick % kSlots]) {
            wrong = tick;
            break;
        }
    }
    const uint32_t from = session_->NextTick(), shown = head_;
    boards_->Restore(confirmed_);
    while (!roundOver_ && session_->TickReady() && session_->NextTick() < head_)
        StepConfirmed(false);
    if (roundOver_) {
        // A correction ended the round sooner than the guesses had it.
        lastReplayed_ = head_ - from;
        head_ = session_->NextTick();
    } else {
        SaveMatch(&confirmed_);
        uint32_t tick = session_->NextTick();
        for (; tick < head_; tick++) {
            uint8_t held[2];
            session_->InputsAt(tick, held);
            guessed_[tick % kSlots] = held[RemoteBoard()];
            if (!StepGuessed(held, false))
                break;
        }
        lastReplayed_ = tick - from;
        head_ = tick;
    }
    // A round's end found sooner than the guesses had it also takes back
    // what was shown.
    if (wrong < shown || head_ < shown) {
        lastDepth_ = shown - std::min(wrong, head_);
        corrections_++;
        depthTotal_ += lastDepth_;
        worstDepth_ = std::max(worstDepth_, lastDepth_);
    }
}

void RollbackTimeline::Pass(LockstepClock* clock, uint32_t nowMs, const std::function<uint8_t(uint32_t tick)>& local)
{
    if (roundOver_)
        return;
    if (AheadOfPeer()) {
        clock->HoldBackATick();
        sinceHeldBack_ = 0;
    }
    const uint32_t head = head_, due = clock->Due(nowMs);
    Advance(due, local);
    // As in lockstep, the wait lasts from the first pass that could not play
    // a tick due to the first that plays one. A round's end held until it
    // is confirmed is no wait for the peer's keys in play, as the wait for a
    // round's beginning is not (the clock starts afresh with the next
    // round), unless it lasts longer than the window.
    if (waiting_ && !(heldAtTurn_ && due - head_ <= kWindow))
        clock->Waiting(nowMs, head_);
    else if (head_ != head)
        clock->Moving(nowMs);
}

void RollbackTimeline::Advance(uint32_t due, const std::function<uint8_t(uint32_t tick)>& local)
{
    lastDepth_ = lastReplayed_ = 0;
    heldAtTurn_ = false;
    if (roundOver_)
        return;
    if (session_->NextTick() < head_ && session_->TickReady())
        ConfirmKnown();
    while (!roundOver_ && head_ < due && head_ - session_->NextTick() < kWindow) {
        while (session_->NeedsLocalInputAt(head_))
            session_->SubmitLocal(local(session_->LocalTick()));
        uint8_t held[2];
        const bool known = session_->InputsAt(head_, held);
        // A tick shown once, then taken back by a round's end guessed
        // sooner, is not heard again.
        const bool shown = head_ >= shownEnd_;
        if (known && session_->NextTick() == head_) {
            StepConfirmed(shown);
        } else {
            if (session_->NextTick() == head_)
                SaveMatch(&confirmed_);
            guessed_[head_ % kSlots] = held[RemoteBoard()];
            if (!StepGuessed(held, shown)) {
                heldAtTurn_ = true;
                break;
            }
        }
        head_++;
        shownEnd_ = std::max(shownEnd_, head_);
        sinceHeldBack_++;
    }
    waiting_ = !roundOver_ && head_ < due;
    heldAtTurn_ = heldAtTurn_ && waiting_;
}
