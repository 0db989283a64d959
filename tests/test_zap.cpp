// Finding groups after a settle: what they are worth, what garbage they send,
// how they vaporize, and the floating score.
#include "rulesfixture.h"
#include "present/chaincount.h"
#include "present/zapshow.h"

namespace {

// One candy to place: column x, row y, and the colour value written into the grid as is, so kGray
// goes through it like any candy colour.
struct Cell {
    int x, y, colour;
};

// Each test starts with two players and board 0 already in kZapBlobs, so it can fill board 0 and
// call ZapBlobs(0) at once; table-driven tests reset the boards per case and set these again.
class Zap : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        players = 2;
        role[0] = kZapBlobs;
    }

    // Overwrites cells and clears nothing, so two calls build up one board, as the garbage test
    // does.
    static void Put(int player, const std::vector<Cell>& cells)
    {
        for (const Cell& c : cells)
            grid[player][c.x][c.y] = static_cast<signed char>(c.colour);
    }

    // Steps of the vaporize animation until the board settles again.
    static int StepsUntilSettling(int player, int limit = 200)
    {
        // One step is one tick of Advance and then one KillBlobs pass. The result is the first
        // step after which the role has left kKillBlobs; -1 means the board was still vaporizing
        // after limit steps, which callers reject with ASSERT_GT.
        for (int steps = 1; steps <= limit; steps++) {
            Advance(1);
            KillBlobs(player);
            if (role[player] != kKillBlobs)
                return steps;
        }
        return -1;
    }
};

// Row 12 is the bottom row; these shapes lie along it from column 0.
const std::vector<Cell> kRowOfFour = {{0, 12, 1}, {1, 12, 1}, {2, 12, 1}, {3, 12, 1}};
const std::vector<Cell> kRowOfFive = {{0, 12, 1}, {1, 12, 1}, {2, 12, 1}, {3, 12, 1}, {4, 12, 1}};
// Two 2×2 squares of different colours, so one link clears two groups of four.
const std::vector<Cell> kTwoSquares = {{0, 12, 1}, {1, 12, 1}, {0, 11, 1}, {1, 11, 1},
                                       {4, 12, 2}, {5, 12, 2}, {4, 11, 2}, {5, 11, 2}};

// In every row the garbage is the score divided by 90. For example, four on the second link scores
// 40×8 = 320 and sends 320 / 90 = 3. From the ninth link on, the multiplier stays at 999.
TEST_F(Zap, GroupsScoreAndSendGarbageByLinkSizeAndCount)
{
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        int link;
        int score;
        const char* text;
        int garbage;
    };
    const Case cases[] = {
        {"four on the first link", kRowOfFour, 1, 40, "40", 0},
        {"five on the first link", kRowOfFive, 1, 100, "50*2", 1},
        {"four on the second link", kRowOfFour, 2, 320, "40*8", 3},
        {"two fours on the first link", kTwoSquares, 1, 320, "80*4", 3},
        {"four on the third link", kRowOfFour, 3, 640, "40*16", 7},
        {"ninth link is capped", kRowOfFour, 9, 40 * 999, "40*999", 40 * 999 / 90},
        {"far past the cap", kRowOfFour, 40, 40 * 999, "40*999", 40 * 999 / 90},
        {"a group reaching into hidden row 0", {{3, 0, 4}, {3, 1, 4}, {3, 2, 4}, {3, 3, 4}}, 1, 40, "40", 0},
    };
    for (const Case& c : cases) {
        // Players and role are set again after the reset, so no case sees what the one before it
        // left.
        ResetBoards();
        players = 2;
        Put(0, c.cells);
        chain[0] = c.link;
        role[0] = kZapBlobs;
        ZapBlobs(0);
        EXPECT_EQ(role[0], kKillBlobs) << c.name;
        EXPECT_EQ(score[0], c.score) << c.name;
        EXPECT_STREQ(zapScore[0], c.text) << c.name;
        // Garbage made on board 0 is counted for board 1.
        EXPECT_EQ(unallocatedGrays[1], c.garbage) << c.name;
        EXPECT_EQ(potentialCombo[0].points, c.score) << c.name;
        EXPECT_EQ(chain[0], c.link + 1) << c.name;
        for (const Cell& cell : c.cells)
            EXPECT_EQ(suction[0][cell.x][cell.y], kDying) << c.name;
    }
}

