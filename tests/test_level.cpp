// Game kinds, the stage table, round set-up, the difficulty chooser and the
// stage-number window.
#include "flowfixture.h"

#include "flow/matchend.h"
#include "flow/verdicts.h"
#include "rules/chooser.h"
#include "rules/victory.h"

namespace {

class Level : public FlowTest {
protected:
    // Takes a keyboard loser in a one-player game through its loss sequence,
    // with its verdict carried out as the main loop does after its turn.
    static void LoseRound()
    {
        EndRound(0);
        for (int tick = 0; tick < 260 && !showStartMenu; tick++) {
            Advance(1);
            Lose(0);
            CarryOutRequests();
        }
    }
};

struct GameKind {
    const char* name;
    int control0, control1;
    int players, credits;
    bool rightWindows, leftNext;
    MRect board0, board1, next0, next1, score0, stage;
};

const GameKind gameKinds[] = {
    {"tutorial", kAutoControl, kNobodyControl, 0, 1, false, false,
     {96, 248, 384, 392}, {}, {102, 180, 174, 212}, {}, {398, 248, 430, 392}, {291, 172, 323, 236}},
    {"against the computer", kPlayerControl, kAIControl, 1, 5, true, true,
     {96, 76, 384, 220}, {96, 416, 384, 560}, {102, 276, 174, 308}, {102, 328, 174, 360},
     {398, 76, 430, 220}, {291, 288, 323, 352}},
    {"two players", kPlayerControl, kPlayerControl, 2, 5, true, true,
     {96, 76, 384, 220}, {96, 416, 384, 560}, {102, 276, 174, 308}, {102, 328, 174, 360},
     {398, 76, 430, 220}, {291, 288, 323, 352}},
    {"solo", kPlayerControl, kNobodyControl, 1, 1, false, true,
     {96, 248, 384, 392}, {}, {102, 180, 174, 212}, {}, {398, 248, 430, 392}, {291, 172, 323, 236}},
};

void ExpectRect(const MRect& actual, const MRect& expected, const char* what)
{
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
}

TEST_F(Level, EachGameKindSetsControllersCountsWindowsAndScores)
{
    for (const GameKind& kind : gameKinds) {
        SCOPED_TRACE(kind.name);
        score[0] = displayedScore[1] = roundStartScore[0] = 1234;
        level = 9;
        playerWindowVisible[0] = nextWindowVisible[0] = false;

        InitGame(kind.control0, kind.control1);

        EXPECT_EQ(control[0], kind.control0);
        EXPECT_EQ(control[1], kind.control1);
        EXPECT_EQ(players, kind.players);
        EXPECT_EQ(credits, kind.credits);
        EXPECT_EQ(level, 1);
        EXPECT_TRUE(playerWindowVisible[0] && scoreWindowVisible[0]);
        EXPECT_EQ(nextWindowVisible[0], kind.leftNext);
        EXPECT_EQ(playerWindowVisible[1], kind.rightWindows);
        EXPECT_EQ(nextWindowVisible[1], kind.rightWindows);
        EXPECT_EQ(scoreWindowVisible[1], kind.rightWindows);
        EXPECT_EQ(score[0] + displayedScore[1] + roundStartScore[0], 0);

        ExpectRect(playerWindowRect[0], kind.board0, "left board");
        ExpectRect(nextWindowRect[0], kind.next0, "left next");
        ExpectRect(scoreWindowRect[0], kind.score0, "left score");
        ExpectRect(stageWindowRect, kind.stage, "stage");
        if (kind.rightWindows) {
            ExpectRect(playerWindowRect[1], kind.board1, "right board");
            ExpectRect(nextWindowRect[1], kind.next1, "right next");
        }
    }
}

TEST_F(Level, OnlyTwoPlayerGamesKeepTheHandicapsOfTheLastGame)
{
    difficulty[0] = 50;
    difficulty[1] = 110;
    InitGame(kPlayerControl, kPlayerControl);
    EXPECT_EQ(difficulty[0], 50);
    EXPECT_EQ(difficulty[1], 110);
    InitGame(kPlayerControl, kAIControl);
    EXPECT_EQ(difficulty[0], 90);
    EXPECT_EQ(difficulty[1], 90);
}

// The columns the other rules lean on: picture, skill, speed, music, hint.
struct StageRow {
    int picture, intelligence, speed, music, hint;
};

const StageRow stageRows[kStageCount] = {
    {-1, 0, 0, 0, 0},   {0, 3, 25, 0, 1},   {1, 6, 20, 1, 1},    {2, 9, 17, 2, 0},   {3, 12, 13, 3, 0},
    {4, 15, 10, 4, 0},  {5, 17, 8, 5, 0},   {6, 18, 7, 6, 0},    {7, 20, 5, 7, 0},   {8, 21, 5, 8, 0},
    {9, 22, 4, 9, 0},   {10, 23, 2, 10, 0}, {11, 24, 2, 11, 0},  {-1, 0, 0, 0, 0},   {13, 24, 30, 0, 1},
};

TEST_F(Level, InitCharacterCopiesTheStageAndReportsTheEndMarkers)
{
    for (int index = 0; index < kStageCount; index++) {
        SCOPED_TRACE(index);
        const StageRow& row = stageRows[index];
        EXPECT_EQ(InitCharacter(1, index), row.picture != -1);
        EXPECT_EQ(character[1].picture, row.picture);
        EXPECT_EQ(character[1].intelligence, row.intelligence);
        EXPECT_EQ(character[1].speed, row.speed);
        EXPECT_EQ(character[1].music, row.music);
        EXPECT_EQ(character[1].hint, row.hint);
    }

    InitCharacter(0, 8);
    EXPECT_EQ(character[0].zapStyle, 3);
    EXPECT_EQ(character[0].openingShape[1], 10);
    EXPECT_EQ(character[0].openingShape[5], 5);
    EXPECT_EQ(character[0].aiMoveTicks, 5);
    EXPECT_EQ(character[0].aiQuickMoveTicks, 3);
    EXPECT_EQ(character[0].faceGlow[0].color, 9696);
    EXPECT_EQ(character[0].faceGlow[1].color, 21151);
    EXPECT_EQ(character[0].faceGlow[1].ticks, 3);

    // The last stage's face glows on the heavy ramp, marked by the top bit.
    InitCharacter(0, 12);
    EXPECT_LT(character[0].faceGlow[0].color, 0);
}

TEST_F(Level, RandomStagesAreTheTwelveStages)
{
    bool seen[kLastStage + 2] = {};
    for (int draw = 0; draw < 600; draw++) {
        SelectRandomLevel();
        ASSERT_GE(level, 1);
        ASSERT_LE(level, kLastStage);
        seen[level] = true;
    }
    for (int stage = 1; stage <= kLastStage; stage++)
        EXPECT_TRUE(seen[stage]) << stage;
}

struct RoundStart {
    const char* name;
    int control0, control1;
    int colours;
    int role0, role1;
};

const RoundStart roundStarts[] = {
    {"against the computer", kPlayerControl, kAIControl, 5, kWaitForRetrieval, kWaitForRetrieval},
    {"solo", kPlayerControl, kNobodyControl, 3, kWaitForRetrieval, kIdle},
    {"two players", kPlayerControl, kPlayerControl, 5, kChooseDifficulty, kChooseDifficulty},
    {"tutorial", kAutoControl, kNobodyControl, 3, kWaitForRetrieval, kIdle},
};

TEST_F(Level, BeginRoundClearsTheBoardsAndDealsTheColoursOfTheGameKind)
{
    for (const RoundStart& start : roundStarts) {
        SCOPED_TRACE(start.name);
        InitGame(start.control0, start.control1);
        grid[0][3][9] = grid[1][0][12] = 4;
        glow[1][2][2] = charred[0][1][1] = suction[0][5][5] = 1;
        grays[1][4] = unallocatedGrays[0] = lockGrays[1] = 6;
        score[0] = 700;
        emotions[0] = kEmotionPanic;
        emotions[1] = kEmotionSmug;

        BeginRound(1);

        // Both boards begin calm in every run, shown or not.
        EXPECT_EQ(emotions[0], kEmotionCalm);
        EXPECT_EQ(emotions[1], kEmotionCalm);

        EXPECT_EQ(numPieces, start.colours);
        EXPECT_EQ(role[0], start.role0);
        EXPECT_EQ(role[1], start.role1);
        EXPECT_EQ(grays[1][4] + unallocatedGrays[0], 0);
        if (start.role0 != kChooseDifficulty) {
            EXPECT_EQ(grid[0][3][9] + grid[1][0][12] + glow[1][2][2] + charred[0][1][1] + suction[0][5][5], 0);
            EXPECT_EQ(lockGrays[1], 0);
            EXPECT_EQ(roundStartScore[0], 700);
            EXPECT_EQ(backgroundID, 100 * character[1].picture);
        }
        EXPECT_EQ(blinkTime[1], blinkTime[0] + 60);
    }
}

TEST_F(Level, OnePlayerRoundsCopyTheOpponentsStageToTheLeftBoard)
{
    InitGame(kPlayerControl, kAIControl);
    level = 6;
    score[1] = 999;
    BeginRound(0);
    EXPECT_EQ(character[1].picture, 5);
    EXPECT_EQ(character[0].speed, character[1].speed);
    EXPECT_EQ(character[0].hint, character[1].hint);
    EXPECT_GE(character[0].zapStyle, 0);
    EXPECT_LE(character[0].zapStyle, 4);
    EXPECT_EQ(score[1], 0);
}

TEST_F(Level, TwoPlayerRoundsGiveHintsToTheEasyHandicaps)
{
    InitGame(kPlayerControl, kPlayerControl);
    difficulty[0] = 70;
    difficulty[1] = 90;
    BeginRound(0);
    EXPECT_EQ(character[0].hint, 1);
    EXPECT_EQ(character[1].hint, 0);
    EXPECT_GE(level, 1);
    EXPECT_LE(level, kLastStage);
}

TEST_F(Level, WinningTheLastStageEndsTheGameInsteadOfATwelfthOpponent)
{
    InitGame(kPlayerControl, kAIControl);
    level = kLastStage;
    BeginRound(0);
    role[1] = kIdle;
    // A click during the ending only marks the program as finishing.
    s_mouseButton = 1;
    RunClockBy(70);
    IncrementLevel();
    BeginRound(1);
    StopClock();

    EXPECT_EQ(level, kLastStage + 1);
    EXPECT_TRUE(showStartMenu);
    EXPECT_TRUE(finished);
    EXPECT_EQ(role[1], kIdle);
}

TEST_F(Level, AgainstTheComputerFourContinuesReplayTheStageThenTheGameIsOver)
{
    InitGame(kPlayerControl, kAIControl);
    level = 5;
    score[0] = 500;
    BeginRound(0);
    // Every continue dialog is answered Yes as soon as it can be.
    s_mousePosition = {290, 240};
    s_mouseButton = 1;
    RunClockBy(17);
    for (int loss = 1; loss <= 4; loss++) {
        SCOPED_TRACE(loss);
        score[0] = 900 + loss;
        LoseRound();
        EXPECT_EQ(credits, 5 - loss);
        EXPECT_FALSE(showStartMenu);
        EXPECT_EQ(level, 5);
        EXPECT_EQ(score[0], 500);
        EXPECT_EQ(displayedScore[0], 500);
        EXPECT_EQ(roundStartScore[0], 500);
        EXPECT_EQ(role[0], kWaitForRetrieval);
    }
    // The last loss ends the match: its results are asked for, as a game lost.
    LoseRound();
    StopClock();
    EXPECT_EQ(credits, 0);
    MatchEnding ending = MatchEnding::kDecided;
    EXPECT_TRUE(TakeAskedResults(&ending));
    EXPECT_EQ(ending, MatchEnding::kLost);
}

TEST_F(Level, SoloEndsAtTheFirstLoss)
{
    InitGame(kPlayerControl, kNobodyControl);
    BeginRound(0);
    RunClockBy(70);
    LoseRound();
    StopClock();
    MatchEnding ending = MatchEnding::kDecided;
    EXPECT_TRUE(TakeAskedResults(&ending));
    EXPECT_EQ(ending, MatchEnding::kLost);
}

TEST_F(Level, AKeyboardWinnerStartsTheNextStage)
{
    InitGame(kPlayerControl, kAIControl);
    level = 3;
    BeginRound(0);
    BeginVictory(0);
    int passes = 0;
    for (; passes < 300 && level == 3; passes++) {
        Advance(1);
        HandlePlayers();
    }
    EXPECT_EQ(passes, 280);
    EXPECT_EQ(level, 4);
    EXPECT_EQ(character[1].picture, 3);
    EXPECT_EQ(role[0], kWaitForRetrieval);
    // The verdict waited for the computer's turn of that tick: neither board
    // has taken a turn of the new round yet.
    EXPECT_EQ(role[1], kWaitForRetrieval);

    // Carried out once: the next passes play the new stage.
    for (int pass = 0; pass < 5; pass++) {
        Advance(1);
        HandlePlayers();
    }
    EXPECT_EQ(level, 4);
    EXPECT_EQ(role[0], kFalling);
}

TEST_F(Level, SoloPastTheLastStageEndsWithTheEndingOnThatPass)
{
    InitGame(kPlayerControl, kNobodyControl);
    level = kLastStage;
    BeginRound(0);
    score[0] = 1000001;
    // A quit request closes the ending at once.
    finished = true;
    RunClockBy(17);
    HandlePlayers();
    StopClock();

    EXPECT_EQ(level, kLastStage + 1);
    // The ending has run and sent the game back to the menu.
    EXPECT_TRUE(showStartMenu);
    // Past the last stage the board takes no pair.
    EXPECT_EQ(role[0], kRetrieveBlobs);
}

class Chooser : public FlowTest {
protected:
    void StartChooser(int left, int right)
    {
        InitGame(kPlayerControl, kPlayerControl);
        difficulty[0] = left;
        difficulty[1] = right;
        BeginRound(0);
        opened = GameTickCount();
    }

