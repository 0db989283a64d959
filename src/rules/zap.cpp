/*
 * Runs the clearing part of a chain step. ZapBlobs finds every group of four or more candies on
 * the settled board and scores it, then sends the opponent garbage. Through RemoveBlobs it marks
 * each group and the garbage beside it with staggered countdowns, then moves the board to
 * kKillBlobs; when nothing clears, it ends the chain and turns to dropping garbage. KillBlobs then
 * advances those countdowns one tick at a time, along with the floating score and the bomb blast,
 * and hands over to kDropBlobs once nothing is busy. GetZapStyle's style 4 reads tables that
 * InitZapStyle fills.
 */
#include "rules/zap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/combo.h"
#include "rules/groups.h"
#include "rules/matchstats.h"
#include "rules/grays.h"
#include "rules/requests.h"
#include "rules/score.h"
#include "rules/sound_numbers.h"
#include "rules/stage.h"
#include "rules/view.h"
#include "rules/match.h"

signed char (&death)[2][kGridAcross][kGridDown] = matchState.death;
int (&zapIteration)[2] = matchState.zapIteration;
char (&zapScore)[2][20] = matchState.zapScore;
MPoint (&zapScorePt)[2] = matchState.zapScorePt;
int (&zapScoreFrame)[2] = matchState.zapScoreFrame;
int (&zapScoreR)[2] = matchState.zapScoreR;
int (&zapScoreG)[2] = matchState.zapScoreG;
int (&zapScoreB)[2] = matchState.zapScoreB;
int zapOffsetX[7][kZapSteps], zapOffsetY[7][kZapSteps];
int (&grenadeFrame)[2] = matchState.grenadeFrame;
MRect (&grenadeRect)[2] = matchState.grenadeRect;

static const int kMinimumGroup = 4;
static const int kMultiplierCap = 999;
// Blast frames 0 to 13 are drawn, each wiped on the next tick. At 14 the last one is wiped and the
// frame moves to 15, after which KillBlobs leaves the blast alone.
static const int kLastBlastFrame = 13;

// Waiting cells flash until their countdown reaches 0; then 20 vaporize steps.
static const int kCandyWait = -12;
static const int kGrayWait = -8;
// Each ring further from where the fill began waits 3 ticks longer, so the clear spreads outward:
// the first candy waits from -12, its neighbours from -15, the next ring from -18.
static const int kRecursionDelay = 3;

static const int vaporizeFrame[kZapSteps] = {16, 16, 16, 16, 19, 19, 19, 19, 20, 20,
                                             20, 20, 21, 21, 21, 21, 22, 22, 22, 22};

// How far the floating score has risen, and how strongly it is drawn, by frame.
const int scoreTextRise[kLastScoreFrame + 1] = {0,   15,  27,  39,  51,  63,  72,  81,  90,
                                                99,  105, 111, 117, 123, 126, 129, 131, 132,
                                                133, 134, 135, 135, 136, 136, 137, 137, 138,
                                                138, 138, 139, 139, 139, 139, 140, 140, 140};
const int scoreTextWeight[kLastScoreFrame + 1] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                                  31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 30,
                                                  29, 28, 26, 24, 21, 18, 15, 12, 9,  6,  3,  0};

static const int burstDirection[7][2] = {{0, -2}, {-2, -1}, {-2, 1}, {0, 0}, {2, -1}, {2, 1}, {0, 2}};
static const int burstSpread[kZapSteps] = {0, 5, 9, 13, 17, 21, 24, 26, 30, 33, 35, 37, 39, 41, 42, 43, 43, 44, 44, 44};
static const int columnSpread[kZapSteps] = {0, 5, 9, 13, 17, 21, 24, 27, 30, 33, 35, 37, 39, 41, 42, 43, 43, 44, 44, 44};
static const int fountainArc[3][kZapSteps] = {
    {-4, -8, -12, -17, -22, -26, -30, -33, -36, -39, -41, -42, -43, -44, -44, -44, -43, -42, -41, -39},
    {-4, -7, -10, -14, -18, -21, -23, -25, -26, -27, -27, -27, -26, -25, -23, -21, -18, -14, -10, -7},
    {-2, -4, -5, -6, -7, -8, -9, -10, -10, -11, -11, -11, -10, -9, -8, -7, -6, -5, -3, -1},
};