TEST_F(Zap, ShapesThatAreNoGroupStayAndEndTheTurn)
{
    // Each shape fails differently: too few, touching only at corners, broken by another colour,
    // or gray.
    const std::vector<Cell> shapes[] = {
        {{0, 12, 1}, {1, 12, 1}, {2, 12, 1}},                        // three in a row
        {{0, 12, 1}, {1, 11, 1}, {2, 10, 1}, {3, 9, 1}},             // only corners touch
        {{0, 12, 1}, {1, 12, 1}, {2, 12, 2}, {3, 12, 1}, {4, 12, 1}}, // split by another colour
        {{0, 12, kGray}, {1, 12, kGray}, {2, 12, kGray}, {3, 12, kGray}},
    };
    for (const auto& shape : shapes) {
        ResetBoards();
        Put(0, shape);
        role[0] = kZapBlobs;
        // A floating text left from earlier, so the test can see ZapBlobs move it and restart its
        // frame when nothing clears.
        zapScorePt[0].v = 100;
        zapScoreFrame[0] = 20;
        ZapBlobs(0);
        EXPECT_EQ(role[0], kDropGrays);
        EXPECT_EQ(score[0], 0);
        EXPECT_EQ(chain[0], 1);
        // The last text is left above the board, where a later replay is clipped away.
        EXPECT_EQ(zapScorePt[0].v, 0);
        EXPECT_EQ(zapScoreFrame[0], 0);
        for (const Cell& cell : shape)
            EXPECT_EQ(grid[0][cell.x][cell.y], cell.colour);
    }
}

// Level 12 turns the base of 40 into 480 in the score and its text. The garbage and the combo
// points keep the unscaled 40×8 = 320.
TEST_F(Zap, TheStageFactorReachesTheScoreButNotTheGarbage)
{
    players = 1;
    level = 12;
    Put(0, kRowOfFour);
    chain[0] = 2;
    ZapBlobs(0);
    EXPECT_EQ(score[0], 480 * 8);
    EXPECT_STREQ(zapScore[0], "480*8");
    EXPECT_EQ(unallocatedGrays[1], 320 / 90);
    EXPECT_EQ(potentialCombo[0].points, 320);
}

TEST_F(Zap, HandicapDividesTheGarbage)
{
    // The handicap of 50 takes the place of 90 in the division: 320 / 50 = 6.
    difficulty[0] = 50;
    Put(0, kRowOfFour);
    chain[0] = 2;
    ZapBlobs(0);
    EXPECT_EQ(unallocatedGrays[1], 320 / 50);
}

TEST_F(Zap, GarbageVanishesOnlyBesideAGroup)
{
    Put(0, kRowOfFour);
    // The gray at (0, 11) sits on the group's cell (0, 12). The gray at (0, 10) touches only that
    // gray, and the colour-2 candy at (4, 12) separates the gray at (5, 12) from the group.
    Put(0, {{0, 11, kGray}, {0, 10, kGray}, {5, 12, kGray}, {4, 12, 2}});
    ZapBlobs(0);
    // Reached from the seed at (3, 12) after three recursion steps of 3.
    EXPECT_EQ(suction[0][0][11], 1);
    EXPECT_EQ(death[0][0][11], -8 - 12);
    EXPECT_EQ(suction[0][0][10], 0);
    EXPECT_EQ(suction[0][5][12], 0);

    ASSERT_GT(StepsUntilSettling(0), 0);
    EXPECT_EQ(role[0], kDropBlobs);
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(grid[0][x][12], kEmpty) << x;
    EXPECT_EQ(grid[0][0][11], kEmpty);
    EXPECT_EQ(grid[0][0][10], kGray);
    EXPECT_EQ(grid[0][5][12], kGray);
    EXPECT_EQ(grid[0][4][12], 2);
}

