// The computer opponent: where it sends each pair, how it weighs a board, how
// it steers, the magic candy's colour and each board's mood.
#include "rulesfixture.h"

#include <array>

namespace {

class Computer : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        control[1] = kAIControl;
        // Every column's opening target is row 11 here, so a test that leaves the round's start
        // alone sees the computer build that shape first.
        character[1].intelligence = 24;
        character[1].aiMoveTicks = 4;
        character[1].aiQuickMoveTicks = 2;
        for (int x = 0; x < kGridAcross; x++)
            character[1].openingShape[x] = 11;
        colorA[1] = 1;
        colorB[1] = 2;
        blobX[1] = 2;
        blobR[1] = 3;
    }

    // Moves the round start back so the opening phase is over.
    static void PastTheOpening()
    {
        // 3601 rather than 3600: AfterTheFirstMinuteTheShapeNoLongerMatters shows that a start
        // exactly 3600 ticks back still counts as the opening.
        startTime = static_cast<int>(GameTickCount()) - 3601;
    }

    // Two blues under a red, three reds along the floor, and a blue pair to
    // place: a blue pair beside the blues clears them, and the red falls onto
    // the others.
    static void ChainWithinReach()
    {
        PastTheOpening();
        // Column 0 holds colour 3 at rows 12 and 11 with colour 1 above at row 10; row 12 of
        // columns 1 to 3 holds colour 1, so the colour 1 left in column 0 makes four once it
        // falls.
        grid[1][0][12] = grid[1][0][11] = 3;
        grid[1][0][10] = 1;
        grid[1][1][12] = grid[1][2][12] = grid[1][3][12] = 1;
        colorA[1] = colorB[1] = 3;
    }

    // The score of an all-empty scratch board, the baseline from which the weighting tests measure
    // each change.
    static int EmptyBoardValue()
    {
        std::memset(tempGrid, 0, sizeof tempGrid);
        return ScoreTemporaryGrid();
    }
};

TEST_F(Computer, RowHeightIsTheLowestEmptyCell)
{
    struct Case {
        int fromRow;  // the column is filled from here down
        int height;
    };
    // Each case expects the row just above the filled part. Row 13 is below the board, so nothing
    // is filled and the answer is 12. Filling from row 1 and filling from row 0 both give 0, so a
    // full column and one with only its top cell open cannot be told apart.
    const Case cases[] = {{13, 12}, {12, 11}, {5, 4}, {2, 1}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        ResetBoards();
        FillColumn(1, 4, c.fromRow, 3);
        EXPECT_EQ(GetRowHeight(1, 4), c.height) << c.fromRow;
    }
}

TEST_F(Computer, ABombAimsAtTheCommonestColourItCanLandOn)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> columns;  // bottom up
        int column;
    };
    const Case cases[] = {
        {"empty board", {{}, {}, {}, {}, {}, {}}, 2},
        {"only garbage to land on", {{kGray}, {}, {kGray}, {}, {}, {}}, 2},
        {"the commonest colour", {{1}, {2, 2}, {}, {2}, {3, 1}, {}}, 1},
        {"ties go left", {{4}, {5}, {}, {4, 5}, {}, {}}, 0},
        {"under garbage does not count", {{3, 3, 3, kGray}, {}, {}, {}, {1}, {}}, 4},
    };
    for (const Case& c : cases) {
        ResetBoards();
        control[1] = kAIControl;
        for (int x = 0; x < kGridAcross; x++) {
            for (size_t i = 0; i < c.columns[x].size(); i++)
                grid[1][x][12 - i] = static_cast<signed char>(c.columns[x][i]);
        }
        grenade[1] = 1;
        ChooseAIDestination(1);
        EXPECT_EQ(destinationX[1], c.column) << c.name;
        // Whatever the board, the bomb always gets rotation 3, the quick flag, and a next action
        // one tick away.
        EXPECT_EQ(destinationR[1], 3) << c.name;
        EXPECT_TRUE(moveQuick[1]) << c.name;
        EXPECT_EQ(timeAI[1], static_cast<int>(GameTickCount()) + 1) << c.name;
    }
}

