// The next window: the queued pair's idle bounce and the pull into play.
#include "boardfixture.h"

namespace {

class Next : public BoardTest {
protected:
    // The base fixture's setup runs first; PaintSheet then fills the sheet that every DrawnAt
    // check in these tests reads back from.
    void SetUp() override
    {
        BoardTest::SetUp();
        PaintSheet();
    }
};

TEST_F(Next, QueuedPairShowsItsBounceMagicAndBomb)
{
    nextA[0] = 3;
    nextB[0] = 5;
    nextStage[0][0] = 1;
    nextStage[0][1] = 3;
    // nextB is drawn above at y 30 and nextA below at y 54; with bounce stage 1 and the second
    // stage slot at 3, their second values come out as 17 and 18.
    ShowNext(0);
    EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 30), (Drawn{5, 17}));
    EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 54), (Drawn{3, 18}));

    // Setting nextM moves nextA's drawn second value from 18 to 26; the upper slot is not checked
    // again.
    nextM[0] = 1;
    ShowNext(0);
    EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 54), (Drawn{3, 26}));

    // With nextG set, both grenade halves are drawn with second value 0, whatever the bounce
    // stages still hold.
    nextG[0] = 1;
    nextA[0] = kGrenadeBottom;
    nextB[0] = kGrenadeTop;
    ShowNext(0);
    EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 30), (Drawn{kGrenadeTop, 0}));
    EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 54), (Drawn{kGrenadeBottom, 0}));
}

TEST_F(Next, IdleCandyRestsThenBouncesSevenStepsTwoTicksApart)
{
    RestartNext(0);
    const uint32_t firstRest = nextTime[0][0] - GameTickCount();
    EXPECT_LT(firstRest, 60u);

    std::vector<int> stages;
    std::vector<uint32_t> when;
    int last = nextStage[0][0];
    // Stops after 300 ticks at most, or once eight stage changes are recorded, which one full
    // bounce needs.
    for (int tick = 0; tick < 300 && stages.size() < 8; tick++) {
        Run(1);
        if (nextStage[0][0] != last) {
            last = nextStage[0][0];
            stages.push_back(last);
            when.push_back(GameTickCount());
        }
    }
    ASSERT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    for (size_t i = 1; i < when.size(); i++)
        EXPECT_EQ(when[i] - when[i - 1], 2u);
    // The next bounce is due 38 to 119 ticks after the return to 0.
    const uint32_t rest = nextTime[0][0] - when.back();
    EXPECT_GE(rest, 40u - 2);
    EXPECT_LE(rest, 119u);
}

TEST_F(Next, PullSlidesTheOldPairOutOverEightTicks)
{
    nextA[1] = 1;
    nextB[1] = 2;
    // The pair present when StartPull runs slides out, the pair written after it slides in, and
    // the stage starts at 10.
    StartPull(1);
    nextA[1] = 6;
    nextB[1] = 7;
    EXPECT_EQ(nextStage[1][0], 10);

    std::vector<int> stages;
    for (int tick = 0; tick < 8; tick++) {
        Run(1);
        stages.push_back(nextStage[1][0]);
        if (nextStage[1][0] == 13) {
            // Third step: the old pair 8 pixels down, the new one 36.
            EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 10), (Drawn{2, 0}));
            EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 34), (Drawn{1, 0}));
            EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 40), (Drawn{7, 0}));
            EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 64), (Drawn{6, 0}));
        }
    }
    // Each tick adds one to the stage, up to 17, and the eighth tick drops it to 0 with the new
    // upper candy resting at y 30.
    EXPECT_EQ(stages, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 0}));
    EXPECT_EQ(DrawnAt(nextDrawSurface, 10, 30), (Drawn{7, 0}));
}

TEST_F(Next, HiddenWindowDrawsNothing)
{
    nextWindowVisible[0] = false;
    nextA[0] = 4;
    ShowNext(0);
    nextStage[0][0] = 12;
    ShowPull(0);
    // Visibility is put back before the check, and 0x7FFF still at nextA's lower slot shows that
    // neither call wrote there.
    nextWindowVisible[0] = true;
    EXPECT_EQ(WordAt(nextDrawSurface, 10, 54), 0x7FFF);
}

}  // namespace