TEST_F(Zap, DeeperCandiesWaitLongerAndTheLinkLastsUntilTheLastIsGone)
{
    // Each candy goes at the step where its counter, rising by one per pass, reaches 20. The seed
    // at −12 goes at step 32, and the deepest at −21 at step 41.
    Put(0, kRowOfFour);
    ZapBlobs(0);
    // Scanning runs right to left, so the seed is the rightmost candy.
    EXPECT_EQ(death[0][3][12], -12);
    EXPECT_EQ(death[0][2][12], -15);
    EXPECT_EQ(death[0][1][12], -18);
    EXPECT_EQ(death[0][0][12], -21);

    // One step short of the seed's 32.
    for (int step = 1; step <= 31; step++) {
        Advance(1);
        KillBlobs(0);
    }
    EXPECT_EQ(grid[0][3][12], 1);
    Advance(1);
    KillBlobs(0);
    EXPECT_EQ(grid[0][3][12], kEmpty);
    EXPECT_EQ(grid[0][0][12], 1);

    // The deepest candy goes at step 41; the next step finds nothing busy.
    EXPECT_EQ(StepsUntilSettling(0), 10);
    EXPECT_EQ(grid[0][0][12], kEmpty);
    EXPECT_EQ(halfway[0], 0);
}

TEST_F(Zap, TheFloatingScoreHoldsALinkForThirtySixSteps)
{
    // A bomb on the floor takes its neighbour after 21 steps; the text rises for 35.
    grid[0][1][12] = 3;
    PutPair(0, 2, 12, 3, kGrenadeBottom, kGrenadeTop);
    grenade[0] = 1;
    PlaceBlobs(0);
    // The board settles at 36, one step after the text's 35 and long after the bomb's 21.
    EXPECT_EQ(StepsUntilSettling(0), 36);
    EXPECT_EQ(grid[0][1][12], kEmpty);
}

TEST_F(Zap, ALateBoardCatchesUpOneStepPerPass)
{
    Put(0, kRowOfFour);
    ZapBlobs(0);
    // Ten ticks pass, yet the two passes that follow move the seed's counter only from −12 to −10:
    // a board that fell behind takes one step per KillBlobs call.
    Advance(10);
    KillBlobs(0);
    KillBlobs(0);
    EXPECT_EQ(death[0][3][12], -10);
}

TEST_F(Zap, FloatingScoreStaysInsideTheBoard)
{
    // Eight pixels a glyph, as a font of that width would measure them.
    const int kGlyphWidth = 8;
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        int chainLink;
        const char* text;
        int h;  // where the rules put it, over the cleared group
        int v;
        int shownH;  // where the view draws it
    };
    // h is 24 per column plus 6, and v is 24 × 12 + 6, the bottom row of these upright groups.
    // "40" at column 4 ends at 118 and stays at 102. "40*8" at column 5 would run from 126 to 158,
    // so it is drawn at 136 − 32 = 104.
    const Case cases[] = {
        {"left edge", {{0, 12, 1}, {0, 11, 1}, {0, 10, 1}, {0, 9, 1}}, 1, "40", 6, 24 * 12 + 6, 6},
        {"narrow text at column 4",
         {{4, 12, 1}, {4, 11, 1}, {4, 10, 1}, {4, 9, 1}},
         1,
         "40",
         24 * 4 + 6,
         24 * 12 + 6,
         24 * 4 + 6},
        // "40*8" is four glyphs wide and would end past the board's edge.
        {"wide text at column 5",
         {{5, 12, 1}, {5, 11, 1}, {5, 10, 1}, {5, 9, 1}},
         2,
         "40*8",
         24 * 5 + 6,
         24 * 12 + 6,
         136 - 4 * kGlyphWidth},
    };
    for (const Case& c : cases) {
        ResetBoards();
        Put(0, c.cells);
        chain[0] = c.chainLink;
        role[0] = kZapBlobs;
        ZapBlobs(0);
        EXPECT_STREQ(zapScore[0], c.text) << c.name;
        EXPECT_EQ(zapScorePt[0].h, c.h) << c.name;
        EXPECT_EQ(zapScorePt[0].v, c.v) << c.name;
        EXPECT_EQ(zapScoreFrame[0], 0) << c.name;
        const int width = kGlyphWidth * static_cast<int>(std::strlen(zapScore[0]));
        EXPECT_EQ(FloatingScoreLeft(zapScorePt[0].h, width), c.shownH) << c.name;
    }
}

