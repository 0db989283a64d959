// The effects beside each board's turn: which candies glow as a hint, the
// pulse of the glow, lone candies blinking and scorch marks fading.
#include "rulesfixture.h"

#include "present/opponent.h"
#include "rules/hint.h"

namespace {

// Turns hints on for player 0 and gives that player a current pair of colours 1 and 2.
class Hint : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        character[0].hint = 1;
        colorA[0] = 1;
        colorB[0] = 2;
    }

    // Collects the non-empty cells whose glow flag is set, column by column and by increasing y,
    // so each expected list is sorted by x and then by y.
    static std::vector<std::pair<int, int>> Glowing(int player)
    {
        std::vector<std::pair<int, int>> cells;
        for (int x = 0; x < kGridAcross; x++) {
            for (int y = 0; y < kGridDown; y++) {
                if (glow[player][x][y] && grid[player][x][y] != kEmpty)
                    cells.emplace_back(x, y);
            }
        }
        return cells;
    }
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(Hint, ThreeRedCandiesGlowForARedPair)
{
    // Colour 1 makes an L of three cells in the bottom-left corner. The lone colour 2 at (3,12)
    // must not glow.
    grid[0][0][12] = grid[0][0][11] = 1;
    grid[0][1][12] = 1;
    grid[0][3][12] = 2;
    ChooseGlowingBlobs(0);
    EXPECT_EQ(Glowing(0), (Cells{{0, 11}, {0, 12}, {1, 12}}));
    // The trials leave the board as it was.
    EXPECT_EQ(grid[0][0][10], kEmpty);
    EXPECT_EQ(grid[0][1][11], kEmpty);
    EXPECT_EQ(grid[0][0][12], 1);
}

TEST_F(Hint, CandyBCompletesAGroupOfItsOwnColour)
{
    // Greens under columns 4 and 5: a side-by-side trial drops green B onto them.
    grid[0][5][12] = grid[0][5][11] = 2;
    grid[0][4][12] = 2;
    ChooseGlowingBlobs(0);
    EXPECT_EQ(Glowing(0), (Cells{{4, 12}, {5, 11}, {5, 12}}));
}

TEST_F(Hint, NoHintsWithoutTheSettingOrForSpecialPairs)
{
    struct Case {
        const char* name;
        int hint, magic, grenade;
    };
    const Case cases[] = {
        {"hint off", 0, 0, 0},
        {"magic pair", 1, 1, 0},
        {"bomb pair", 1, 0, 1},
    };
    for (const Case& c : cases) {
        // Glow is cleared for each case, so a flag left by an earlier case cannot pass for a new
        // one.
        std::memset(glow, 0, sizeof glow);
        grid[0][0][12] = grid[0][0][11] = grid[0][1][12] = 1;
        character[0].hint = static_cast<int16_t>(c.hint);
        magic[0] = static_cast<signed char>(c.magic);
        grenade[0] = static_cast<signed char>(c.grenade);
        ChooseGlowingBlobs(0);
        EXPECT_TRUE(Glowing(0).empty()) << c.name;
    }
}

TEST_F(Hint, AFullColumnOffersNoPlacement)
{
    // Every column full to row 1 leaves no cell for either candy to land in.
    for (int x = 0; x < kGridAcross; x++)
        FillColumn(0, x, 1, x == 0 ? 1 : 3 + x % 2);
    ChooseGlowingBlobs(0);
    EXPECT_TRUE(Glowing(0).empty());
}

TEST_F(Hint, ThePulseAdvancesEveryThreeTicksOnlyWithTheHintOn)
{
    hintGlow = 0;
    hintTime[1] = static_cast<int>(GameTickCount());
    // With the hint off for player 1, nine ticks of GlowBlobs leave the pulse at 0.
    character[1].hint = 0;
    for (int tick = 0; tick < 9; tick++) {
        GlowBlobs(1);
        Advance(1);
    }
    EXPECT_EQ(hintGlow, 0);

    // The pulse starts at 28 and is expected to reach 1, so its value wraps round within these
    // nine ticks.
    hintGlow = 28;
    hintTime[0] = static_cast<int>(GameTickCount());
    for (int tick = 0; tick < 9; tick++) {
        GlowBlobs(0);
        Advance(1);
    }
    EXPECT_EQ(hintGlow, 1);
}

