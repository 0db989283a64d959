#include <gtest/gtest.h>

#include "present/tweak.h"
#include "rules/players.h"

TEST(TweakOffsets, SecondCandySwingsBackTowardItsLastOrientation)
{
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
        MRect rect = {48, 24, 72, 48};
        TweakFirstBlob(0, &rect);
        EXPECT_EQ(rect.left, 24 + c.dh);
        EXPECT_EQ(rect.right, 48 + c.dh);
        EXPECT_EQ(rect.top, 48 + c.dv);
        EXPECT_EQ(rect.bottom, 72 + c.dv);
    }
}
