// The in-between animations of the falling pair: the offsets they give, and
// how they advance and redraw as the game clock runs.
#include "boardfixture.h"

TEST(TweakOffsets, SecondCandySwingsBackTowardItsLastOrientation)
{
    // Worked reading: frame 0 of table 0 puts the second candy 24 right of the first, and frame 6
    // puts it 24 above. Table 2 mirrors table 0 across x, and table 3 mirrors table 1 across y.
    InitTweak();
    const int x0[11] = {24, 24, 24, 21, 15, 8, 0, -8, -15, -21, -24};
    const int y0[11] = {0, -2, -4, -12, -18, -23, -24, -23, -18, -12, -4};
    const int x1[11] = {0, 2, 4, 12, 18, 23, 24, 23, 18, 12, 4};
    const int y1[11] = {24, 24, 24, 21, 15, 8, 0, -8, -15, -21, -24};
    for (int k = 0; k < 11; k++) {
        EXPECT_EQ(tweakOffsetX[0][k], x0[k]) << k;
        EXPECT_EQ(tweakOffsetY[0][k], y0[k]) << k;
        EXPECT_EQ(tweakOffsetX[1][k], x1[k]) << k;
        EXPECT_EQ(tweakOffsetY[1][k], y1[k]) << k;
        EXPECT_EQ(tweakOffsetX[2][k], -x0[k]) << k;
        EXPECT_EQ(tweakOffsetY[3][k], -y1[k]) << k;
    }
}

// TweakFirstBlob shifts the rect against the slide direction and lifts it by the fall amount. For
// example, slide 5 to the right shifts it 12 left, and fall 3 raises it 3.
TEST(TweakOffsets, FirstCandyLagsBehindItsSlideAndFall)
{
    struct Case {
        int slide, direction, fall;
        int dh, dv;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0}, {5, 1, 0, -12, 0}, {5, -1, 0, 12, 0}, {1, 1, 0, -1, 0}, {0, 1, 3, 0, -3}, {4, -1, 2, 6, -2},
    };
    for (const Case& c : cases) {
        xTweak[0] = c.slide;
        xDirection[0] = c.direction;
        yTweak[0] = c.fall;
        // MRect fields are written top, left, bottom, right, as the checks below show.
        MRect rect = {48, 24, 72, 48};
        TweakFirstBlob(0, &rect);
        EXPECT_EQ(rect.left, 24 + c.dh);
        EXPECT_EQ(rect.right, 48 + c.dh);
        EXPECT_EQ(rect.top, 48 + c.dv);
        EXPECT_EQ(rect.bottom, 72 + c.dv);
    }
}

namespace {

class Tweak : public BoardTest {
protected:
    // This reports whether any cell of the player's board is marked for redraw.
    static bool AnyCellMarked(int player)
    {
        for (int x = 0; x < kGridAcross; x++) {
            for (int y = 0; y < kGridDown; y++) {
                if (update[player][x][y])
                    return true;
            }
        }
        return false;
    }

    // The offset is read from a 24-pixel rect at the origin. MPoint takes v first, which is why
    // callers use .v as a height.
    static MPoint SecondBlobOffset(int player)
    {
        MRect rect = {0, 0, 24, 24};
        TweakSecondBlob(player, &rect);
        return {rect.top, rect.left};
    }
};

TEST_F(Tweak, TurnSwingsTheSecondCandyDownOneStepPerTick)
{
    PutPair(0, 2, 5, 3);
    // After the turn, the height is read before each tick's update, so the first value is the
    // swing's starting frame.
    DoRotate(0);
    std::vector<int> heights;
    for (int tick = 0; tick < 7; tick++) {
        heights.push_back(SecondBlobOffset(0).v);
        Advance(1);
        UpdateTweak(0, 0);
    }
    EXPECT_EQ(heights, (std::vector<int>{-23, -18, -12, -4, -2, 0, 0}));
}

TEST_F(Tweak, SecondMoveRestartsTheSlide)
{
    PutPair(0, 2, 5, 3);
    // Two ticks into this slide, xTweak has fallen to 3.
    GoRight(0);
    Advance(1);
    UpdateTweak(0, 0);
    Advance(1);
    UpdateTweak(0, 0);
    EXPECT_EQ(xTweak[0], 3);
    GoRight(0);
    MRect rect = {0, 0, 24, 24};
    TweakFirstBlob(0, &rect);
    // The shift is back to -12, the offset a slide of 5 gives, so the second move restarts the
    // slide rather than continuing from 3.
    EXPECT_EQ(rect.left, -12);
    std::vector<int> lefts;
    for (int tick = 0; tick < 6; tick++) {
        Advance(1);
        UpdateTweak(0, 0);
        rect = {0, 0, 24, 24};
        TweakFirstBlob(0, &rect);
        lefts.push_back(rect.left);
    }
    EXPECT_EQ(lefts, (std::vector<int>{-6, -3, -2, -1, 0, 0}));
}

TEST_F(Tweak, FallEaseLiftsThePairThreeTwoOnePixels)
{
    PutPair(0, 2, 5, 3);
    // The fall sets a 3-pixel lift that shrinks by one each tick until it reaches 0.
    DoFall(0);
    std::vector<int> tops;
    for (int tick = 0; tick < 4; tick++) {
        MRect rect = {0, 0, 24, 24};
        TweakFirstBlob(0, &rect);
        tops.push_back(rect.top);
        Advance(1);
        UpdateTweak(0, 0);
    }
    EXPECT_EQ(tops, (std::vector<int>{-3, -2, -1, 0}));
}

TEST_F(Tweak, NothingIsRedrawnWhenNothingChanged)
{
    PutPair(0, 2, 5, 3);
    shadowDepth[0] = 6;
    // The first update marks the pair's cells. Clearing update then shows whether a second update
    // with nothing changed marks anything.
    UpdateTweak(0, 0);
    std::memset(update, 0, sizeof update);
    UpdateTweak(0, 0);
    EXPECT_FALSE(AnyCellMarked(0));

    // A new shadow depth alone is enough to mark cells again.
    shadowDepth[0] = 5;
    UpdateTweak(0, 1);
    EXPECT_TRUE(AnyCellMarked(0));
}

// The rules step the pair's animation and a magic candy's colour; the view
// redraws each new frame and changes neither.
TEST_F(Tweak, AFrameTheRulesSteppedIsRedrawnAndTheViewStepsNothing)
{
    // The extra arguments place the second candy. magic and animTime make board 0 a magic pair
    // with its animation started this tick.
    PutPair(0, 2, 5, 3, 4, 2);
    magic[0] = 1;
    animTime[0] = static_cast<int>(MatchTick());
    UpdateTweak(0, 0);
    for (int tick = 0; tick < 4; tick++) {
        std::memset(update, 0, sizeof update);
        // The rules step a new frame only on every other tick, so redraw marks appear only on even
        // ticks.
        StepPairAnimation(0, 0);
        const signed char frame = anim[0], colour = colorA[0];
        UpdateTweak(0, 0);
        EXPECT_EQ(AnyCellMarked(0), tick % 2 == 0) << "tick " << tick;
        // The view must leave the frame and the magic candy's colour exactly as the rules set
        // them.
        EXPECT_EQ(anim[0], frame);
        EXPECT_EQ(colorA[0], colour);
        Advance(1);
    }
}

}  // namespace
