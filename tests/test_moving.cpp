// Moves and turns of the falling pair against walls, floor and candies.
#include "rulesfixture.h"

namespace {

// A board cell, indexed as grid[board][x][y] with x the column and y the row.
struct Cell {
    int x, y;
};

// One turn: the pair's start (column, row, orientation r, half-row offset), the cells filled
// before turning, and where the pair must end; wantSpin is the number of kicks counted in
// blobSpin.
struct TurnCase {
    const char* name;
    int x, y, r, halfway;
    std::vector<Cell> blocked;
    int wantX, wantY, wantR, wantHalfway, wantSpin;
};

// Every turn case against walls, floor and candies, clockwise.
const TurnCase kClockwiseCases[] = {
    {"free turn above to right", 2, 5, 3, 0, {}, 2, 5, 0, 0, 0},
    {"free turn right to below", 2, 5, 0, 0, {}, 2, 5, 1, 0, 0},
    {"free turn below to left", 2, 5, 1, 0, {}, 2, 5, 2, 0, 0},
    {"free turn left to above", 2, 5, 2, 0, {}, 2, 5, 3, 0, 0},
    {"right wall kicks left", 5, 5, 3, 0, {}, 4, 5, 0, 0, 0},
    {"candy on the right kicks left", 2, 5, 3, 0, {{3, 5}}, 1, 5, 0, 0, 0},
    {"floor kicks a whole row up", 2, 12, 0, 0, {}, 2, 11, 1, 0, 1},
    {"candy below kicks up", 2, 5, 0, 0, {{2, 6}}, 2, 4, 1, 0, 1},
    {"halfway pair rises half a row", 2, 5, 0, 1, {{2, 7}}, 2, 5, 1, 0, 1},
    {"left wall kicks right", 0, 5, 1, 0, {}, 1, 5, 2, 0, 0},
    {"both sides blocked: half turn to above", 0, 5, 1, 0, {{1, 5}}, 0, 5, 3, 0, 0},
    {"narrow well from above: half turn to below", 2, 5, 3, 0, {{1, 5}, {3, 5}}, 2, 5, 1, 0, 0},
    {"narrow well on the floor: half turn and kick", 2, 12, 3, 0, {{1, 12}, {3, 12}}, 2, 11, 1, 0, 1},
    {"above is accepted without a kick", 2, 5, 2, 0, {{2, 4}}, 2, 5, 3, 0, 0},
    {"halfway pair turns against the lower row", 4, 5, 3, 1, {{5, 6}}, 3, 5, 0, 1, 0},
};

// The same case seen in a mirror: columns and left and right swap sides.
TurnCase Mirrored(const TurnCase& c)
{
    // Column x maps to kGridAcross - 1 - x, so the first and last columns swap and mapping twice
    // gives x back.
    auto column = [](int x) { return kGridAcross - 1 - x; };
    // Orientation (2 - r) & 3 maps 0 to 2 and 2 to 0 while 1 and 3 stay put ((2 - 3) & 3 is 3):
    // right and left swap, below and above keep their sides.
    auto orientation = [](int r) { return (2 - r) & 3; };
    TurnCase m = c;
    m.x = column(c.x);
    m.r = orientation(c.r);
    m.wantX = column(c.wantX);
    m.wantR = orientation(c.wantR);
    // Rows, halfway and spin are left as they are, since a mirror moves nothing up or down.
    for (Cell& cell : m.blocked)
        cell.x = column(cell.x);
    return m;
}

class Moving : public RulesTest {
protected:
    // Each case starts from fresh boards, fills its blocked cells, places the pair and its
    // half-row offset, then checks the pair can turn before turning it.
    void CheckTurns(const TurnCase* cases, size_t count, void (*turn)(int))
    {
        for (size_t i = 0; i < count; i++) {
            const TurnCase& c = cases[i];
            ResetBoards();
            for (const Cell& cell : c.blocked)
                grid[0][cell.x][cell.y] = 3;
            PutPair(0, c.x, c.y, c.r);
            halfway[0] = static_cast<signed char>(c.halfway);

            // ASSERT ends the loop at the first case whose pair cannot turn, since what follows it
            // would check nothing.
            ASSERT_TRUE(CanRotate(0)) << c.name;
            turn(0);
            EXPECT_EQ(blobX[0], c.wantX) << c.name;
            EXPECT_EQ(blobY[0], c.wantY) << c.name;
            EXPECT_EQ(blobR[0], c.wantR) << c.name;
            EXPECT_EQ(halfway[0], c.wantHalfway) << c.name;
            EXPECT_EQ(blobSpin[0], c.wantSpin) << c.name;
            // No single turn in these cases locks the pair; only a fourth kick does, as the later
            // tests show.
            EXPECT_EQ(role[0], kFalling) << c.name;
            // Sounds are drained after each case so they do not carry over into the next.
            Listen();
        }
    }
};

TEST_F(Moving, TurnsClockwiseWithTheirKicks)
{
    CheckTurns(kClockwiseCases, std::size(kClockwiseCases), DoRotate);
}

TEST_F(Moving, TurnsBackWithTheClockwiseKicksMirrored)
{
    // A counter-clockwise turn of the mirrored board is the clockwise turn seen in a mirror. For
    // "right wall kicks left", x = 5 maps to kGridAcross - 6 with r = 3 kept, and the expected r
    // becomes (2 - 0) & 3 = 2, a turn from above to left.
    std::vector<TurnCase> mirrored;
    for (const TurnCase& c : kClockwiseCases)
        mirrored.push_back(Mirrored(c));
    CheckTurns(mirrored.data(), mirrored.size(), DoRotateBack);
}

TEST_F(Moving, TurningBackSwingsFromTheOtherSide)
{
    // From above to the left: the second candy comes down from above.
    PutPair(0, 2, 5, 3);
    DoRotateBack(0);
    // The middle field is -1 for one swing back; below it is -2 for a double swing, matching the
    // +1 and +2 of clockwise turns in SkippedOrientationSwingsTwice.
    EXPECT_EQ(view.tweak, (TweakAsked{0, -1, 0}));

    // Both sides blocked: the half turn swings twice.
    PutPair(0, 2, 5, 3);
    grid[0][1][5] = grid[0][3][5] = 3;
    DoRotateBack(0);
    // Going back half a turn from above (3) passes left and ends below (1).
    EXPECT_EQ(blobR[0], 1);
    EXPECT_EQ(view.tweak, (TweakAsked{0, -2, 0}));
}

TEST_F(Moving, FourthKickBackLocksThePairToo)
{
    // Resetting the row and orientation each time makes every turn back need the floor kick again,
    // so blobSpin climbs by one per turn.
    PutPair(0, 2, 12, 2);
    for (int kick = 1; kick <= 4; kick++) {
        blobY[0] = 12;
        blobR[0] = 2;
        DoRotateBack(0);
        EXPECT_EQ(blobSpin[0], kick);
    }
    EXPECT_EQ(role[0], kLockdownBlobs);
}

TEST_F(Moving, SkippedOrientationSwingsTwice)
{
    // Below at column 0 with column 1 filled: the turn to the left has no room either way, so the
    // pair goes on to above, two steps. A free turn from above to right afterwards is one step.
    PutPair(0, 0, 5, 1);
    grid[0][1][5] = 3;
    DoRotate(0);
    EXPECT_EQ(view.tweak, (TweakAsked{0, 2, 0}));
    PutPair(0, 2, 5, 3);
    DoRotate(0);
    EXPECT_EQ(view.tweak, (TweakAsked{0, 1, 0}));
}

TEST_F(Moving, FourthKickOfAPairLocksItWithTheLandingSound)
{
    // Board 1's sounds are heard on the right and never on the left.
    PutPair(1, 2, 12, 0);
    for (int kick = 1; kick <= 3; kick++) {
        blobY[1] = 12;
        blobR[1] = 0;
        DoRotate(1);
        EXPECT_EQ(blobSpin[1], kick);
        EXPECT_EQ(role[1], kFalling);
        const Heard heard = Listen();
        EXPECT_EQ(heard.right, std::vector<int>{kSoundRotate});
        EXPECT_TRUE(heard.left.empty());
    }
    // The clock moves before the last kick, so the stamps set at lock are compared with a tick
    // later than the start.
    Advance(5);
    blobY[1] = 12;
    blobR[1] = 0;
    DoRotate(1);
    EXPECT_EQ(blobSpin[1], 4);
    // The fourth kick still lifts the pair a row before locking it.
    EXPECT_EQ(blobY[1], 11);
    EXPECT_EQ(role[1], kLockdownBlobs);
    EXPECT_EQ(static_cast<uint32_t>(blobTime[1]), GameTickCount());
    EXPECT_EQ(static_cast<uint32_t>(animTime[1]), GameTickCount());
    EXPECT_EQ(anim[1], 0);
    // The landing sound comes before the turn's sound.
    EXPECT_EQ(Listen().right, (std::vector<int>{kSoundLand, kSoundRotate}));
}

TEST_F(Moving, GrenadesAndTheDifficultyPointerNeverTurn)
{
    PutPair(0, 2, 5, 3);
    EXPECT_TRUE(CanRotate(0));
    grenade[0] = 1;
    EXPECT_FALSE(CanRotate(0));
    grenade[0] = 0;
    role[0] = kChooseDifficulty;
    EXPECT_FALSE(CanRotate(0));
}

TEST_F(Moving, SidewaysTestsAgainstWallsCandiesAndTheRowAbove)
{
    // Above at row 0 puts the second candy at row -1, off the grid.
    PutPair(0, 0, 0, 3);
    EXPECT_FALSE(CanGoLeft(0));
    EXPECT_TRUE(CanGoRight(0));
    // Candy B is at row -1 and collides with nothing.
    EXPECT_EQ(blobY[0] - 1, -1);
    GoRight(0);
    EXPECT_EQ(blobX[0], 1);
    EXPECT_EQ(Listen().left, std::vector<int>{kSoundMove});

    PutPair(0, 5, 4, 3);
    EXPECT_FALSE(CanGoRight(0));
    // A filled cell in row 3 blocks the second candy, which sits above the pair.
    grid[0][4][3] = 2;
    EXPECT_FALSE(CanGoLeft(0));
    grid[0][4][3] = 0;
    grid[0][4][5] = 2;
    EXPECT_TRUE(CanGoLeft(0));
    // Half a row lower, the pair reaches into row 5.
    halfway[0] = 1;
    EXPECT_FALSE(CanGoLeft(0));

    // Three pairs that cannot fall: above on the floor row, below with its second candy on the
    // floor, and lying with the cell under its second candy filled; emptying that cell lets the
    // lying pair fall.
    PutPair(0, 2, 12, 3);
    EXPECT_FALSE(CanFall(0));
    PutPair(0, 2, 11, 1);
    EXPECT_FALSE(CanFall(0));
    PutPair(0, 2, 10, 0);
    grid[0][3][11] = 4;
    EXPECT_FALSE(CanFall(0));
    grid[0][3][11] = 0;
    EXPECT_TRUE(CanFall(0));
}

// Each fall is half a row, so two falls move one row; the third tweak field reads 1 after the
// whole row, and no sound is made.
TEST_F(Moving, FallStepsAreHalfRows)
{
    PutPair(0, 2, 3, 3);
    DoFall(0);
    EXPECT_EQ(blobY[0], 3);
    EXPECT_EQ(halfway[0], 1);
    DoFall(0);
    EXPECT_EQ(blobY[0], 4);
    EXPECT_EQ(halfway[0], 0);
    EXPECT_EQ(view.tweak, (TweakAsked{0, 0, 1}));
    EXPECT_TRUE(Listen().left.empty());
}

TEST_F(Moving, DropSpeedsUpAFallingPairButNotAGracePeriod)
{
    // blobTime lies 15 ticks ahead, so a drop that pulls it to now shows that it hastens the next
    // fall.
    PutPair(0, 2, 3, 3);
    blobTime[0] = static_cast<int>(GameTickCount()) + 15;
    DoDrop(0);
    EXPECT_EQ(dropping[0], 1);
    EXPECT_EQ(static_cast<uint32_t>(blobTime[0]), GameTickCount());

    // In the grace and lockdown roles a drop leaves blobTime where it was.
    for (int jiggle : {kJiggleBlobs, kFastJiggleBlobs, kLockdownBlobs}) {
        role[0] = static_cast<signed char>(jiggle);
        blobTime[0] = static_cast<int>(GameTickCount()) - 5;
        DoDrop(0);
        EXPECT_EQ(static_cast<uint32_t>(blobTime[0]), GameTickCount() - 5);
    }
    StopDrop(0);
    EXPECT_EQ(dropping[0], 0);
}

// A hard-drop case: the pair's start, its role, cells filled beforehand, and the row the pair must
// end on.
struct HardDropCase {
    const char* name;
    int x, y, r, halfway, role;
    std::vector<Cell> filled;
    int wantY;
};

TEST_F(Moving, HardDropLandsOnTheLandingRowAndLocksAtOnce)
{
    // The lying pair at column 1 with r = 0 also covers column 2, whose filled row 7 stops it at
    // row 6; the upright pair with its second candy below stops with that candy at row 11 and
    // itself at row 10.
    const HardDropCase cases[] = {
        {"empty column to the floor", 2, 0, 3, 0, kFalling, {}, 12},
        {"onto a candy", 2, 0, 3, 0, kFalling, {{2, 9}}, 8},
        {"halfway pair ends on a whole row", 2, 3, 3, 1, kFalling, {}, 12},
        {"lying pair stops on the higher column", 1, 2, 0, 0, kFalling, {{2, 7}}, 6},
        {"upright pair, second candy below", 4, 1, 1, 0, kFalling, {{4, 12}}, 10},
        {"already on the floor", 2, 12, 3, 0, kFalling, {}, 12},
        {"during the grace period", 2, 12, 3, 0, kJiggleBlobs, {}, 12},
        {"during the fast grace period", 3, 11, 1, 0, kFastJiggleBlobs, {}, 11},
    };
    for (const HardDropCase& c : cases) {
        ResetBoards();
        for (const Cell& cell : c.filled)
            grid[0][cell.x][cell.y] = 4;
        PutPair(0, c.x, c.y, c.r);
        halfway[0] = static_cast<signed char>(c.halfway);
        role[0] = static_cast<signed char>(c.role);
        // dropping is set and the clock moved on, so the checks show a hard drop clears dropping
        // and stamps blobTime with the current tick rather than the start.
        dropping[0] = 1;
        Advance(7);

        ASSERT_TRUE(CanHardDrop(0)) << c.name;
        DoHardDrop(0);
        EXPECT_EQ(blobX[0], c.x) << c.name;
        EXPECT_EQ(blobY[0], c.wantY) << c.name;
        EXPECT_EQ(blobR[0], c.r) << c.name;
        EXPECT_EQ(halfway[0], 0) << c.name;
        EXPECT_FALSE(CanFall(0)) << c.name;
        EXPECT_EQ(role[0], kPlaceBlobs) << c.name;
        EXPECT_EQ(dropping[0], 0) << c.name;
        EXPECT_EQ(static_cast<uint32_t>(blobTime[0]), GameTickCount()) << c.name;
        EXPECT_EQ(Listen().left, std::vector<int>{kSoundLand}) << c.name;
    }
}

TEST_F(Moving, HardDropOnlyMovesAPairInPlay)
{
    PutPair(0, 2, 5, 3);
    // Only a pair still falling or in a grace period may be hard-dropped; locked, idle and
    // choosing roles may not.
    for (int state : {kFalling, kJiggleBlobs, kFastJiggleBlobs}) {
        role[0] = static_cast<signed char>(state);
        EXPECT_TRUE(CanHardDrop(0)) << state;
    }
    for (int state : {kLockdownBlobs, kChooseDifficulty, kPlaceBlobs, kDropBlobs, kZapBlobs, kIdle}) {
        role[0] = static_cast<signed char>(state);
        EXPECT_FALSE(CanHardDrop(0)) << state;
    }
}

TEST_F(Moving, HardDroppedPairIsWrittenWhereItLanded)
{
    grid[0][2][12] = 5;
    // The two extra values passed to PutPair are what PlaceBlobs writes into the grid, the pivot's
    // into row 11 and the second candy's into row 10, right on the filled row-12 cell.
    PutPair(0, 2, 0, 3, 1, 2);
    DoHardDrop(0);
    PlaceBlobs(0);
    EXPECT_EQ(grid[0][2][11], 1);
    EXPECT_EQ(grid[0][2][10], 2);
    EXPECT_EQ(role[0], kDropBlobs);
}

}  // namespace
