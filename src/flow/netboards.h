#pragma once
// The boards of a network match as a rollback timeline plays them: a tick
// played again or only tried is stepped with a view that shows and sounds
// nothing and is not recorded, so that every sound of a tick is heard once,
// when the tick is first played, and the replay holds confirmed ticks only.
#include "control/netproto.h"
#include "control/rollback.h"
#include "rules/input.h"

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
