// The end of a round: who enters which sequence, the loser's falling columns
// and verdict, the winner's sweep and the time bonus.
#include "boardfixture.h"
#include "flow/matchend.h"
#include "flow/run.h"
#include "rules/input.h"
#include "rules/matchstats.h"
#include "rules/requests.h"
#include "rules/view.h"

namespace {

class Victory : public BoardTest {
protected:
    // One pass per tick of a board's own handler, the first in the tick the sequence began.
    static void RunHandler(void (*handler)(int), int player, int ticks)
    {
        for (int i = 0; i < ticks; i++) {
            // The handler runs before the clock advances, so the first pass happens in the tick
            // the sequence began.
            handler(player);
            Advance(1);
        }
    }

    // The pass that reaches the verdict, whose continue dialog and game-over
    // screen are modal: a quit request closes the dialog at once, and a
    // running clock lets the game-over screen end.
    static void RunVerdictPass(int player)
    {
        // finished set to true acts as a quit request, which closes the continue dialog at once.
        // The millisecond source gains 17 on every read, so the game-over screen's timed wait can
        // end.
        finished = true;
        millisecondSource = [] { return fakeMilliseconds += 17; };
        Lose(player);
        // The requests Lose posted are carried out while the quit flag and the running clock are
        // in place.
        CarryOutRequests();
        // The fake clock resumes from the milliseconds already reached, and finished is cleared so
        // later passes run normally.
        UseFakeClock(fakeMilliseconds);
        finished = false;
        Advance(1);
    }
};

TEST_F(Victory, ALosingBoardMakesTheOtherWinAtItsNextFallingStep)
{
    control[1] = kAIControl;
    FillColumn(1, 2, 1, 4);
    PutPair(0, 3, 4, 3);
    role[1] = kRetrieveBlobs;
    // Column 2 of board 1 is already filled, so retrieving a new pair there makes board 1 lose.
    RetrieveBlobs(1);
    EXPECT_EQ(role[1], kLosing);
    EXPECT_EQ(emotions[1], kEmotionPanic);
    for (int x = 0; x < kGridAcross; x++) {
        // Losing sets every column's bounce to 99 and starts every column's fall offset at 0.1.
        EXPECT_EQ(rowBounce[1][x], 99);
        EXPECT_FLOAT_EQ(last[x], 0.1f);
    }

    Advance(5);
    // Five ticks later, board 0's own falling step finds its rival losing, turns to winning, and
    // stamps endTime with the current tick.
    Falling(0);
    EXPECT_EQ(role[0], kWinning);
    EXPECT_EQ(emotions[0], kEmotionSmug);
    EXPECT_EQ(static_cast<uint32_t>(endTime), GameTickCount());
    EXPECT_EQ(rowBounce[0][0], 99);
}

TEST_F(Victory, TheMiddleColumnsFallFirstAndFaster)
{
    FillColumn(0, 0, 1, 2);
    FillColumn(0, 2, 1, 2);
    EndRound(0);
    RunHandler(Lose, 0, 1);
    // Worked step: each offset grows by a twelfth of itself plus 0.7. From 0.1, column 2 moves to
    // 0.1 + 0.1/12 + 0.7 on the first pass.
    EXPECT_FLOAT_EQ(last[2], 0.1f + (0.1f / 12 + 0.7f));
    EXPECT_FLOAT_EQ(last[3], 0.1f);

    // Column 3 waits six passes in all before it moves, and column 0 waits longer still.
    RunHandler(Lose, 0, 5);
    EXPECT_FLOAT_EQ(last[3], 0.1f);
    RunHandler(Lose, 0, 1);
    EXPECT_GT(last[3], 0.1f);
    EXPECT_FLOAT_EQ(last[0], 0.1f);

    // Each step adds a twelfth of the distance already fallen.
    const float before = last[2];
    RunHandler(Lose, 0, 1);
    EXPECT_FLOAT_EQ(last[2], before + before / 12 + 0.7f);
}

TEST_F(Victory, FallingColumnsKeepOnlyTheirUpAndDownJoins)
{
    PaintSheet();
    grid[0][2][10] = 3;
    suction[0][2][10] = kJoinRight | kJoinUp;
    grid[0][2][9] = 3;
    suction[0][2][9] = kJoinLeft;
    EndRound(0);
    RunHandler(Lose, 0, 12);
    // The offset must pass 8 so the candies are sampled at a spot clearly moved from where they
    // rest.
    const int offset = static_cast<int>(last[2]);
    ASSERT_GT(offset, 8);
    // The join to the right is dropped, and only the up join is drawn.
    EXPECT_EQ(DrawnAt(playerSpriteSurface[0], 2 * 24 + 12, 10 * 24 + offset + 12), (Drawn{3, kJoinUp}));
    EXPECT_EQ(DrawnAt(playerSpriteSurface[0], 2 * 24 + 12, 9 * 24 + offset + 12), (Drawn{3, 16}));
}

TEST_F(Victory, ColumnsThatLeftTheBoardStayPut)
{
    EndRound(0);
    // After 119 passes, every column has stopped at the same offset, just inside the board.
    RunHandler(Lose, 0, 119);
    // Every column, whenever it started, stopped at its last offset inside the board.
    EXPECT_LT(last[2], 312.0f);
    EXPECT_GT(last[2], 280.0f);
    for (int x = 0; x < kGridAcross; x++)
        EXPECT_FLOAT_EQ(last[x], last[2]) << x;
}

TEST_F(Victory, TheLoserOfAOnePlayerGamePaysACreditAtTheVerdict)
{
    struct Case {
        const char* name;
        int players;
        int control;
        int credits;
        int creditsAfter;
        bool gameOver;  // the match is over: its results are asked for
    };
    const Case cases[] = {
        {"continues left", 1, kPlayerControl, 3, 2, false},
        {"last continue", 1, kPlayerControl, 1, 0, true},
        {"the computer lost", 1, kAIControl, 3, 3, false},
        {"two keyboard players", 2, kPlayerControl, 5, 5, false},
    };
    for (const Case& c : cases) {
        ResetBoards();
        players = c.players;
        control[0] = static_cast<signed char>(c.control);
        credits = c.credits;
        EndRound(0);
        // The empty board at stage 120 skips to 122, so stage 240 comes with the 238th pass.
        RunHandler(Lose, 0, 237);
        // 237 passes leave the stage at 239, and no credit has been charged yet.
        EXPECT_EQ(loseStage, 239) << c.name;
        EXPECT_EQ(credits, c.credits) << c.name;
        // Only a single keyboard player pays at the verdict. Results are asked for only when that
        // payment uses up the last credit.
        RunVerdictPass(0);
        EXPECT_EQ(loseStage, 242) << c.name;
        EXPECT_EQ(credits, c.creditsAfter) << c.name;
        MatchEnding ending = MatchEnding::kLost;
        EXPECT_EQ(TakeAskedResults(&ending), c.gameOver) << c.name;
        EXPECT_EQ(ending, MatchEnding::kLost) << c.name;
        // Three hundred more passes charge nothing more, and the board stays in kLosing.
        RunHandler(Lose, 0, 300);
        EXPECT_EQ(credits, c.creditsAfter) << c.name;
        EXPECT_EQ(role[0], kLosing) << c.name;
    }
}

TEST_F(Victory, ALateLoserTakesTwoStagesAndMissesNoCheckpoint)
{
    players = 1;
    credits = 2;
    EndRound(0);
    std::vector<int> stages;
    // A quit request closes the continue dialog at the verdict at once.
    finished = true;
    for (int i = 0; i < 200 && loseStage < 250; i++) {
        // Three ticks pass between passes, so each pass covers two stages (2, then 4), and it
        // still stops at the checkpoints 122 and 242.
        Advance(3);
        Lose(0);
        stages.push_back(loseStage);
    }
    finished = false;
    EXPECT_EQ(stages[0], 2);
    EXPECT_EQ(stages[1], 4);
    EXPECT_NE(std::find(stages.begin(), stages.end(), 122), stages.end());
    EXPECT_NE(std::find(stages.begin(), stages.end(), 242), stages.end());
    // The continue at the verdict charged one credit, leaving 1 of 2.
    EXPECT_EQ(credits, 1);
}

TEST_F(Victory, TheSweepPloughsFromTheBottomRow)
{
    for (int x = 0; x < kGridAcross; x++)
        FillColumn(0, x, 0, 1 + x % 5);
    control[0] = kAIControl;
    BeginVictory(0);
    struct Step {
        int stages;
        int x, y;
    };
    // Rows 12, 9, 8, ... run left to right; rows 11, 10, 7, ... right to left.
    const Step steps[] = {{1, 0, 12}, {6, 5, 12}, {7, 5, 11}, {12, 0, 11}, {13, 5, 10},
                          {19, 0, 9}, {25, 0, 8}, {31, 5, 7}, {78, 5, 0}};
    int done = 0;
    for (const Step& step : steps) {
        // This runs only the passes between the previous checkpoint and this one, so the counts
        // add up.
        RunHandler(Win, 0, step.stages - done);
        done = step.stages;
        EXPECT_EQ(suction[0][step.x][step.y], kDying) << step.stages;
    }
}

TEST_F(Victory, TheSweepPaysPerCandyAndGarbageAndEmptiesTheBoard)
{
    int candies = 0, garbage = 0;
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 8; y < kGridDown; y++) {
            if (candies < 20 && (x + y) % 4 != 0) {
                grid[0][x][y] = static_cast<signed char>(1 + (x + y) % 3);
                candies++;
            } else if (garbage < 6) {
                grid[0][x][y] = kGray;
                garbage++;
            }
        }
    }
    ASSERT_EQ(candies, 20);
    ASSERT_EQ(garbage, 6);
    // With computer control, no time bonus is added to the total, so only the sweep's payments
    // make up 2120.
    control[0] = kAIControl;
    BeginVictory(0);
    RunHandler(Win, 0, 300);
    EXPECT_EQ(score[0], 2120);
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++)
            EXPECT_EQ(grid[0][x][y], kEmpty) << x << "," << y;
    }
    EXPECT_EQ(role[0], kWinning);
}