    uint32_t opened = 0;
};

TEST_F(Chooser, OpensOnThePreviousChoiceBetweenTheEndMarkers)
{
    StartChooser(50, 110);
    EXPECT_EQ(blobX[0], 1);
    EXPECT_EQ(blobX[1], 4);
    for (int player = 0; player < 2; player++) {
        EXPECT_EQ(blobY[player], 5);
        EXPECT_EQ(colorB[player], kEmpty);
        EXPECT_GE(colorA[player], 1);
        EXPECT_LE(colorA[player], 7);
        EXPECT_EQ(grid[player][0][5], kGray);
        EXPECT_EQ(grid[player][5][5], kGray);
        EXPECT_EQ(suction[player][0][5], 25);
        EXPECT_EQ(suction[player][5][5], 26);
        EXPECT_EQ(blobTime[player], static_cast<int>(opened) + 480);
    }
}

TEST_F(Chooser, TheMarkersHoldThePointerWithinTheFourColumns)
{
    StartChooser(110, 50);
    for (int press = 0; press < 6; press++) {
        Press(SDLK_RIGHT);
        Press(SDLK_a);
        Run(1);
        Press(SDLK_RIGHT, false);
        Press(SDLK_a, false);
        Run(12);
    }
    EXPECT_EQ(blobX[0], 4);
    EXPECT_EQ(blobX[1], 1);
    EXPECT_EQ(role[0], kChooseDifficulty);
}

// The pointer hides the digit it stands on; the chosen digit shows again
// above it, in the pointer's column only, and follows it.
TEST_F(Chooser, TheChosenDigitShowsAboveThePointer)
{
    // Every score glyph inked in its own colour.
    std::memset(numberMaskSurface->pixels, 0xFF, static_cast<size_t>(numberMaskSurface->pitch) * numberMaskSurface->h);
    for (int y = 0; y < numberSurface->h; y++)
        for (int x = 0; x < numberSurface->w; x++)
            SetWordAt(numberSurface, x, y, static_cast<Uint16>(0x100 + x / 16));
    auto columnsShowing = [] {
        std::vector<int> columns;
        for (int column = 0; column < kGridAcross; column++) {
            // The middle of the cell two rows above the pointer's row.
            const Uint16 word = WordAt(playerSpriteSurface[0], 24 * column + 12, 24 * 3 + 12);
            if ((word & 0xFF00) == 0x100)
                columns.push_back(column);
        }
        return columns;
    };
    StartChooser(70, 90);
    EXPECT_EQ(columnsShowing(), std::vector<int>{2});

    Press(SDLK_RIGHT);
    Run(1);
    Press(SDLK_RIGHT, false);
    Run(12);
    ASSERT_EQ(blobX[0], 3);
    EXPECT_EQ(columnsShowing(), std::vector<int>{3});
}

struct ColumnChoice {
    int column;
    int difficulty, speed, garbage, hint;
};

const ColumnChoice columnChoices[] = {
    {1, 50, 15, 0, 1},
    {2, 70, 9, 0, 1},
    {3, 90, 7, 10, 0},
    {4, 110, 4, 20, 0},
};

TEST_F(Chooser, ClosesAfter480TicksWithTheColumnsSettings)
{
    for (const ColumnChoice& choice : columnChoices) {
        SCOPED_TRACE(choice.column);
        StartChooser(90, 90);
        blobX[0] = static_cast<signed char>(choice.column);

        SetTick(opened + 479);
        ChooseDifficulty(0);
        EXPECT_EQ(role[0], kChooseDifficulty);

        SetTick(opened + 480);
        ChooseDifficulty(0);
        EXPECT_EQ(role[0], kWaitingForOther);
        EXPECT_EQ(difficulty[0], choice.difficulty);
        EXPECT_EQ(character[0].speed, choice.speed);
        EXPECT_EQ(lockGrays[0], choice.garbage);
        EXPECT_EQ(unallocatedGrays[0], choice.garbage);
        EXPECT_EQ(character[0].hint, choice.hint);
        EXPECT_EQ(grid[0][0][5] + grid[0][5][5] + suction[0][0][5] + suction[0][5][5], 0);
    }
}

TEST_F(Chooser, BothBoardsMoveOnTogetherOnceBothHaveChosen)
{
    StartChooser(70, 90);
    SetTick(opened + 480);
    // The left board sees the right one waiting only on the next pass.
    HandlePlayers();
    EXPECT_EQ(role[0], kWaitingForOther);
    HandlePlayers();
    EXPECT_EQ(role[0], kZapBlobs);
    // The right board has already taken its own scan in the same pass.
    EXPECT_NE(role[1], kWaitingForOther);
}

// Paints glyph i of the score sheet in a colour that names it, on a black
// board picture, so the stage window tells which glyphs it shows where.
class StageWindow : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        const int glyphs = numberSurface->w / 16;
        for (int glyph = 0; glyph < glyphs; glyph++) {
            SDL_Rect cell = {static_cast<Sint16>(glyph * 16), 0, 16, 32};
            SDL_FillRect(numberSurface, &cell, static_cast<Uint32>(((glyph + 1) & 31) | ((glyph + 1) >> 5) << 10));
        }
        std::memset(numberMaskSurface->pixels, 0xFF, static_cast<size_t>(numberMaskSurface->pitch) * 32);
        SDL_FillRect(boardSurface[0], nullptr, 0);
        SDL_FillRect(frontSurface, nullptr, 0);
    }

    // Which glyph of the sheet shows at x of the stage window; -1 for none.
    static int GlyphAt(int x)
    {
        const Uint16 word = WordAt(frontSurface, stageWindowRect.left + x, stageWindowRect.top + 16);
        const int low = word & 31;
        const int high = word >> 11;
        return (low | high << 5) - 1;
    }

    static int Glyph(char c) { return static_cast<int>(std::strchr(characterList, c) - characterList); }
};

