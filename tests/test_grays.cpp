// Garbage between the boards: cancelling, when it becomes due, how it is laid
// out over the columns, how it falls and lands, and its blink.
#include "rulesfixture.h"

namespace {

// Fixture for garbage rules; each test writes the global board state directly, then calls one rule
// function and reads the globals back.
class Grays : public RulesTest {
protected:
    // Sums one player's laid-out garbage over every column, so a test can compare it with the
    // count that was due.
    static int LaidOut(int player)
    {
        int total = 0;
        for (int x = 0; x < kGridAcross; x++)
            total += grays[player][x];
        return total;
    }

    static void Due(int player, int count)
    {
        // Makes a count both waiting and due at once, so SetupGrays finds garbage already due
        // without HandlePlayers running first.
        unallocatedGrays[player] = lockGrays[player] = count;
    }
};

TEST_F(Grays, AClearCancelsWhatWaitsForTheSenderFirst)
{
    struct Case {
        const char* name;
        int senderWaiting, senderDue, count;
        int senderWaitingAfter, senderDueAfter, targetWaitingAfter;
    };
    // Worked case: a sender with 10 waiting and 4 due clears 3, which leaves 7 waiting and 1 due
    // and sends nothing; with only 3 waiting, a clear of 5 cancels those 3 and sends the remaining
    // 2.
    const Case cases[] = {
        {"nothing waiting", 0, 0, 5, 0, 0, 5},
        {"only cancels", 10, 4, 3, 7, 1, 0},
        {"due never below zero", 10, 2, 3, 7, 0, 0},
        {"exactly what waits sends nothing", 5, 5, 5, 0, 0, 0},
        {"the rest crosses over", 3, 3, 5, 0, 0, 2},
        // The tutorial's scripted garbage leaves the count below zero; a clear resets it.
        {"negative count after the tutorial", -4, 0, 0, 0, 0, 4},
    };
    for (const Case& c : cases) {
        // Reset before each case so graysSent and player 1's count from the previous case do not
        // add up.
        ResetBoards();
        unallocatedGrays[0] = c.senderWaiting;
        lockGrays[0] = c.senderDue;
        // The first argument is the receiving board; the expected values show that player 0's own
        // waiting count is cancelled before anything reaches player 1.
        CalculateGrays(1, c.count);
        EXPECT_EQ(unallocatedGrays[0], c.senderWaitingAfter) << c.name;
        EXPECT_EQ(lockGrays[0], c.senderDueAfter) << c.name;
        EXPECT_EQ(unallocatedGrays[1], c.targetWaitingAfter) << c.name;
        EXPECT_EQ(graysSent[0], c.targetWaitingAfter) << c.name;
    }
}

TEST_F(Grays, WaitingGarbageBecomesDueWhenTheOtherBoardTakesItsPair)
{
    unallocatedGrays[1] = 9;
    role[0] = kWaitForRetrieval;
    // One pass moves player 0 on to falling and turns player 1's 9 waiting into 9 due, while
    // player 0's due count stays zero.
    HandlePlayers();
    EXPECT_EQ(role[0], kFalling);
    EXPECT_EQ(lockGrays[1], 9);
    EXPECT_EQ(lockGrays[0], 0);
}

TEST_F(Grays, SevenDueOnAnEmptyBoardMakeARowAndOne)
{
    Due(0, 7);
    // On a six-column board, seven due make one full row plus one more, so exactly one column gets
    // two; every starting height lies between -35 and 0.
    SetupGrays(0);
    EXPECT_EQ(LaidOut(0), 7);
    int twos = 0;
    for (int x = 0; x < kGridAcross; x++) {
        EXPECT_GE(grays[0][x], 1) << x;
        twos += grays[0][x] == 2;
        EXPECT_LE(grayAir[0][x], 0);
        EXPECT_GT(grayAir[0][x], -36);
    }
    EXPECT_EQ(twos, 1);
    EXPECT_EQ(lockGrays[0], 0);
    EXPECT_EQ(unallocatedGrays[0], 0);
}

TEST_F(Grays, TheRemainderGoesToDistinctColumnsWithRoomForTwo)
{
    struct Case {
        const char* name;
        int due;
        int freeCells[kGridAcross];  // empty cells above each column's stack
        int expected[kGridAcross];   // -1: 0 or 1, as the random columns fall
        int left;                    // still due afterwards
    };
    // In the third case only columns 1 and 4 have at least two free cells, so each takes one and 3
    // of the 5 stay due; with one free cell everywhere nothing is laid out.
    const Case cases[] = {
        {"five on an empty board", 5, {13, 13, 13, 13, 13, 13}, {-1, -1, -1, -1, -1, -1}, 0},
        {"one free cell everywhere", 5, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, 5},
        {"only two columns open", 5, {1, 2, 1, 0, 5, 1}, {0, 1, 0, 0, 1, 0}, 3},
    };
    for (const Case& c : cases) {
        ResetBoards();
        for (int x = 0; x < kGridAcross; x++)
            FillColumn(0, x, c.freeCells[x], 3);
        Due(0, c.due);
        SetupGrays(0);
        EXPECT_EQ(lockGrays[0], c.left) << c.name;
        EXPECT_EQ(unallocatedGrays[0], c.left) << c.name;
        EXPECT_EQ(LaidOut(0), c.due - c.left) << c.name;
        for (int x = 0; x < kGridAcross; x++) {
            // A value of -1 marks a column left to the random choice, so it is only checked to
            // hold at most one.
            if (c.expected[x] >= 0)
                EXPECT_EQ(grays[0][x], c.expected[x]) << c.name << " column " << x;
            else
                EXPECT_LE(grays[0][x], 1) << c.name << " column " << x;
        }
    }
}

TEST_F(Grays, WholeRowsThenTheRestSkipFullAndNarrowColumns)
{
    FillColumn(0, 0, 1, 3);  // one free cell
    FillColumn(0, 1, 0, 3);  // full to row 0
    Due(0, 7);
    // Seven due: the row puts one in column 0 and one in each of columns 2 to 5, skipping full
    // column 1; the remaining 2 go to two of columns 2 to 5.
    SetupGrays(0);
    EXPECT_EQ(grays[0][0], 1);
    EXPECT_EQ(grays[0][1], 0);
    int twos = 0;
    for (int x = 2; x < kGridAcross; x++) {
        EXPECT_GE(grays[0][x], 1);
        EXPECT_LE(grays[0][x], 2);
        twos += grays[0][x] == 2;
    }
    EXPECT_EQ(twos, 2);
}

TEST_F(Grays, LayingOutOnlyOncePerDrop)
{
    Due(0, 4);
    role[0] = kDropGrays;
    // A board already dropping garbage lays out nothing, and its 4 due stay due.
    SetupGrays(0);
    EXPECT_EQ(LaidOut(0), 0);
    EXPECT_EQ(lockGrays[0], 4);
}

TEST_F(Grays, AStackFallsSteadilyThenFasterAndLands)
{
    grays[0][3] = 2;
    grayAir[0][3] = -35;
    role[0] = kDropGrays;
    // The fall is timed from the current tick.
    blobTime[0] = static_cast<int>(GameTickCount());

    std::vector<int> heights;
    // The cap of 100 frames stops the loop if the stack never lands.
    while (grays[0][3] > 0 && heights.size() < 100) {
        DropGrays(0);
        heights.push_back(grayAir[0][3]);
        Advance(1);
    }
    // From -35 the stack moves 4 per frame up to 9, then by growing steps of 5, 5, 5, 6, 6, 7.
    const std::vector<int> start = {-31, -27, -23, -19, -15, -11, -7, -3, 1, 5, 9, 14, 19, 24, 30, 36, 43};
    ASSERT_GE(heights.size(), start.size());
    EXPECT_EQ(std::vector<int>(heights.begin(), heights.begin() + start.size()), start);

    EXPECT_EQ(grid[0][3][12], kGray);
    EXPECT_EQ(grid[0][3][11], kGray);
    EXPECT_EQ(grid[0][3][10], kEmpty);
    EXPECT_EQ(splat[0][3], 13);
    EXPECT_TRUE(BusyDroppingGrays(0));
    EXPECT_EQ(role[0], kDropGrays);

    // The landing bounce runs 21 frames before the board asks for its next pair.
    int frames = 0;
    // Cap of 50 frames in case the role never changes.
    while (role[0] == kDropGrays && frames < 50) {
        DropGrays(0);
        Advance(1);
        frames++;
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(rowBounce[0][3], -1);
    EXPECT_EQ(role[0], kWaitForRetrieval);
}

TEST_F(Grays, FallingAndLandingGarbageSoundOnTheBoardsSide)
{
    // A board clearing with nothing due makes no garbage sound.
    role[0] = kZapBlobs;
    ZapBlobs(0);
    EXPECT_TRUE(Listen().left.empty());

    Due(1, 3);
    role[1] = kZapBlobs;
    ZapBlobs(1);
    // Player 1's falling garbage sounds on the right; the landing below sounds on the left for
    // player 0, with steps recording 1 and 0.
    Heard heard = Listen();
    EXPECT_EQ(heard.right, std::vector<int>{kSoundGrayFall});
    EXPECT_EQ(heard.steps, std::vector<int>{1});

    grays[0][4] = 2;
    PlaceGrayRow(0, 4);
    heard = Listen();
    EXPECT_EQ(heard.left, std::vector<int>{kSoundGrayLand});
    EXPECT_EQ(heard.steps, std::vector<int>{0});
}

TEST_F(Grays, NoGarbageMeansOneStep)
{
    role[0] = kDropGrays;
    DropGrays(0);
    EXPECT_EQ(role[0], kWaitForRetrieval);
}

TEST_F(Grays, GarbageLandsOnTheStackAndEndsTheRoundWhenTheThirdColumnFills)
{
    // Three free cells leave rows 2 and 1 for the two grays, so the stack reaches row 1 and the
    // next retrieval ends the round.
    FillColumn(0, 2, 3, 4);
    grays[0][2] = 2;
    grayAir[0][2] = 0;
    PlaceGrayRow(0, 2);
    EXPECT_EQ(grid[0][2][2], kGray);
    EXPECT_EQ(grid[0][2][1], kGray);
    EXPECT_EQ(splat[0][2], 3);
    EXPECT_EQ(rowBounce[0][2], 0);

    control[1] = kAIControl;
    role[0] = kRetrieveBlobs;
    RetrieveBlobs(0);
    EXPECT_EQ(role[0], kLosing);
}

TEST_F(Grays, RestingGarbageBlinksInStepsThenRests)
{
    grid[0][0][12] = kGray;
    std::vector<int> stages;
    std::vector<uint32_t> times;
    // 131 ticks cover one full blink and the start of the next.
    for (int tick = 0; tick <= 130; tick++) {
        const int before = blinkStage[0];
        BlinkGrays(0);
        if (blinkStage[0] != before) {
            stages.push_back(blinkStage[0]);
            times.push_back(GameTickCount());
        }
        Advance(1);
    }
    const uint32_t start = times[0];
    // Five stages two ticks apart, then a rest of 120 ticks before stage 1 comes back.
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(times, (std::vector<uint32_t>{start, start + 2, start + 4, start + 6, start + 8, start + 10,
                                            start + 130}));
}

TEST_F(Grays, TheBoardsBlinkOutOfStep)
{
    InitGrays();
    EXPECT_EQ(blinkTime[1] - blinkTime[0], 60);
}

}  // namespace