TEST_F(Victory, TheTimeBonusFollowsTheRoundTime)
{
    struct Case {
        int ticks, players, level, bonus;
    };
    const Case cases[] = {
        {30, 2, 5, 30000},     {600, 2, 5, 30000},  {660, 2, 5, 10000}, {1800, 2, 5, 5000},
        {2700, 2, 5, 4000},    {3600, 2, 5, 3000},  {4800, 2, 5, 2000}, {6000, 2, 5, 1000},
        {7200, 2, 5, 500},     {7259, 2, 5, 500},   {7260, 2, 5, 0},    {600, 1, 3, 90000},
        {7200, 1, 12, 6000},
    };
    // Only the gap between startTime and endTime matters. For example, 600 ticks still earn 30000
    // in a two-player game, 660 earn 10000, and from 7260 nothing is paid.
    for (const Case& c : cases) {
        score[0] = 1000;
        players = c.players;
        level = c.level;
        startTime = 5000;
        endTime = 5000 + c.ticks;
        DrawTimerBonus(0);
        EXPECT_EQ(score[0], 1000 + c.bonus) << c.ticks << " ticks, " << c.players << " players";
    }
}

TEST_F(Victory, OnlyAKeyboardWinnerSeesItsTimeAndBonus)
{
    for (int keyboard = 0; keyboard <= 1; keyboard++) {
        ResetBoards();
        control[0] = static_cast<signed char>(keyboard ? kPlayerControl : kAIControl);
        players = 2;
        BeginVictory(0);
        // The first 200 passes add nothing. The 201st adds the bonus, but only for a keyboard
        // winner.
        RunHandler(Win, 0, 200);
        EXPECT_EQ(score[0], 0);
        RunHandler(Win, 0, 1);
        EXPECT_EQ(score[0], keyboard ? 30000 : 0);
        // The bonus shows within the winner's sequence, before a keyboard winner moves on.
        RunHandler(Win, 0, 50);
        EXPECT_EQ(role[0], kWinning);
    }
}

