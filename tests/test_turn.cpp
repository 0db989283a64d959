// Each board's state machine, driven pass by pass on boards set up cell by cell.
#include "rulesfixture.h"

namespace {

// Drives the shared boards through the fixture's Run, so each tick advances the real game loop
// rather than a single board in isolation.
class Turn : public RulesTest {
protected:
    // Passes until the role leaves `from`; returns how many ticks that took.
    static int TicksUntilRoleLeaves(int player, int from, int limit = 200)
    {
        // Counting starts at 1, so a result of 1 means the role changed on the very first tick;
        // staying in `from` for all `limit` ticks gives -1, which the callers' exact-count checks
        // then reject.
        for (int ticks = 1; ticks <= limit; ticks++) {
            Run(1);
            if (role[player] != from)
                return ticks;
        }
        return -1;
    }
};

TEST_F(Turn, LandingStartsTheGracePeriodWithTheLandingSound)
{
    PutPair(0, 2, 12, 3);
    // The pair is already resting, so the first pass lands it at once: blobTime becomes the
    // current tick and only the left side hears the landing, at pitch step 0.
    Run(1);
    EXPECT_EQ(role[0], kJiggleBlobs);
    EXPECT_EQ(static_cast<uint32_t>(blobTime[0]), GameTickCount());
    const Heard heard = Listen();
    EXPECT_EQ(heard.left, std::vector<int>{kSoundLand});
    EXPECT_TRUE(heard.right.empty());
    EXPECT_EQ(heard.steps, std::vector<int>{0});
}

TEST_F(Turn, TheRightBoardLandsOnTheRightAPitchStepHigher)
{
    PutPair(1, 2, 12, 3);
    // This is the same landing as the test above, on board 1 instead, so only the side and the
    // pitch step differ.
    Run(1);
    EXPECT_EQ(role[1], kJiggleBlobs);
    const Heard heard = Listen();
    EXPECT_EQ(heard.right, std::vector<int>{kSoundLand});
    EXPECT_TRUE(heard.left.empty());
    EXPECT_EQ(heard.steps, std::vector<int>{1});
}

TEST_F(Turn, GracePeriodsLastTheirTicksWithTheirShadows)
{
    struct Case {
        const char* name;
        int role;
        int ticks;
        std::vector<int> shadows;
    };
    // The durations and shadow sequences are exact: 28 ticks gives 14 even-tick samples and 16
    // ticks gives 8, and each sequence ends at 0 on the last sample before placing.
    const Case cases[] = {
        {"normal landing", kJiggleBlobs, 28, {6, 6, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0}},
        {"landing while dropping", kFastJiggleBlobs, 16, {6, 5, 5, 4, 3, 2, 1, 0}},
        {"locked by kicks", kLockdownBlobs, 16, {6, 5, 5, 4, 3, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        ResetBoards();
        PutPair(0, 2, 12, 3);
        // The role is forced after PutPair so each case starts its own grace period from the same
        // resting pair.
        role[0] = static_cast<signed char>(c.role);
        // The landing tick is captured before the first pass, so the elapsed count includes every
        // tick the role lasted.
        const uint32_t landed = GameTickCount();
        std::vector<int> shadows;
        // This is a single pass that does not advance the tick, so the loop below samples elapsed
        // 0 first.
        HandlePlayers();
        while (role[0] == c.role) {
            // The shadow is sampled only on even elapsed ticks, before the next Run, so each value
            // is read at the start of its two-tick step.
            if ((GameTickCount() - landed) % 2 == 0)
                shadows.push_back(shadowDepth[0]);
            Run(1);
        }
        EXPECT_EQ(role[0], kPlaceBlobs) << c.name;
        EXPECT_EQ(GameTickCount() - landed, static_cast<uint32_t>(c.ticks)) << c.name;
        EXPECT_EQ(shadows, c.shadows) << c.name;
    }
}

TEST_F(Turn, HeldDropFallsEveryTickAndGetsTheShortGracePeriod)
{
    PutPair(0, 2, 8, 3);
    // Setting blobTime ten ticks ahead holds back the normal fall, so any movement in the next
    // nine ticks can only come from the held drop.
    blobTime[0] = static_cast<int>(GameTickCount()) + 10;
    Press(SDLK_DOWN);
    Run(1);
    EXPECT_EQ(dropping[0], 1);
    // Rows 8 to 12 are eight half rows, one per tick once the drop is held.
    // The pass after the last half row finds the pair landed.
    EXPECT_EQ(TicksUntilRoleLeaves(0, kFalling), 9);
    EXPECT_EQ(role[0], kFastJiggleBlobs);
    EXPECT_EQ(blobY[0], 12);
    Listen();

    // Releasing the key clears `dropping` on the next pass, but a pair already in its short grace
    // period keeps that role.
    Press(SDLK_DOWN, false);
    Run(1);
    EXPECT_EQ(dropping[0], 0);
    EXPECT_EQ(role[0], kFastJiggleBlobs);
}

TEST_F(Turn, NormalFallPacesBySpeed)
{
    PutPair(0, 2, 10, 3);
    speed[0] = 20;
    character[0].speed = 20;
    // A blobTime one tick ahead makes the first half-row step fall on the first Run. The next step
    // then waits the full speed of 20 ticks: 1 + 20 = 21 Runs to reach row 11.
    blobTime[0] = static_cast<int>(GameTickCount()) + 1;
    Run(1);
    EXPECT_EQ(halfway[0], 1);
    Run(19);
    EXPECT_EQ(halfway[0], 1);
    EXPECT_EQ(blobY[0], 10);
    Run(1);
    EXPECT_EQ(halfway[0], 0);
    EXPECT_EQ(blobY[0], 11);
}

TEST_F(Turn, MovedOverAGapThePairFallsAgainAndLandsAfresh)
{
    // The candy under column 2 lets the pair land at row 11, and column 3 stays empty so moving
    // right leaves it unsupported.
    grid[0][2][12] = 5;
    PutPair(0, 2, 11, 3);
    Run(1);
    ASSERT_EQ(role[0], kJiggleBlobs);
    // This takes the first landing sound out, so the next Listen hears only the move.
    Listen();
    // Ten ticks is still inside the 28-tick normal grace period measured above, so the pair is
    // still jiggling when it moves.
    Run(10);

    Press(SDLK_RIGHT);
    Run(1);
    Press(SDLK_RIGHT, false);
    EXPECT_EQ(Listen().left, std::vector<int>{kSoundMove});
    EXPECT_EQ(blobX[0], 3);
    EXPECT_EQ(role[0], kFalling);

    const int ticks = TicksUntilRoleLeaves(0, kFalling);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(role[0], kJiggleBlobs);
    EXPECT_EQ(blobY[0], 12);
    // A fresh landing resets blobTime to the tick it lands on, rather than keeping the first
    // landing's tick.
    EXPECT_EQ(static_cast<uint32_t>(blobTime[0]), GameTickCount());
    EXPECT_EQ(Listen().left, std::vector<int>{kSoundLand});
}

TEST_F(Turn, LockedPairStaysLockedThoughItCouldFall)
{
    PutPair(0, 2, 12, 0);
    role[0] = kJiggleBlobs;
    // With this spin and the UP press, the pair cannot turn in place at row 12 and ends up pushed
    // to row 11 in lockdown.
    blobSpin[0] = 3;
    Press(SDLK_UP);
    Run(1);
    EXPECT_EQ(blobY[0], 11);
    EXPECT_EQ(role[0], kLockdownBlobs);
    Press(SDLK_UP, false);
    // Lockdown keeps its 16 ticks even with open space below, and the pair never drops back to row
    // 12.
    EXPECT_EQ(TicksUntilRoleLeaves(0, kLockdownBlobs), 16);
    EXPECT_EQ(blobY[0], 11);
}

TEST_F(Turn, PlacingWritesThePairAndClearsTheGlow)
{
    grid[0][4][12] = 3;
    glow[0][4][12] = 1;
    // With rotation 3 the second colour sits one row above the first, which is why 1 lands at row
    // 12 and 2 at row 11.
    PutPair(0, 2, 12, 3, 1, 2);
    // Placing must clear the suction left in a cell it writes, and the glow of any other cell on
    // the board.
    suction[0][2][11] = 5;
    role[0] = kPlaceBlobs;
    PlaceBlobs(0);
    EXPECT_EQ(grid[0][2][12], 1);
    EXPECT_EQ(grid[0][2][11], 2);
    EXPECT_EQ(suction[0][2][11], 0);
    EXPECT_EQ(glow[0][4][12], 0);
    EXPECT_EQ(role[0], kDropBlobs);
    EXPECT_EQ(halfway[0], 0);
    EXPECT_EQ(potentialCombo[0].column, 2);
    EXPECT_EQ(potentialCombo[0].rotation, 3);
}

TEST_F(Turn, CandyAboveTheBoardIsLost)
{
    FillColumn(0, 2, 1, 4);
    // The column is full up to row 1, so the pair's first colour takes row 0 and the second would
    // sit above the board.
    PutPair(0, 2, 0, 3, 6, 7);
    PlaceBlobs(0);
    EXPECT_EQ(grid[0][2][0], 6);
    // Colour 7 is searched over every cell to show the lost candy was not written anywhere else.
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++)
            EXPECT_NE(grid[0][x][y], 7);
    }
}

TEST_F(Turn, MagicCandyCyclesThroughAllSevenColoursEveryOtherTick)
{
    PutPair(0, 2, 5, 3, 6, 2);
    magic[0] = 1;
    // Starting animTime at the current match tick makes the cycle begin with colour 7 and change
    // every two ticks: 7,7,1,1,…,6,6,7,7 over 16 steps.
    animTime[0] = static_cast<int>(MatchTick());
    std::vector<int> colours;
    for (int tick = 0; tick < 16; tick++) {
        StepPairAnimation(0, 0);
        colours.push_back(colorA[0]);
        Advance(1);
    }
    EXPECT_EQ(colours, (std::vector<int>{7, 7, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}));
    magic[0] = 0;
    // Once magic is cleared, further ticks leave the colour where the cycle stopped.
    Advance(2);
    StepPairAnimation(0, 0);
    EXPECT_EQ(colorA[0], 7);
}

TEST_F(Turn, BombOnACandyTakesItsWholeColour)
{
    // The level feeds into the score, here 3 candies of colour 1 times 300.
    level = 3;
    grid[0][2][12] = 1;  // under the bomb
    grid[0][5][12] = 1;
    grid[0][0][4] = 1;
    grid[0][4][9] = kGray;   // beside no red candy
    grid[0][5][11] = kGray;  // above a red candy
    grid[0][1][12] = 2;
    grid[0][3][11] = 2;  // scorched, not blasted
    PutPair(0, 2, 11, 3, kGrenadeBottom, kGrenadeTop);
    grenade[0] = 1;
    PlaceBlobs(0);

    EXPECT_EQ(role[0], kKillBlobs);
    EXPECT_EQ(score[0], 3 * 300);
    // Every candy of the bombed colour dies wherever it is on the board, each with its own
    // negative death value; garbage next to one of them is marked with suction 1 and a death
    // value.
    EXPECT_EQ(suction[0][2][12], kDying);
    EXPECT_EQ(death[0][2][12], -1);
    EXPECT_EQ(suction[0][5][12], kDying);
    EXPECT_EQ(death[0][5][12], -4);
    EXPECT_EQ(death[0][0][4], -9);
    EXPECT_EQ(suction[0][5][11], 1);
    EXPECT_EQ(death[0][5][11], -6);
    EXPECT_EQ(suction[0][4][9], 0);
    EXPECT_EQ(suction[0][1][12], 0);
    // The bomb's own cell is left empty rather than holding either half of the pair.
    EXPECT_EQ(grid[0][2][11], kEmpty);
    EXPECT_EQ(charred[0][3][11], static_cast<signed char>(0xFB));
    EXPECT_EQ(charred[0][1][12], static_cast<signed char>(0xFC));
    EXPECT_EQ(charred[0][2][12], 0);
    EXPECT_EQ(grenadeFrame[0], 0);
    // The blast box is 72 pixels each way, 36 on each side of its centre: 24 to 96 across and
    // 24*11 - 36 to 24*11 + 36 down.
    EXPECT_EQ(grenadeRect[0].top, 24 * 11 - 36);
    EXPECT_EQ(grenadeRect[0].left, 24);
    EXPECT_EQ(grenadeRect[0].bottom, 24 * 11 + 36);
    EXPECT_EQ(grenadeRect[0].right, 96);
    EXPECT_EQ(Listen().left, std::vector<int>{kSoundBlast});
}

TEST_F(Turn, BombOnTheFloorOrOnGarbageBlastsItsSquare)
{
    struct Case {
        const char* name;
        bool onGarbage;
    };
    // Each case starts from reset boards, so the garbage cell from one case cannot affect the
    // other.
    for (const Case c : {Case{"floor", false}, Case{"garbage", true}}) {
        ResetBoards();
        level = 13;
        // On garbage the bomb rests one row higher, at row 11, on top of the grey cell at row 12.
        const int y = c.onGarbage ? 11 : 12;
        if (c.onGarbage)
            grid[0][3][12] = kGray;
        grid[0][2][y] = 4;
        grid[0][4][y] = 5;
        grid[0][4][y - 1] = kGray;
        grid[0][5][y] = 4;  // outside the square
        grid[0][1][y] = 4;  // outside the square
        PutPair(0, 3, y, 3, kGrenadeBottom, kGrenadeTop);
        grenade[0] = 1;
        PlaceBlobs(0);
        // Only the two candies next to the bomb in its row count: columns 1 and 5 lie outside the
        // square and score nothing.
        EXPECT_EQ(score[0], 2 * 100) << c.name;
        EXPECT_EQ(suction[0][2][y], kDying) << c.name;
        EXPECT_EQ(suction[0][4][y], kDying) << c.name;
        EXPECT_EQ(suction[0][4][y - 1], 1) << c.name;
        EXPECT_EQ(suction[0][5][y], 0) << c.name;
        EXPECT_EQ(suction[0][1][y], 0) << c.name;
        EXPECT_EQ(suction[0][3][12], c.onGarbage ? 1 : 0) << c.name;
        // This empties the sounds between cases.
        Listen();
    }
}

TEST_F(Turn, LooseCandiesSettleHalfARowPerTickAndSquash)
{
    grid[0][0][10] = 3;
    grid[0][1][12] = 2;
    role[0] = kDropBlobs;
    // blobTime one tick ahead makes the first settling step fall on the first Run.
    blobTime[0] = static_cast<int>(GameTickCount()) + 1;

    // Each tick moves a loose candy half a row: halfway on tick 1, row 11 on tick 2, row 12 on
    // tick 4.
    Run(1);
    EXPECT_EQ(halfway[0], 1);
    EXPECT_EQ(grid[0][0][10], 3);
    Run(1);
    EXPECT_EQ(grid[0][0][10], kEmpty);
    EXPECT_EQ(grid[0][0][11], 3);
    EXPECT_EQ(suction[0][0][11], 0);
    Run(2);
    EXPECT_EQ(grid[0][0][12], 3);
    EXPECT_EQ(suction[0][0][12], kSquashFirst);
    // The squash runs kSquashFirst through kSquashFirst+8, one step every 2 ticks, and the board
    // stays in kDropBlobs the whole time.
    for (int step = 1; step <= 8; step++) {
        Run(2);
        EXPECT_EQ(suction[0][0][12], kSquashFirst + step);
        EXPECT_EQ(role[0], kDropBlobs);
    }
    Run(1);
    EXPECT_EQ(role[0], kDropBlobs);
    // Two more ticks after the squash end it, clearing suction and handing over to kZapBlobs.
    Run(1);
    EXPECT_EQ(role[0], kZapBlobs);
    EXPECT_EQ(suction[0][0][12], 0);
}

TEST_F(Turn, EveryPlacementSettlesThroughOneFullStep)
{
    PutPair(0, 2, 12, 3, 4, 4);
    PlaceBlobs(0);
    ASSERT_EQ(role[0], kDropBlobs);
    // With nothing left to fall, the board still spends two ticks (one full row) in kDropBlobs
    // before it scans.
    Run(1);
    EXPECT_EQ(role[0], kDropBlobs);
    Run(1);
    EXPECT_EQ(role[0], kZapBlobs);
    // The two same-coloured halves join vertically once the board reaches kZapBlobs.
    EXPECT_EQ(suction[0][2][12], kJoinUp);
    EXPECT_EQ(suction[0][2][11], kJoinDown);
}

TEST_F(Turn, LateBoardCatchesUpOneHalfRowPerPass)
{
    grid[0][3][8] = 6;
    role[0] = kDropBlobs;
    // blobTime ten ticks in the past makes the board late. Each pass moves it one tick on and the
    // candy half a row: 4 passes give 2 rows and blobTime now-6.
    blobTime[0] = static_cast<int>(GameTickCount()) - 10;
    // These passes do not advance the tick, so only blobTime catches up.
    for (int pass = 0; pass < 4; pass++)
        HandlePlayers();
    EXPECT_EQ(grid[0][3][10], 6);
    EXPECT_EQ(grid[0][3][8], kEmpty);
    EXPECT_EQ(blobTime[0], static_cast<int>(GameTickCount()) - 6);
}

TEST_F(Turn, GarbageFallsWithoutSquashing)
{
    grid[0][5][11] = kGray;
    role[0] = kDropBlobs;
    blobTime[0] = static_cast<int>(GameTickCount()) + 1;
    // Two ticks take the garbage one full row, and unlike candy it lands with no squash suction.
    Run(2);
    EXPECT_EQ(grid[0][5][12], kGray);
    EXPECT_EQ(suction[0][5][12], 0);
}

TEST_F(Turn, JoinsFollowSameColouredNeighbours)
{
    grid[0][0][12] = 1;
    grid[0][1][12] = 1;
    grid[0][1][11] = 1;
    grid[0][2][12] = 2;
    grid[0][3][0] = 3;  // row 0 never joins down into row 1
    grid[0][3][1] = 3;
    grid[0][5][12] = 4;
    suction[0][5][12] = kBlinkOpen;  // a lone blinking candy keeps blinking
    grid[0][4][12] = 5;
    suction[0][4][12] = kSquashDone;
    grid[0][4][5] = kGray;
    suction[0][4][5] = 1;
    // One call sets the joins from neighbours of the same colour. It also clears the suction that
    // no longer applies: the squash-done candy and the garbage both go to 0, while the lone
    // blinking candy keeps its blink.
    ResolveSuction(0);
    EXPECT_EQ(suction[0][0][12], kJoinRight);
    EXPECT_EQ(suction[0][1][12], kJoinLeft | kJoinUp);
    EXPECT_EQ(suction[0][1][11], kJoinDown);
    EXPECT_EQ(suction[0][2][12], 0);
    EXPECT_EQ(suction[0][3][1], 0);
    EXPECT_EQ(suction[0][5][12], kBlinkOpen);
    EXPECT_EQ(suction[0][4][12], 0);
    EXPECT_EQ(suction[0][4][5], 0);
}

TEST_F(Turn, RetrievalTakesTheQueuedPairAndRefillsTheQueue)
{
    control[1] = kAIControl;
    nextA[0] = 3;
    nextB[0] = 4;
    character[0].speed = 17;
    role[0] = kWaitForRetrieval;
    // One pass takes the queued colours into the falling pair at column 2, row 0, rotation 3.
    // Speed comes from the character, chain goes back to 1, the next pair is redrawn in 1..7, and
    // no sound plays.
    HandlePlayers();
    EXPECT_EQ(role[0], kFalling);
    EXPECT_EQ(colorA[0], 3);
    EXPECT_EQ(colorB[0], 4);
    EXPECT_EQ(blobX[0], 2);
    EXPECT_EQ(blobY[0], 0);
    EXPECT_EQ(blobR[0], 3);
    EXPECT_EQ(speed[0], 17);
    EXPECT_EQ(chain[0], 1);
    EXPECT_EQ(view.pulled, (std::vector<Pulled>{{0, 3, 4}}));
    EXPECT_EQ(pieceCount[0], 1);
    EXPECT_GE(nextA[0], 1);
    EXPECT_LE(nextA[0], 7);
    EXPECT_EQ(potentialCombo[0].pairColorA, 3);
    EXPECT_EQ(potentialCombo[0].player, 0);
    EXPECT_TRUE(Listen().left.empty());
}

TEST_F(Turn, SpecialPairAnnouncesItselfOnItsSide)
{
    control[1] = kAIControl;
    nextM[1] = 1;
    role[1] = kRetrieveBlobs;
    // The special pair's flag comes from the queued nextM or nextG, and since this is board 1 the
    // bonus sound plays on the right.
    HandlePlayers();
    EXPECT_EQ(magic[1], 1);
    EXPECT_EQ(Listen().right, std::vector<int>{kSoundBonusItem});

    // The role is set back by hand because the previous pass moved the board out of retrieval.
    role[1] = kRetrieveBlobs;
    nextM[1] = 0;
    nextG[1] = 1;
    HandlePlayers();
    EXPECT_EQ(grenade[1], 1);
    EXPECT_EQ(Listen().right, std::vector<int>{kSoundBonusItem});
}

TEST_F(Turn, FullThirdColumnEndsTheRoundUnlessTheOtherBoardIsLosing)
{
    control[1] = kAIControl;
    // Filling the spawn column from row 1 leaves no room for a new pair.
    FillColumn(0, 2, 1, 5);
    role[0] = kRetrieveBlobs;
    role[1] = kFalling;
    // When the spawn column is full and the other board is not losing, retrieval ends the round
    // instead of taking a pair, so pieceCount stays 0.
    RetrieveBlobs(0);
    EXPECT_EQ(role[0], kLosing);
    EXPECT_EQ(pieceCount[0], 0);

    role[1] = kLosing;
    // The same full column with the other board already losing lets the pair be taken and counted.
    RetrieveBlobs(0);
    EXPECT_EQ(role[0], kFalling);
    EXPECT_EQ(pieceCount[0], 1);
}

TEST_F(Turn, SoloStageAdvancesOnlyAboveTheThreshold)
{
    // With nobody on the right board, retrieval checks the solo stage threshold.
    control[1] = kNobodyControl;
    level = 1;
    numPieces = 3;
    score[0] = 2500;
    // A score of exactly 2500 is not above the threshold, so neither the level nor the centre
    // sound changes.
    RetrieveBlobs(0);
    EXPECT_EQ(level, 1);
    EXPECT_TRUE(Listen().centre.empty());

    score[0] = 2501;
    const uint32_t before = GameTickCount();
    // Going up a stage adds a colour here (numPieces 3 to 4), clears freezeLevel, leaves the tick
    // count as it was and plays the stage sound in the centre.
    RetrieveBlobs(0);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(numPieces, 4);
    EXPECT_EQ(freezeLevel, 0);
    EXPECT_EQ(GameTickCount(), before);
    EXPECT_EQ(Listen().centre, std::vector<int>{kSoundStageUp});

    // One stage per retrieval, and a colour only at the stages that bring one.
    score[0] = 1000000;
    RetrieveBlobs(0);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(numPieces, 4);
}

TEST_F(Turn, BoardsWaitingForEachOtherScanTogether)
{
    role[0] = kWaitingForOther;
    // A board that is only idle does not count as waiting, so board 0 keeps waiting.
    role[1] = kIdle;
    HandlePlayers();
    EXPECT_EQ(role[0], kWaitingForOther);
    role[1] = kWaitingForOther;
    HandlePlayers();
    EXPECT_EQ(role[0], kZapBlobs);
    // The right board scans its empty board in the same pass and ends its turn.
    EXPECT_EQ(role[1], kDropGrays);
}

TEST_F(Turn, AutopilotDecidesWhenToRetrieve)
{
    control[0] = kAutoControl;
    role[0] = kWaitForRetrieval;
    // Under autopilot, one pass of kWaitForRetrieval does not by itself take the next pair.
    HandlePlayers();
    EXPECT_EQ(role[0], kWaitForRetrieval);
}

}  // namespace