static int ChunkFrame(int step)
{
    return 19 + step / 5;
}

// Flood-fills the same-coloured group through its four neighbours. Marking a candy kDying before
// recursing stops it being visited again, which is what ends the recursion. A garbage cell is
// marked and timed but not spread from; when several candies touch it, the last visit sets its
// wait.
void RemoveBlobs(int player, int x, int y, int color, int delay)
{
    if (!InsideBoard(x, y))
        return;
    // Garbage goes with the group beside it but carries the group no further.
    if (grid[player][x][y] == kGray) {
        suction[player][x][y] = 1;
        death[player][x][y] = static_cast<signed char>(kGrayWait - delay);
        return;
    }
    if (grid[player][x][y] != color || suction[player][x][y] == kDying)
        return;
    suction[player][x][y] = kDying;
    death[player][x][y] = static_cast<signed char>(kCandyWait - delay);
    RemoveBlobs(player, x - 1, y, color, delay + kRecursionDelay);
    RemoveBlobs(player, x + 1, y, color, delay + kRecursionDelay);
    RemoveBlobs(player, x, y - 1, color, delay + kRecursionDelay);
    RemoveBlobs(player, x, y + 1, color, delay + kRecursionDelay);
}

// Link 1 starts at 1; later links double from 8, and past the cap it no longer matters how far.
static int StartingMultiplier(int link)
{
    // From link 10 the value is one past the cap instead of 2 << link, and ZapBlobs clamps it to
    // 999, just as it clamps link 9's 1024.
    if (link <= 1)
        return 1;
    if (link >= 10)
        return kMultiplierCap + 1;
    return 2 << link;
}

static int GroupBonus(int groups)
{
    switch (groups) {
    case 0:
    case 1:
        return 0;
    case 2:
        return 3;
    case 3:
        return 6;
    case 4:
        return 12;
    default:
        return 24;
    }
}

void ZapBlobs(int player)
{
    zapScorePt[player].v = 0;
    zapScoreFrame[player] = 0;

    int multiplier = StartingMultiplier(chain[player]);
    int points = 0, groups = 0;
    int lastX = 0, lastY = 0, lastColor = 0;
    for (int y = kGridDown - 1; y >= 0; y--) {
        for (int x = kGridAcross - 1; x >= 0; x--) {
            const int colour = grid[player][x][y];
            if (!IsColor(colour) || suction[player][x][y] == kDying)
                continue;
            const int size = SizeUp(grid[player], x, y, colour);
            if (size < kMinimumGroup)
                continue;
            groups++;
            lastX = x;
            lastY = y;
            lastColor = colour;
            // Ten points per candy, and one more on the multiplier for each candy beyond four. At
            // link 1 a group of 6 gives 60 points at multiplier 3, so 180. At link 2, groups of 4
            // and 5 give multiplier 8 + 0 + 1 + 3 = 12 and 90 points, so 1080.
            points += 10 * size;
            multiplier += size - kMinimumGroup;
            RemoveBlobs(player, x, y, colour, 0);
        }
    }

    if (groups > 0) {
        multiplier += GroupBonus(groups);
        if (multiplier > kMultiplierCap)
            multiplier = kMultiplierCap;
        // The garbage is divided by the clearing player's difficulty and, like the combo total,
        // uses the points before the stage factor.
        CalculateGrays(1 - player, points * multiplier / difficulty[player]);
        potentialCombo[player].points += points * multiplier;
        // The stage factor rewards the player's score, never the garbage.
        if (players == 1 && level <= kLastStage)
            points *= level;
        score[player] += points * multiplier;
        // Receives the stage-scaled points, so the floating figure is what was added to the score.
        ZapScoreDisplay(player, points, multiplier, lastX, lastY, lastColor);
    }

    // KillBlobs runs only once MatchTick has reached blobTime, so setting it to now lets the first
    // vaporize step run on the current tick.
    blobTime[player] = static_cast<int>(MatchTick());

    if (groups > 0) {
        if (chain[player] >= 2)
            boardView->ChainCountStarted(player, chain[player]);
        chain[player]++;
        role[player] = kKillBlobs;
        boardView->SoundOnSide(player, kSoundZap, zapIteration[player]);
        zapIteration[player]++;
        return;
    }

    CountChain(player, chain[player] - 1, static_cast<uint32_t>(blobTime[player]));
    if (control[player] == kPlayerControl)
        PostRequest(kOfferCombo, player);
    SetupGrays(player);
    role[player] = kDropGrays;
    if (BusyDroppingGrays(player))
        boardView->SoundOnSide(player, kSoundGrayFall, player);
}