TEST_F(Computer, TheOpeningBuildsTheCharactersShape)
{
    struct Case {
        const char* name;
        int shape[kGridAcross];
        int filledFrom[kGridAcross];  // each column filled from this row down
        int x, r;
    };
    const Case cases[] = {
        {"deep first column goes vertical", {8, 8, 8, 8, 8, 8}, {13, 13, 13, 13, 13, 13}, 0, 1},
        {"one row short, room on the right", {11, 11, 11, 11, 11, 11}, {13, 13, 13, 13, 13, 13}, 0, 0},
        {"last column, no room beside", {11, 11, 11, 11, 11, 11}, {12, 12, 12, 12, 12, 13}, 5, 3},
        {"one row short, no room beside", {11, 10, 11, 11, 11, 11}, {13, 11, 13, 13, 13, 13}, 0, 3},
        {"skips finished columns", {10, 10, 8, 8, 8, 8}, {11, 11, 13, 13, 13, 13}, 2, 1},
    };
    for (const Case& c : cases) {
        ResetBoards();
        control[1] = kAIControl;
        character[1].intelligence = 24;
        colorA[1] = 1;
        colorB[1] = 2;
        for (int x = 0; x < kGridAcross; x++) {
            character[1].openingShape[x] = static_cast<int16_t>(c.shape[x]);
            // Colours 3 and 4 alternate, so neighbouring columns never match, and neither matches
            // the pair's colours 1 and 2. No placement clears anything, and only the shape
            // decides.
            FillColumn(1, x, c.filledFrom[x], 3 + x % 2);
        }
        ChooseAIDestination(1);
        EXPECT_EQ(destinationX[1], c.x) << c.name;
        EXPECT_EQ(destinationR[1], c.r) << c.name;
    }
}

TEST_F(Computer, AfterTheFirstMinuteTheShapeNoLongerMatters)
{
    // The opening keeps the hurry it starts with; a calm search drops it.
    for (int x = 0; x < kGridAcross; x++)
        character[1].openingShape[x] = 8;
    // Exactly 3600 ticks in still counts as the opening: rotation 1 in column 0, in a hurry.
    startTime = static_cast<int>(GameTickCount()) - 3600;
    ChooseAIDestination(1);
    EXPECT_EQ(destinationX[1], 0);
    EXPECT_EQ(destinationR[1], 1);
    EXPECT_TRUE(moveQuick[1]);

    PastTheOpening();
    ChooseAIDestination(1);
    // One tick later the search runs calmly.
    EXPECT_FALSE(moveQuick[1]);
}

TEST_F(Computer, TheSearchNeverLetsCandyBLeaveTheBoard)
{
    PastTheOpening();
    character[1].intelligence = 24;
    // Repeated so that any placement the search picks on only some calls has a chance to show up.
    for (int trial = 0; trial < 200; trial++) {
        ChooseAIDestination(1);
        const int x = destinationX[1], r = destinationR[1];
        // Rotation 2 in column 0 and rotation 0 in column 5 would put candy B outside the six
        // columns.
        EXPECT_FALSE(x == 0 && r == 2);
        EXPECT_FALSE(x == 5 && r == 0);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 6);
    }
}

TEST_F(Computer, ASkilledCharacterFindsTheChain)
{
    ChainWithinReach();
    std::memcpy(tempGrid, grid[1], sizeof tempGrid);
    // The board as it stands clears nothing, so any step counted later comes from the pair.
    ASSERT_EQ(TestTemporaryGrid(), 0);

    const int chained = TestAIDestination(1, 1, 3);
    const int plain = TestAIDestination(1, 4, 3);
    // Column 4 upright touches nothing of colour 3, so it serves as the plain placement against
    // which the chain's extra worth is measured.
    EXPECT_GT(chained - plain, 4000);
    for (int trial = 0; trial < 10; trial++) {
        ChooseAIDestination(1);
        const int x = destinationX[1], r = destinationR[1];
        // Column 1 in any rotation but 2, or column 2 turned so candy B sits in column 1, puts
        // colour 3 beside the two in column 0. For example, x 1 with r 0 fills (1,11) and (2,11),
        // joining (0,11) and (0,12) in a group of four.
        EXPECT_TRUE((x == 1 && r != 2) || (x == 2 && r == 2)) << x << "," << r;
        // Every chain placement must score the same as the one measured above.
        EXPECT_EQ(TestAIDestination(1, x, r), chained);
    }
    EXPECT_FALSE(moveQuick[1]);
}

