// The garbage monitor strips: which pieces stand for a waiting count, where
// the strips sit, when they stay hidden, and that garbage keeps them current.
#include "boardfixture.h"

#include "present/graymonitor.h"
#include "present/opponent.h"
#include "rules/grays.h"

namespace {

const Uint16 kBoardWhite = 0x7FFF;

class Monitor : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        PaintSheet();
        // Fully opaque garbage: the alpha cells say "take the image" everywhere.
        for (int y = 10 * 24; y < 11 * 24; y++)
            for (int x = 0; x < blobSurface->w; x++)
                SetWordAt(blobSurface, x, y, 0);
        InitGrays();
    }

    static constexpr Drawn kIcon = {4, 24};
    static constexpr Drawn kCandy = {10, 0};

    // What the strip shows in the middle of the piece that starts at x.
    static Drawn PieceAt(int x) { return DrawnAt(smallGrayDrawSurface, x + 12, 16); }

    static Uint16 ScreenWord(int player, int x, int y)
    {
        const Uint16 pixel = WordAt(frontSurface, grayMonitorRect[player].left + x, grayMonitorRect[player].top + y);
        return static_cast<Uint16>((pixel & 0x1F) | ((pixel >> 1) & 0x7FE0));
    }
};

}  // namespace

TEST_F(Monitor, StripsSitAboveTheBoards)
{
    EXPECT_EQ((std::vector<int>{grayMonitorRect[0].top, grayMonitorRect[0].left, grayMonitorRect[0].bottom,
                                grayMonitorRect[0].right}),
              (std::vector<int>{49, 76, 81, 220}));
    EXPECT_EQ((std::vector<int>{grayMonitorRect[1].top, grayMonitorRect[1].left, grayMonitorRect[1].bottom,
                                grayMonitorRect[1].right}),
              (std::vector<int>{49, 416, 81, 560}));
}

TEST_F(Monitor, CountsBecomeIconsCandiesAndARemainder)
{
    struct Case {
        int count;
        std::vector<Drawn> pieces;  // from x = 4, one per 24 pixels
    };
    const Case cases[] = {
        {0, {}},
        {5, {{10, 16}, {10, 17}}},
        {6, {kCandy}},
        {31, {kIcon, kCandy, {10, 8}, {10, 9}}},
        {150, {kIcon, kIcon, kIcon, kIcon, kIcon, kIcon}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " waiting");
        unallocatedGrays[1] = c.count;
        ShowGrayMonitor(1);
        EXPECT_EQ(WordAt(smallGrayDrawSurface, 2, 16), kBoardWhite) << "the margin stays board";
        for (size_t i = 0; i < c.pieces.size(); i++)
            EXPECT_EQ(PieceAt(4 + 24 * static_cast<int>(i)), c.pieces[i]) << "piece " << i;
        const int end = 4 + 24 * static_cast<int>(c.pieces.size());
        if (end < 144) {
            EXPECT_EQ(WordAt(smallGrayDrawSurface, end + 12, 16), kBoardWhite) << "nothing after the pieces";
        }
        EXPECT_EQ(ScreenWord(1, 4 + 12, 16), WordAt(smallGrayDrawSurface, 4 + 12, 16));
    }
    // The sixth icon is cut at the strip's edge.
    EXPECT_EQ(DrawnAt(smallGrayDrawSurface, 143, 16), kIcon);
}

// An empty strip shows a faint pale rim where the first cube would sit, with
// the board inside it; once garbage waits, the pieces alone show.
TEST_F(Monitor, AnEmptyStripHintsAtACube)
{
    auto rimAndInside = [] {
        return std::vector<Uint16>{WordAt(smallGrayDrawSurface, 3, 16), WordAt(smallGrayDrawSurface, 16, 3),
                                   WordAt(smallGrayDrawSurface, 16, 16)};
    };
    unallocatedGrays[1] = 0;
    ShowGrayMonitor(1);
    const std::vector<Uint16> empty = rimAndInside();
    for (int k = 0; k < 2; k++) {
        EXPECT_NE(empty[k], kBoardWhite) << "rim " << k;
        EXPECT_GE(empty[k] >> 10, 28) << "a faint mark keeps most of the board's red";
    }
    EXPECT_EQ(empty[2], kBoardWhite) << "the board inside the rim";
    EXPECT_EQ(WordAt(smallGrayDrawSurface, 40, 16), kBoardWhite) << "one cube only";

    unallocatedGrays[1] = 6;
    ShowGrayMonitor(1);
    EXPECT_EQ(WordAt(smallGrayDrawSurface, 3, 16), kBoardWhite);
    EXPECT_EQ(PieceAt(4), kCandy);
}

TEST_F(Monitor, HiddenOrMaskedStripsAreNotDrawn)
{
    unallocatedGrays[0] = 24;
    control[0] = kNobodyControl;
    ShowGrayMonitor(0);
    EXPECT_EQ(ScreenWord(0, 16, 16), 0);

    control[0] = kPlayerControl;
    grayMonitorVisible[0] = false;
    ShowGrayMonitor(0);
    EXPECT_EQ(ScreenWord(0, 16, 16), 0);

    grayMonitorVisible[0] = true;
    ShowGrayMonitor(0);
    EXPECT_EQ(ScreenWord(0, 16, 16), (Uint16)((4 << 5) | 24));
}

TEST_F(Monitor, SentAndCancelledGarbageShowAtOnce)
{
    unallocatedGrays[0] = 10;
    CalculateGrays(1, 4);
    EXPECT_EQ(DrawnAt(smallGrayDrawSurface, 16, 16), kCandy) << "six left: one candy";
    EXPECT_EQ(ScreenWord(0, 16, 16), (Uint16)((10 << 5) | 0));

    CalculateGrays(1, 13);
    EXPECT_EQ(ScreenWord(0, 16, 16), kBoardWhite);
    EXPECT_EQ(ScreenWord(1, 16, 16), (Uint16)((10 << 5) | 0));
    EXPECT_EQ(ScreenWord(1, 40, 16), (Uint16)((10 << 5) | 8));
}

TEST_F(Monitor, GarbageLandingOnTheRightBoardAnnoysTheOpponent)
{
    opponentMood = 0;
    grays[0][2] = 1;
    PlaceGrayRow(0, 2);
    EXPECT_EQ(opponentMood, 0);
    grays[1][2] = 1;
    PlaceGrayRow(1, 2);
    EXPECT_EQ(opponentMood, 7);
    EXPECT_EQ(opponentTime, GameTickCount());
}