void ZapScoreDisplay(int player, int points, int multiplier, int x, int y, int color)
{
    if (points <= 0 || multiplier <= 0 || !InsideBoard(x, y) || color < kFirstColor || color > kGrenadeTop)
        return;

    // Placed 6 pixels into the last group's cell and coloured with that colour's glow. Example: 60
    // points at multiplier 3 gives "60*3"; at multiplier 1, only "60". The copy keeps at most as
    // many characters as zapScore holds before its terminator.
    zapScorePt[player].v = static_cast<int16_t>(kBlobSize * y + 6);
    zapScorePt[player].h = static_cast<int16_t>(kBlobSize * x + 6);
    zapScoreR[player] = glowColors[color][0];
    zapScoreG[player] = glowColors[color][1];
    zapScoreB[player] = glowColors[color][2];
    // Room for any two numbers; the board never shows more than the record holds.
    char text[32];
    if (multiplier == 1)
        std::snprintf(text, sizeof text, "%d", points);
    else
        std::snprintf(text, sizeof text, "%d*%d", points, multiplier);
    const size_t kept = std::min(std::strlen(text), sizeof zapScore[player] - 1);
    std::memcpy(zapScore[player], text, kept);
    zapScore[player][kept] = '\0';
}

// One cell of the vaporize animation; returns whether it is still busy.
static bool KillCell(int player, int x, int y, int style)
{
    // A candy's countdown goes up before it is read. While negative, the candy flashes,
    // alternating every two ticks with bit 1 of blobTime. Below kZapSteps it shows that step's
    // vaporize frame and wipes its chunks; at kZapSteps the cell is emptied. Garbage reads its
    // countdown first, fades through frame 1 for steps 0 to 5, 2 for 6 to 11 and 3 after that, and
    // counts as busy only while fading.
    const int colour = grid[player][x][y];
    signed char& countdown = death[player][x][y];

    if (IsColor(colour) && suction[player][x][y] == kDying) {
        countdown++;
        if (countdown < 0 || countdown > kZapSteps) {
            const int shape = (blobTime[player] & 2) ? kFlashShape : 0;
            boardView->CandyVaporized(player, x, y, shape);
        } else if (countdown == kZapSteps) {
            grid[player][x][y] = kEmpty;
            suction[player][x][y] = 0;
            charred[player][x][y] = 0;
            boardView->CellCleared(player, x, y);
            boardView->ChunksErased(player, x, y, kZapSteps, style);
        } else {
            boardView->CandyVaporized(player, x, y, vaporizeFrame[countdown]);
            boardView->ChunksErased(player, x, y, countdown, style);
        }
        return true;
    }

    if (colour == kGray && suction[player][x][y] == 1) {
        bool busy = false;
        if (countdown >= 0 && countdown <= kZapSteps) {
            if (countdown == kZapSteps) {
                grid[player][x][y] = kEmpty;
                suction[player][x][y] = 0;
                boardView->CellCleared(player, x, y);
            } else {
                const int fade = countdown < 6 ? 1 : countdown < 12 ? 2 : 3;
                boardView->GrayDrawn(player, x, y, fade);
                busy = true;
            }
        }
        countdown++;
        return busy;
    }
    return false;
}

// One frame of the floating score; returns whether it is still rising.
static bool FloatScore(int player)
{
    const int frame = zapScoreFrame[player];
    if (frame > kLastScoreFrame)
        return false;
    boardView->ScoreFloated(player, frame);
    if (frame == kLastScoreFrame)
        return false;
    zapScoreFrame[player]++;
    return true;
}

