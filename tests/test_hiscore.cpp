// The best combo: which combos become the record, the replay of the stored
// one, and the reset of a record that names no playable stage.
#include "tutorialtable.h"

#include <cstring>

namespace {

class Records : public AutopilotTable {
protected:
    void SetUp() override
    {
        AutopilotTable::SetUp();
        savedBest = best;
        savedEvenBetter = evenBetter;
    }
    void TearDown() override
    {
        best = savedBest;
        evenBetter = savedEvenBetter;
        autoPattern = nullptr;
        AutopilotTable::TearDown();
    }

    static Combo Worth(int points)
    {
        Combo combo = {};
        combo.points = points;
        combo.stage = 3;
        return combo;
    }

    Combo savedBest, savedEvenBetter;
};

TEST_F(Records, OnlyAComboBeatingBothRecordsIsKept)
{
    best = Worth(490);
    evenBetter = Worth(0);

    Combo equal = Worth(490);
    SubmitCombo(&equal);
    EXPECT_EQ(evenBetter.points, 0);

    Combo better = Worth(600);
    better.column = 4;
    SubmitCombo(&better);
    EXPECT_EQ(std::memcmp(&evenBetter, &better, sizeof better), 0);

    // Above the stored record but not above this run's candidate.
    Combo between = Worth(550);
    SubmitCombo(&between);
    EXPECT_EQ(evenBetter.points, 600);
    Combo tie = Worth(600);
    tie.column = 0;
    SubmitCombo(&tie);
    EXPECT_EQ(evenBetter.column, 4);
}

TEST_F(Records, InitialRecordIsTheTutorialsChain)
{
    EXPECT_EQ(savedBest.points, 490);
    EXPECT_STREQ(savedBest.name, "Tutorial");
    EXPECT_EQ(savedBest.stage, 14);
    EXPECT_EQ(std::memcmp(&savedBest, &defaultBest, sizeof defaultBest), 0);
}

// The replay drops the recorded pair where it was placed and plays the chain
// with the board's own rules: the initial record must score what it claims.
TEST_F(Records, ReplayOfTheInitialRecordScoresIts490)
{
    best = defaultBest;
    // The fade-in paces itself on the free-running clock.
    UseRealClock();
    ASSERT_TRUE(ShowBestCombo());
    UseFakeClock(SDL_GetTicks());

    EXPECT_EQ(control[0], kAutoControl);
    EXPECT_EQ(control[1], kNobodyControl);
    EXPECT_FALSE(scoreWindowVisible[0]);
    EXPECT_EQ(level, 14);
    EXPECT_EQ(character[0].speed, 12);
    EXPECT_EQ(role[0], kFalling);
    EXPECT_EQ(blobX[0], 1);
    EXPECT_EQ(blobR[0], 3);
    EXPECT_EQ(colorA[0], 2);
    EXPECT_EQ(colorB[0], 2);
    EXPECT_EQ(std::memcmp(grid[0], defaultBest.cells, sizeof defaultBest.cells), 0);

    for (int pass = 0; pass < 3000 && autoPattern->command != kAutoEnd; pass++)
        Pass();
    ASSERT_EQ(autoPattern, hiScorePattern + 4) << "the replay did not reach its end";
    EXPECT_EQ(score[0], 490);
}

TEST_F(Records, UnusableStageResetsTheRecord)
{
    for (const int stage : {0, 13, 15, -3}) {
        best = Worth(9999);
        best.stage = static_cast<signed char>(stage);
        EXPECT_FALSE(ShowBestCombo()) << "stage " << stage;
        EXPECT_EQ(std::memcmp(&best, &defaultBest, sizeof best), 0) << "stage " << stage;
    }
}

}  // namespace