TEST_F(Hint, OnlyLoneCandiesBlinkAndOnlyUntilTheNextStep)
{
    // Neighbouring cells always differ in colour, so every candy stands alone. Cell (0,0) is
    // marked as joined to its right and must never blink.
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++)
            grid[0][x][y] = static_cast<signed char>(1 + (x + y) % 2);
    }
    suction[0][0][0] = kJoinRight;
    boredTime[0] = static_cast<int>(GameTickCount());
    for (int round = 0; round < 20; round++) {
        const int before = boredTime[0];
        BlinkBored(0);
        // BlinkBored moves boredTime on by either 15 or 80. The wait tells which shape every
        // blinking cell must show.
        const int waited = boredTime[0] - before;
        ASSERT_TRUE(waited == 15 || waited == 80);
        const int shape = waited == 15 ? kBlinkOpen : kBlinkShut;
        int blinking = 0;
        for (int x = 0; x < kGridAcross; x++) {
            for (int y = 0; y < kGridDown; y++) {
                if (suction[0][x][y] == kBlinkOpen || suction[0][x][y] == kBlinkShut) {
                    EXPECT_EQ(suction[0][x][y], shape);
                    blinking++;
                }
            }
        }
        // No more than five candies blink at once.
        EXPECT_LE(blinking, 5);
        EXPECT_EQ(suction[0][0][0], kJoinRight);
        // Advancing by exactly the wait makes the next call due.
        Advance(waited);
    }
}

TEST_F(Hint, BouncingColumnsAreLeftAlone)
{
    for (int y = 0; y < kGridDown; y++)
        grid[0][1][y] = 4;
    // Column 1 is full and bouncing, and twenty rounds of blinking must leave its suction values
    // at 0.
    rowBounce[0][1] = 3;
    boredTime[0] = static_cast<int>(GameTickCount());
    for (int round = 0; round < 20; round++) {
        BlinkBored(0);
        Advance(80);
    }
    for (int y = 0; y < kGridDown; y++)
        EXPECT_EQ(suction[0][1][y], 0) << y;
}

TEST_F(Hint, ScorchFadesOnlyWhileThePairFalls)
{
    grid[0][3][12] = 2;
    // Each step lowers the upper four bits by one, for example 0xF9 to 0xE9, and keeps the lower
    // four.
    charred[0][3][12] = static_cast<signed char>(0xF9);
    fadeCharTime[0] = static_cast<int>(GameTickCount());

    // While candies are being removed, the scorch does not fade.
    role[0] = kKillBlobs;
    FadeCharred(0);
    EXPECT_EQ(static_cast<unsigned char>(charred[0][3][12]), 0xF9);

    role[0] = kFalling;
    // While the pair falls, the first call takes one step, and a second call at the same moment
    // takes none.
    FadeCharred(0);
    EXPECT_EQ(static_cast<unsigned char>(charred[0][3][12]), 0xE9);
    FadeCharred(0);
    EXPECT_EQ(static_cast<unsigned char>(charred[0][3][12]), 0xE9);
    // Missed steps are made up one per pass.
    Advance(135 * 3);
    // Three steps' worth of time has passed, so three of these four calls each take a step,
    // reaching 0xB9.
    FadeCharred(0);
    FadeCharred(0);
    FadeCharred(0);
    FadeCharred(0);
    EXPECT_EQ(static_cast<unsigned char>(charred[0][3][12]), 0xB9);
    // Twenty more steps exceed the 11 left, and the fade stops at 0x09.
    for (int step = 0; step < 20; step++) {
        Advance(135);
        FadeCharred(0);
    }
    // Strength 0 keeps the picture number.
    EXPECT_EQ(charred[0][3][12], 0x09);
}

TEST_F(Hint, HintsAreChosenAtRetrievalAndClearedAtPlacement)
{
    // Retrieving the next pair chooses the glow. Placing a pair at column 4 then clears it.
    grid[0][0][12] = grid[0][0][11] = grid[0][1][12] = 1;
    nextA[0] = 1;
    nextB[0] = 2;
    role[0] = kRetrieveBlobs;
    RetrieveBlobs(0);
    EXPECT_EQ(Glowing(0).size(), 3u);
    PutPair(0, 4, 12, 3);
    PlaceBlobs(0);
    EXPECT_TRUE(Glowing(0).empty());
}

}  // namespace