void KillBlobs(int player)
{
    const uint32_t now = MatchTick();
    // A call made before blobTime is reached does nothing, and each step that runs moves blobTime
    // on by one, so MatchTick paces the steps.
    if (static_cast<uint32_t>(blobTime[player]) > now)
        return;
    blobTime[player]++;

    const int style = character[player].zapStyle;
    bool busy = false;

    boardView->BoardOpened(player);
    if (grenadeFrame[player] <= kLastBlastFrame + 1) {
        boardView->BlastErased(player);
        if (grenadeFrame[player] == kLastBlastFrame + 1)
            grenadeFrame[player]++;
    }

    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++)
            busy |= KillCell(player, x, y, style);
    }

    busy |= FloatScore(player);

    // Chunks are drawn only after every cell has cleared and wiped its own, so no cell's wipe
    // lands on chunks already drawn this tick.
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++) {
            const int countdown = death[player][x][y];
            if (IsColor(grid[player][x][y]) && suction[player][x][y] == kDying && countdown >= 0 &&
                countdown < kZapSteps)
                boardView->ChunksDrawn(player, x, y, countdown, style);
        }
    }
    boardView->BoardClosed(player);

    const int blast = grenadeFrame[player];
    if (blast <= kLastBlastFrame) {
        busy = true;
        boardView->BlastDrawn(player, blast);
        grenadeFrame[player]++;
    }

    // Only a board still in kKillBlobs moves on; blobTime restarts from now, and halfway is reset
    // for the drop that follows.
    if (!busy && role[player] == kKillBlobs) {
        blobTime[player] = static_cast<int>(MatchTick());
        halfway[player] = 0;
        role[player] = kDropBlobs;
    }
}

// Rounds the cos and sin of each angle, times each radius, to the nearest pixel. At -30 degrees
// and radius 10, x is floor(8.66 + 0.5) = 9 and y is floor(-5 + 0.5) = -5, so the chunk moves
// right and up.
void InitZapStyle()
{
    static const double angles[7] = {-30, -50, -70, 0, -110, -130, -150};
    static const int radius[kZapSteps] = {0, 10, 20, 28, 35, 42, 48, 54, 60, 64, 68, 70, 72, 73, 73, 74, 74, 75, 75, 75};
    const double toRadians = 3.1415926535898 / 180;
    for (int a = 0; a < 7; a++) {
        for (int s = 0; s < kZapSteps; s++) {
            zapOffsetX[a][s] = static_cast<int>(std::floor(std::cos(angles[a] * toRadians) * radius[s] + 0.5));
            zapOffsetY[a][s] = static_cast<int>(std::floor(std::sin(angles[a] * toRadians) * radius[s] + 0.5));
        }
    }
}

// Moves a chunk's rectangle by style. Styles 0 and 4 index by piece plus 3, so pieces run from -3
// to 3, and an unknown style leaves the rectangle where it is. The unnamed pointer is ignored.
void GetZapStyle(int player, MRect* rect, int*, int* frame, int piece, int step, int style)
{
    *frame = ChunkFrame(step);
    int dh = 0, dv = 0;
    switch (style) {
    case 0:
        dh = burstDirection[piece + 3][0] * burstSpread[step];
        dv = burstDirection[piece + 3][1] * burstSpread[step];
        break;
    case 1:
        dh = 3 * piece * step;
        dv = fountainArc[std::abs(piece) - 1][step];
        break;
    case 2:
        dv = columnSpread[step] * piece;
        break;
    case 3: {
        // Each board's chunks drift toward the middle of the screen.
        const double k = step / 2.0;
        // For style 3 at step 6 with piece 2, k is 3 and dh is 2 × 3 × 2 = 12, mirrored for player
        // 1; dv is (2 - 3) × 3 = -3.
        dh = static_cast<int>(std::abs(piece) * k * (k - 1));
        if (player == 1)
            dh = -dh;
        dv = static_cast<int>((piece - 3) * k);
        break;
    }
    case 4:
        dh = zapOffsetX[piece + 3][step];
        dv = zapOffsetY[piece + 3][step];
        break;
    default:
        break;
    }
    OffsetMRect(rect, dh, dv);
}