TEST_F(Zap, FloatingScoreIsColouredByItsCandyAndIgnoresNonsense)
{
    ZapScoreDisplay(0, 300, 2, 1, 5, kGrenadeTop);
    EXPECT_STREQ(zapScore[0], "300*2");
    EXPECT_EQ(zapScoreR[0], 20);

    // A marker text. Each call below changes one argument to 0, 6, 13 or 9, and the marker must
    // survive all of them.
    std::strcpy(zapScore[0], "kept");
    ZapScoreDisplay(0, 0, 2, 1, 5, 1);
    ZapScoreDisplay(0, 10, 0, 1, 5, 1);
    ZapScoreDisplay(0, 10, 2, 6, 5, 1);
    ZapScoreDisplay(0, 10, 2, 1, 13, 1);
    ZapScoreDisplay(0, 10, 2, 1, 5, 9);
    EXPECT_STREQ(zapScore[0], "kept");
}

TEST_F(Zap, EachClearOfATurnSoundsHigherOnItsBoardsSide)
{
    // Board 1 is heard only on the right side. The first clear of a turn sounds at step 0.
    Put(1, kRowOfFour);
    role[1] = kZapBlobs;
    ZapBlobs(1);
    Heard heard = Listen();
    EXPECT_EQ(heard.right, std::vector<int>{kSoundZap});
    EXPECT_TRUE(heard.left.empty());
    EXPECT_EQ(heard.steps, std::vector<int>{0});

    Put(1, {{0, 11, 2}, {1, 11, 2}, {2, 11, 2}, {3, 11, 2}});
    role[1] = kZapBlobs;
    ZapBlobs(1);
    heard = Listen();
    EXPECT_EQ(heard.right, std::vector<int>{kSoundZap});
    // The second clear plays a sixteenth higher.
    EXPECT_EQ(heard.steps, std::vector<int>{1});
    // zapIteration counts this turn's clears.
    EXPECT_EQ(zapIteration[1], 2);
}

TEST_F(Zap, GarbageWaitsUntilTheTurnEnds)
{
    // Six pending garbage on board 0, against which the clear's one garbage is counted.
    unallocatedGrays[0] = lockGrays[0] = 6;
    Put(0, kRowOfFive);
    ZapBlobs(0);
    // The clear paid one garbage off; the rest is still waiting.
    EXPECT_EQ(unallocatedGrays[0], 5);
    for (int x = 0; x < kGridAcross; x++)
        EXPECT_EQ(grays[0][x], 0);

    ASSERT_GT(StepsUntilSettling(0), 0);
    // With the group gone, this ZapBlobs finds nothing and ends the turn, and only then are the
    // remaining five spread over the columns.
    role[0] = kZapBlobs;
    ZapBlobs(0);
    EXPECT_EQ(role[0], kDropGrays);
    int laidOut = 0;
    for (int x = 0; x < kGridAcross; x++)
        laidOut += grays[0][x];
    EXPECT_EQ(laidOut, 5);
    EXPECT_EQ(unallocatedGrays[0], 0);
}

