#include "rules/victory.h"

#include <cstdint>

#include "rules/grays.h"
#include "rules/input.h"
#include "rules/matchstats.h"
#include "rules/requests.h"
#include "rules/score.h"
#include "rules/sound_numbers.h"
#include "rules/stage.h"
#include "rules/view.h"
#include "rules/weigh.h"
#include "rules/zap.h"
#include "rules/match.h"

int& loseTime = matchState.loseTime;
int& loseStage = matchState.loseStage;
int& winTime = matchState.winTime;
int& winStage = matchState.winStage;
float (&last)[kGridAcross] = matchState.last;

static const int kFrozenBounce = 99;

static const int kLastFallingStage = 119;
static const int kEmptyBoardStage = 120;
static const int kVerdictStage = 240;
static const int kLastSweepStage = 77;
static const int kLastClearingStage = 139;
static const int kTimerStage = 140;
static const int kNextRoundStage = 280;
static const int kBonusStage = 200;
// Between two players the next round waits for a key, 5 seconds at most
// after the banner; the first half second's keys are the round's own.
static const int kFirstKeyStage = kTimerStage + 30;
static const int kLastWaitStage = kTimerStage + 5 * 60;

static const int kSweepGrayPoints = 20;
static const int kSweepCandyPoints = 100;

// The middle columns fall out first, then the outer ones.
static const int columnStart[kGridAcross] = {28, 14, 0, 7, 21, 35};

struct TimeBonus {
    int seconds;
    int bonus;
};
static const TimeBonus timeBonus[] = {{10, 30000}, {20, 10000}, {30, 5000},  {45, 4000},
                                      {60, 3000},  {80, 2000},  {100, 1000}, {120, 500}};

static int Now()
{
    return static_cast<int>(MatchTick());
}

static void FreezeBounces(int player)
{
    for (int x = 0; x < kGridAcross; x++)
        rowBounce[player][x] = kFrozenBounce;
}

void EndRound(int player)
{
    loseTime = Now();
    loseStage = 0;
    role[player] = kLosing;
    CountRoundLost(player, static_cast<uint32_t>(loseTime));
    emotions[player] = kEmotionPanic;
    for (float& fallen : last)
        fallen = 0.1f;
    FreezeBounces(player);
    // The left board's result is what is heard.
    if (player == 0) {
        boardView->MusicChosen(kNoMusic);
        boardView->SoundCentred(kSoundLose);
    }
}

void BeginVictory(int player)
{
    endTime = winTime = Now();
    winStage = 0;
    role[player] = kWinning;
    emotions[player] = kEmotionSmug;
    boardView->PairErased(player);
    FreezeBounces(player);
    if (player == 0) {
        boardView->MusicChosen(kNoMusic);
        boardView->SoundCentred(kSoundWin);
    }
}

void Lose(int player)
{
    if (static_cast<uint32_t>(loseTime) > MatchTick())
        return;
    // Late passes take two stages at once; the checkpoints below accept either.
    const int steps = Now() > loseTime ? 2 : 1;
    loseTime += steps;
    loseStage += steps;

    if (loseStage <= kLastFallingStage) {
        DropLosers(player, steps);
    } else if (loseStage == kEmptyBoardStage || loseStage == kEmptyBoardStage + 1) {
        loseStage = kEmptyBoardStage + 2;
        boardView->BoardEmptied(player);
    } else if (loseStage == kVerdictStage || loseStage == kVerdictStage + 1) {
        loseStage = kVerdictStage + 2;
        // A lone keyboard player pays a credit for the round; between two
        // players the winner's sequence starts the next round.
        if (players == 1 && control[player] == kPlayerControl) {
            credits--;
            if (credits > 0) {
                PostRequest(kAskToContinue, player);
            } else {
                PostRequest(kEnterHallOfFame, player, score[player]);
                PostRequest(kGameOver, player);
            }
        } else if (players == 2) {
            PostRequest(kEnterHallOfFame, player, score[player]);
        }
    }
}

void DropLosers(int player, int steps)
{
    for (int x = 0; x < kGridAcross; x++) {
        if (loseStage < columnStart[x])
            continue;
        const float fallen = last[x] + steps * (last[x] / 12 + 0.7f);
        boardView->ColumnFallen(player, x, static_cast<int>(last[x]), static_cast<int>(fallen));
        // A column that has left the board keeps its last offset and is only wiped.
        if (fallen < kBoardHeight)
            last[x] = fallen;
    }
}

// Row by row from the bottom, turning at each pair of rows like a plough.
static void SweepCell(int player, int stage)
{
    const int y = kGridDown - 1 - stage / kGridAcross;
    int x = stage % kGridAcross;
    if (y & 2)
        x = kGridAcross - 1 - x;

    if (grid[player][x][y] == kGray) {
        suction[player][x][y] = 1;
        death[player][x][y] = 0;
        score[player] += kSweepGrayPoints;
    } else if (grid[player][x][y] >= kFirstColor && grid[player][x][y] <= kLastColor) {
        suction[player][x][y] = kDying;
        death[player][x][y] = 0;
        score[player] += kSweepCandyPoints;
    }
}

static bool FreshPress(int player)
{
    for (int action = 0; action < kKeyActions; action++) {
        if (heldTicks[player][action] == 1)
            return true;
    }
    return false;
}

void Win(int player)
{
    const bool keyboard = control[player] == kPlayerControl;
    if (MatchTick() >= static_cast<uint32_t>(winTime)) {
        if (winStage <= kLastSweepStage)
            SweepCell(player, winStage);
        else if (winStage == kTimerStage && keyboard) {
            boardView->RoundWonShown(player);
            DrawTimerCount(player);
        }
        else if (winStage == kBonusStage && keyboard)
            DrawTimerBonus(player);
        winTime++;
        winStage++;
    }

    if (winStage <= kLastClearingStage)
        KillBlobs(player);

    // Only a keyboard winner moves the game on; a computer winner waits for
    // the loser's continue or game over.
    if (!keyboard)
        return;
    if (players < 2) {
        if (winStage >= kNextRoundStage)
            PostRequest(kNextRound, player);
    } else if (roundsToWin > 0 && matchStats.board[player].roundsWon >= roundsToWin) {
        if (winStage >= kNextRoundStage)
            PostRequest(kMatchWon, player);
    } else if (winStage >= kLastWaitStage || (winStage >= kFirstKeyStage && (FreshPress(0) || FreshPress(1)))) {
        PostRequest(kNextRound, player);
    }
}

static int RoundSeconds()
{
    return (endTime - startTime) / 60;
}

static void DrawResult(int player, char label, int16_t top, int value, char unit)
{
    boardView->ResultShown(player, label, top, value, unit);
    boardView->SoundOnSide(player, kSoundBlast, 0);
}

void DrawTimerCount(int player)
{
    DrawResult(player, 'A', 72, RoundSeconds(), 'S');
}

void DrawTimerBonus(int player)
{
    const int seconds = RoundSeconds();
    int bonus = 0;
    for (const TimeBonus& step : timeBonus) {
        if (seconds <= step.seconds) {
            bonus = step.bonus;
            break;
        }
    }
    if (players == 1)
        bonus *= level;
    score[player] += bonus;
    // No bonus is no line: a zero reads as a penalty.
    if (bonus > 0)
        DrawResult(player, 'B', 144, bonus, 'P');
}