TEST_F(Computer, AWeakCharacterSeesOnlyAFewPlacements)
{
    ChainWithinReach();
    character[1].intelligence = 1;
    int missed = 0;
    for (int trial = 0; trial < 40; trial++) {
        ChooseAIDestination(1);
        // No placement right of column 2 reaches the chain, so each one counts as a miss.
        missed += destinationX[1] > 2;
    }
    // One placement in 24, drawn at random: mostly not one of the chain's.
    EXPECT_GT(missed, 10);
}

TEST_F(Computer, SingleClearsCountOnlyForTheWeakerCharacters)
{
    grid[1][4][12] = grid[1][4][11] = 1;
    colorA[1] = colorB[1] = 1;
    struct Case {
        int intelligence, bonus;
    };
    // The bonus holds up to intelligence 16 and is gone from 17 on.
    const Case cases[] = {{3, 500}, {16, 500}, {17, 0}, {24, 0}};
    for (const Case& c : cases) {
        character[1].intelligence = static_cast<int16_t>(c.intelligence);
        const int clearing = TestAIDestination(1, 4, 3);
        std::memcpy(tempGrid, grid[1], sizeof tempGrid);
        // With the two candies already there removed, the board matches the one left after the
        // pair clears them. The difference in score is the bonus alone.
        tempGrid[4][12] = tempGrid[4][11] = 0;
        const int emptied = ScoreTemporaryGrid();
        EXPECT_EQ(clearing - emptied, c.bonus) << c.intelligence;
    }
}

// A board on which one candy of colour 6 dropped into column 3 sets off nine
// clearing steps, past where ten to the ninth fits in 32 bits.
const char* const kNineStepBoard[kGridDown] = {
    "000000", "000000", "030003", "010063", "153016", "466012", "162514",
    "255262", "625345", "562241", "514346", "512355", "622456",
};

TEST_F(Computer, LongChainsAreWorthTheMostNoMatterHowLong)
{
    for (int y = 0; y < kGridDown; y++) {
        for (int x = 0; x < kGridAcross; x++)
            grid[1][x][y] = static_cast<signed char>(kNineStepBoard[y][x] - '0');
    }
    std::memcpy(tempGrid, grid[1], sizeof tempGrid);
    ASSERT_EQ(TestTemporaryGrid(), 0);
    std::memcpy(tempGrid, grid[1], sizeof tempGrid);
    // Row 5 of column 3 is where the dropped candy comes to rest on this board.
    tempGrid[3][5] = 6;
    ASSERT_EQ(TestTemporaryGrid(), 9);

    EXPECT_EQ(BestColor(1, 3, 5), 6);

    // Colour 7 is nowhere else, so candy B only rides along.
    PastTheOpening();
    colorA[1] = 6;
    colorB[1] = 7;
    // The score stops at INT32_MAX instead of wrapping past it.
    EXPECT_EQ(TestAIDestination(1, 3, 3), INT32_MAX);
    ChooseAIDestination(1);
    // Whatever the search settles on, it also scores the cap.
    EXPECT_EQ(TestAIDestination(1, destinationX[1], destinationR[1]), INT32_MAX);
}