TEST_F(Zap, TheGroupMeasureLeavesTheBoardAsItWas)
{
    // Colour 2 at (0,12), (1,12), (1,11) and (2,11) makes one group of four. (3,10) only meets
    // (2,11) at a corner, and (0,11) is gray.
    signed char board[kGridAcross][kGridDown] = {};
    board[0][12] = board[1][12] = board[1][11] = 2;
    board[2][11] = 2;   // joins through (1, 11)
    board[3][10] = 2;   // only a corner
    board[0][11] = kGray;
    signed char before[kGridAcross][kGridDown];
    std::memcpy(before, board, sizeof board);

    // SizeUp counts without marking, so the board must still match its copy. Starting on the gray
    // counts nothing.
    EXPECT_EQ(SizeUp(board, 0, 12, 2), 4);
    EXPECT_EQ(std::memcmp(before, board, sizeof board), 0);
    EXPECT_EQ(SizeUp(board, 3, 10, 2), 1);
    EXPECT_EQ(SizeUp(board, 0, 11, 2), 0);

    // GetChainSize marks counted cells by negating them (2 becomes −2). CleanWithPolish undoes the
    // marks and records the four group cells in polish.
    EXPECT_EQ(GetChainSize(board, 1, 11, 2), 4);
    EXPECT_EQ(board[0][12], -2);
    EXPECT_EQ(board[3][10], 2);
    signed char polish[kGridAcross][kGridDown] = {};
    CleanWithPolish(board, polish, 1, 11, 2);
    EXPECT_EQ(std::memcmp(before, board, sizeof board), 0);
    EXPECT_EQ(polish[0][12] + polish[1][12] + polish[1][11] + polish[2][11], 4);
    EXPECT_EQ(polish[3][10], 0);
}

TEST_F(Zap, ChunksFlyByStyle)
{
    InitZapStyle();
    struct Case {
        int style, player, piece, step, h, v;
    };
    // Style 4 mirrors pieces −3 and 3, and style 7 leaves the chunk in place.
    const Case cases[] = {
        {0, 0, -3, 5, 0, -2 * 21},
        {0, 0, 2, 19, 2 * 44, 44},
        {1, 0, 3, 4, 3 * 3 * 4, -7},
        {1, 0, -1, 0, 0, -4},
        {2, 0, -2, 7, 0, -2 * 27},
        {3, 0, 2, 5, 7, -2},   // k = 2.5: 2 × 2.5 × 1.5 = 7.5, (2 − 3) × 2.5 = −2.5
        {3, 1, 2, 5, -7, -2},  // the right board's chunks drift left
        {4, 0, -3, 10, 59, -34},
        {4, 0, 3, 10, -59, -34},
        {4, 0, -1, 1, 3, -9},
        {7, 0, 1, 10, 0, 0},
    };
    for (const Case& c : cases) {
        // The checks subtract left 48 and top 24, so h and v are offsets from the start, and the
        // height stays 24 in every style.
        MRect rect = {24, 48, 48, 72};
        int frame = -1;
        GetZapStyle(c.player, &rect, nullptr, &frame, c.piece, c.step, c.style);
        EXPECT_EQ(rect.left - 48, c.h) << "style " << c.style << " piece " << c.piece << " step " << c.step;
        EXPECT_EQ(rect.top - 24, c.v) << "style " << c.style << " piece " << c.piece << " step " << c.step;
        EXPECT_EQ(rect.bottom - rect.top, 24);
        // The frame is 19 plus one per five steps in every style; for example, step 19 gives 22.
        EXPECT_EQ(frame, 19 + c.step / 5);
    }
}

TEST_F(Zap, BombBlastPlaysFourteenFramesThenErasesOnce)
{
    level = 2;
    grid[0][2][12] = 1;
    PutPair(0, 2, 11, 3, kGrenadeBottom, kGrenadeTop);
    grenade[0] = 1;
    PlaceBlobs(0);
    EXPECT_STREQ(zapScore[0], "200");
    // The blast frame rises by one per pass for 14 passes.
    for (int step = 1; step <= 14; step++) {
        Advance(1);
        KillBlobs(0);
        EXPECT_EQ(grenadeFrame[0], step) << step;
    }
    Advance(1);
    KillBlobs(0);
    // It stops at 15 and stays there through the settle, so the blast is erased once and not drawn
    // again.
    EXPECT_EQ(grenadeFrame[0], 15);
    ASSERT_GT(StepsUntilSettling(0), 0);
    EXPECT_EQ(grid[0][2][12], kEmpty);
    EXPECT_EQ(grenadeFrame[0], 15);
}

}  // namespace