TEST_F(StageWindow, OneDigitStagesAndTwoDigitStages)
{
    players = 1;
    level = 7;
    DrawStage();
    EXPECT_EQ(GlyphAt(16), Glyph('#'));
    EXPECT_EQ(GlyphAt(32), Glyph('$'));
    EXPECT_EQ(GlyphAt(48), Glyph('7'));
    EXPECT_EQ(GlyphAt(60), -1);

    // Two digits sit closer: the tens overlap the label's last glyph.
    level = 12;
    DrawStage();
    EXPECT_EQ(GlyphAt(10), Glyph('#'));
    EXPECT_EQ(GlyphAt(26), Glyph('$'));
    EXPECT_EQ(GlyphAt(32), Glyph('1'));
    EXPECT_EQ(GlyphAt(47), Glyph('2'));
    EXPECT_EQ(GlyphAt(61), Glyph('2'));
}

TEST_F(StageWindow, ShownOnlyForExactlyOneKeyboardPlayer)
{
    level = 3;
    players = 0;
    DrawStage();
    for (int x = 0; x < 64; x += 8)
        EXPECT_EQ(GlyphAt(x), -1);
}

// Between two players the match's tally takes the window's place, on a
// panel of its own wider than the stage window.
TEST_F(StageWindow, TwoPlayersSeeTheTallyInstead)
{
    level = 3;
    players = 2;
    DrawStage();
    const MRect& tally = tallyWindowRect;
    const Uint16 panel = WordAt(frontSurface, tally.left, tally.top);
    EXPECT_NE(panel, 0);
    EXPECT_EQ(WordAt(frontSurface, tally.right - 1, tally.top), panel);
    EXPECT_EQ(WordAt(frontSurface, tally.left, tally.bottom - 1), panel);
    EXPECT_EQ(WordAt(frontSurface, tally.right - 1, tally.bottom - 1), panel);
    EXPECT_LT(tally.left, stageWindowRect.left);
    EXPECT_GT(tally.right, stageWindowRect.right);
}

}  // namespace