TEST_F(Computer, TheScratchBoardClearsInStepsAndSettlesInOrder)
{
    std::memset(tempGrid, 0, sizeof tempGrid);
    // Five greens with garbage beside them; three reds and a fourth on a green
    // above them; a blue on one red.
    tempGrid[0][12] = tempGrid[1][12] = tempGrid[2][12] = tempGrid[3][12] = 2;
    tempGrid[3][11] = 2;
    tempGrid[4][12] = kGray;
    tempGrid[0][11] = tempGrid[1][11] = tempGrid[2][11] = 1;
    tempGrid[3][10] = 1;
    tempGrid[1][10] = 3;
    // Two steps: the five of colour 2 clear together with the garbage touching them. The colour 1
    // candies then fall into row 12 of columns 0 to 3 and clear as four.
    EXPECT_EQ(TestTemporaryGrid(), 2);
    EXPECT_EQ(tempGrid[4][12], kEmpty);
    // The colour 3 candy falls after the colour 1 candy under it, so it ends up on the floor, not
    // on a cell that then clears.
    EXPECT_EQ(tempGrid[1][12], 3);
    int left = 0;
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++)
            left += tempGrid[x][y] != kEmpty;
    }
    EXPECT_EQ(left, 1);
}

TEST_F(Computer, TheBoardIsWeighedByItsOpenCellsAndNeighbours)
{
    const int empty = EmptyBoardValue();
    EXPECT_EQ(empty, 400 + 350 + 350 + 200 + 120 + 60 + 20 + 5 + 600 + 500 + 300 + 150 + 100 + 50 + 20 + 9999 + 800 +
                         200 + 100 + 50 + 40 + 20 + 9999 + 800 + 200 + 100 + 50 + 40 + 20 + 9999 + 500 + 300 +
                         150 + 100 + 50 + 20 + 400 + 350 + 350 + 200 + 120 + 60 + 20 + 5);

    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> cells;  // x, y, value
        int change;
    };
    const Case cases[] = {
        {"garbage in the top middle", {{2, 0, kGray}}, -2 * 9999},
        {"a stacked pair", {{0, 12, 1}, {0, 11, 1}}, 2 * 50},
        {"side by side", {{1, 12, 1}, {2, 12, 1}}, 2 * 40},
        {"diagonal and two apart", {{1, 12, 1}, {2, 11, 1}, {2, 10, 5}, {1, 10, 1}}, 20 + 10 + 10 + 20 + 10 + 10},
        // Walled in on both sides with something four rows up: a quarter.
        {"closed candy", {{0, 12, 2}, {1, 12, 1}, {2, 12, 2}, {1, 11, 1}, {1, 8, 3}}, 50 / 4 + 50},
    };
    for (const Case& c : cases) {
        std::memset(tempGrid, 0, sizeof tempGrid);
        for (const auto& cell : c.cells)
            tempGrid[cell[0]][cell[1]] = static_cast<signed char>(cell[2]);
        // In the closed case, 50 / 4 is 12 in integer arithmetic, so the expected change is 62.
        EXPECT_EQ(ScoreTemporaryGrid() - empty, c.change) << c.name;
    }
}

TEST_F(Computer, MagicTakesTheBestColourAndTiesGoLow)
{
    // On an empty board no colour scores better, and the tie goes to the lowest, 1.
    EXPECT_EQ(BestColor(1, 3, 12), 1);

    grid[1][0][12] = grid[1][1][12] = grid[1][2][12] = 4;
    EXPECT_EQ(BestColor(1, 3, 12), 4);

    // Two equal groups of three: the lower colour wins the tie.
    ResetBoards();
    grid[1][0][12] = grid[1][0][11] = grid[1][0][10] = 6;
    grid[1][2][12] = grid[1][2][11] = grid[1][2][10] = 5;
    // Placing at column 1 joins three of colour 6 on the left or three of colour 5 on the right,
    // four either way, and the lower colour 5 wins. Once 5 becomes 7, colour 6 is the lower one.
    EXPECT_EQ(BestColor(1, 1, 12), 5);
    grid[1][2][12] = grid[1][2][11] = grid[1][2][10] = 7;
    EXPECT_EQ(BestColor(1, 1, 12), 6);
}

TEST_F(Computer, AMagicPairTakesItsBestColourWhenPlaced)
{
    grid[0][0][12] = grid[0][1][12] = grid[0][2][12] = 4;
    PutPair(0, 3, 12, 3, 1, 2);
    magic[0] = 1;
    PlaceBlobs(0);
    // The candy in row 12 takes colour 4, which completes the run of three in that row. The candy
    // above it keeps 2.
    EXPECT_EQ(grid[0][3][12], 4);
    EXPECT_EQ(grid[0][3][11], 2);
}