TEST_F(Victory, BetweenTwoPlayersAKeyOrFiveSecondsBeginTheNextRoundUnlessTheMatchIsWon)
{
    struct Case {
        const char* name;
        int wonWithThisRound;
        int toWin;
        int pressAtStage;  // -1: nobody presses
        RequestKind asked;
        int atStage;
    };
    const Case cases[] = {
        {"nobody presses: five seconds after the banner", 1, 2, -1, kNextRound, 440},
        {"a key after the banner", 1, 2, 200, kNextRound, 201},
        {"a key before the banner is the round's own", 1, 2, 150, kNextRound, 440},
        {"the second win of two wins the match", 2, 2, -1, kMatchWon, 280},
        {"a key does not hurry the match's end", 2, 2, 200, kMatchWon, 280},
        {"first to three goes on after two", 2, 3, -1, kNextRound, 440},
    };
    for (const Case& c : cases) {
        ResetBoards();
        players = 2;
        control[0] = control[1] = kPlayerControl;
        ResetMatchStats();
        matchStats.board[0].roundsWon = c.wonWithThisRound;
        roundsToWin = c.toWin;
        BeginVictory(0);
        // This starts as kGameOver, so a case that asks for neither next round nor match won fails
        // the kind check.
        Request request = {kGameOver, -1, 0};
        int stage = -1;
        for (int tick = 0; tick < 600 && stage < 0; tick++) {
            // Player 1 presses rotate only on the tick the win stage equals pressAtStage; -1 never
            // matches.
            FeedTickInput(1, winStage == c.pressAtStage ? ActionBit(kKeyRotate) : kNoInput);
            Win(0);
            Advance(1);
            // Requests are drained until a next-round or match-won request arrives, and the stage
            // it came at is noted.
            while (stage < 0 && TakeRequest(&request)) {
                if (request.kind == kNextRound || request.kind == kMatchWon)
                    stage = winStage;
            }
        }
        EXPECT_EQ(request.kind, c.asked) << c.name;
        EXPECT_EQ(stage, c.atStage) << c.name;
    }
    // Restores the shared round target and input queue changed above.
    roundsToWin = kDefaultRoundsToWin;
    ClearTickInput();
}

TEST_F(Victory, NoTimeBonusShowsNoBonusLine)
{
    const struct {
        int seconds;
        bool shown;
    } cases[] = {{120, true}, {121, false}, {600, false}};
    for (const auto& c : cases) {
        ResetBoards();
        control[0] = kPlayerControl;
        players = 2;
        startTime = 0;
        // Sixty ticks make a second here, so a 120-second round still shows the bonus line and 121
        // seconds does not.
        endTime = 60 * c.seconds;
        RecordingView recording(boardView);
        BoardView* shown = boardView;
        // The board view is swapped for a recording one around the draw, then put back, so only
        // this call's output is checked.
        boardView = &recording;
        DrawTimerBonus(0);
        boardView = shown;
        EXPECT_EQ(recording.Lines().find("ResultShown") != std::string::npos, c.shown) << c.seconds << " s";
    }
}

}  // namespace
