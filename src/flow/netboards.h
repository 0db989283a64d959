#pragma once
// The rounds of a network match, set up alike on both sides, and its boards
// as a rollback timeline plays them: a tick played again or only tried is
// stepped with a view that shows and sounds nothing and is not recorded, so
// that every sound of a tick is heard once, when the tick is first played,
// and the replay holds confirmed ticks only.
#include "control/netproto.h"
#include "control/rollback.h"
#include "rules/input.h"
#include "rules/random.h"

// The seeds of round `round` (from 1) of a match, the same on both sides.
RoundSeeds NetRoundSeeds(const NetSettings& settings, int round);

// The match's course, the same in the game and in the headless match
// runner, so that the two can play each other: both boards on keys, the
// host's handicaps and rounds to win; the match's first round (1, or the
// one after the match before) begun by this side at a tick both sides
// agree on, every later one by the game's own verdicts during a tick, from
// the seeds given it when the round before began.
void SetUpNetworkMatch(const NetSettings& settings);
void BeginNetworkRound(const NetSettings& settings, int round, bool firstOfMatch);
// True once round `round` has begun; its tick is the last of the round before.
bool NetworkRoundHasBegun(const NetSettings& settings, int round);

class NetworkBoards : public RollbackBoards {
public:
    explicit NetworkBoards(const NetSettings& settings) : settings_(settings) {}
    // The round being played, from 1.
    void SetRound(int round)
    {
        round_ = round;
        matchWon_ = false;
    }
    // A confirmed tick of the round asked for the match's results.
    bool MatchWon() const { return matchWon_; }

    void Step(const uint8_t held[2], bool shown, bool confirmed) override;
    bool RoundTurned() override;
    bool MayTurn() override;
    uint64_t Digest() override;
    void RoundBegunUnseen() override;

protected:
    // A confirmed tick; the headless runner watches these for the results.
    virtual void StepConfirmed(const TickInput held[2]);

private:
    NetSettings settings_;
    int round_ = 1;
    bool matchWon_ = false;
};

// After a correction the boards, their pairs and next windows are drawn
// afresh from the match as it now stands, and the whole screen (scores,
// garbage monitors) is repainted at the end of the pass, in one frame.
// Slides begun on a guess are dropped.
void RedrawAfterCorrection();
// Notes what the screen shows of the boards after a pass, for the next
// correction to set right.
void NoteBoardsShown();