TEST_F(Computer, SteeringTurnsOrShiftsAndDropsOnlyInPlace)
{
    PutPair(1, 2, 3, 3);
    control[1] = kAIControl;
    destinationX[1] = 5;
    destinationR[1] = 1;
    moveQuick[1] = 0;
    timeAI[1] = static_cast<int>(GameTickCount());
    int steps = 0;
    while ((blobX[1] != 5 || blobR[1] != 1) && steps < 200) {
        const int before = timeAI[1];
        AIControl(1);
        if (timeAI[1] != before) {
            // With moveQuick off, each turn or shift waits aiMoveTicks, set to 4 in SetUp.
            EXPECT_EQ(timeAI[1] - before, 4);
            steps++;
        }
        if (blobX[1] != 5 || blobR[1] != 1) {
            EXPECT_FALSE(dropping[1]) << "dropped before reaching its place";
        }
        Advance(1);
        // blobY is held at row 3, so the pair never lands while it is being steered.
        blobY[1] = 3;
    }
    EXPECT_EQ(blobX[1], 5);
    EXPECT_EQ(blobR[1], 1);

    character[1].intelligence = 100;
    Advance(4);
    AIControl(1);
    // Once in place, with intelligence raised to 100 and four ticks advanced, the computer drops
    // the pair.
    EXPECT_TRUE(dropping[1]);
}

TEST_F(Computer, MoodsCompareTheTwoBoards)
{
    struct Case {
        const char* name;
        int own, other;  // candies, filled from the bottom row up
        int role;
        int mood;
    };
    const Case cases[] = {
        {"even", 20, 15, kFalling, kEmotionCalm},
        {"eleven behind", 20, 31, kFalling, kEmotionCalm},
        {"twelve ahead", 24, 12, kFalling, kEmotionWorried},
        {"twelve behind", 12, 24, kFalling, kEmotionSmug},
        {"crowded to the top", 66, 66, kFalling, kEmotionPanic},
        {"many but nothing high", 54, 54, kFalling, kEmotionCalm},
        {"crowded but low", 48, 48, kFalling, kEmotionCalm},
        {"alone with twelve", 12, 0, kFalling, kEmotionWorried},
        {"losing", 0, 30, kLosing, kEmotionPanic},
        {"winning", 30, 0, kWinning, kEmotionSmug},
    };
    for (const Case& c : cases) {
        ResetBoards();
        for (int i = 0; i < c.own; i++)
            grid[1][i % 6][12 - i / 6] = 1;
        for (int i = 0; i < c.other; i++)
            grid[0][i % 6][12 - i / 6] = 2;
        role[1] = static_cast<signed char>(c.role);
        EXPECT_EQ(DetermineEmotion(1), c.mood) << c.name;
    }
}

TEST_F(Computer, AWorriedComputerHurries)
{
    PastTheOpening();
    // Past the opening, only the mood decides the hurry: worried sets moveQuick and smug clears
    // it.
    emotions[1] = kEmotionWorried;
    ChooseAIDestination(1);
    EXPECT_TRUE(moveQuick[1]);
    emotions[1] = kEmotionSmug;
    ChooseAIDestination(1);
    EXPECT_FALSE(moveQuick[1]);
}

TEST_F(Computer, RetrievalSetsTheMoodAndTheTarget)
{
    role[1] = kRetrieveBlobs;
    grid[1][0][12] = 1;
    destinationX[1] = -1;
    RetrieveBlobs(1);
    EXPECT_EQ(role[1], kFalling);
    EXPECT_EQ(emotions[1], kEmotionCalm);
    EXPECT_GE(destinationX[1], 0);
    // After retrieval the next action comes one tick later, the same delay the bomb test expects.
    EXPECT_EQ(timeAI[1], static_cast<int>(GameTickCount()) + 1);
}

}  // namespace
