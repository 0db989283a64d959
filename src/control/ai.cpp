#include "control/ai.h"

#include <cstdint>
#include <cstring>

#include "control/control.h"
#include "flow/level.h"
#include "platform/gameticks.h"
#include "rules/moving.h"
#include "rules/random.h"
#include "rules/zap.h"

int destinationX[2];
int destinationR[2];
int timeAI[2];
signed char moveQuick[2];
signed char tempGrid[kGridAcross][kGridDown];

static const int kOpeningTicks = 3600;
static const int kPlacements = kGridAcross * 4;
static const int kWorstValue = -9999999;
static const int kCrowdedBoard = 48;
static const int kMoodMargin = 11;

// What an empty cell is worth where it stands: the top of the middle columns most of all.
static const int positionWeight[kGridAcross][kGridDown] = {
    {400, 350, 350, 200, 120, 60, 20, 5, 0, 0, 0, 0, 0},
    {600, 500, 300, 150, 100, 50, 20, 0, 0, 0, 0, 0, 0},
    {9999, 800, 200, 100, 50, 40, 20, 0, 0, 0, 0, 0, 0},
    {9999, 800, 200, 100, 50, 40, 20, 0, 0, 0, 0, 0, 0},
    {9999, 500, 300, 150, 100, 50, 20, 0, 0, 0, 0, 0, 0},
    {400, 350, 350, 200, 120, 60, 20, 5, 0, 0, 0, 0, 0},
};

// Same-coloured neighbours a candy is rewarded for: {dx, dy, bonus}, up toward row 0.
static const int neighbourBonus[10][3] = {
    {0, 1, 50},  {0, -1, 50}, {1, 0, 40},  {-1, 0, 40}, {-1, -1, 20},
    {1, -1, 20}, {-1, 1, 10}, {1, 1, 10},  {0, 2, 10},  {0, -2, 10},
};

static int Now()
{
    return static_cast<int>(GameTickCount());
}

// base × 10^steps, held at the largest int once it no longer fits, so that
// a longer chain is never worth less than a shorter one.
static int64_t ChainBonus(int64_t base, int steps)
{
    int64_t bonus = base;
    for (int i = 0; i < steps && bonus <= INT32_MAX; i++)
        bonus *= 10;
    return bonus;
}

static int SaturatedValue(int score, int64_t bonus)
{
    const int64_t value = score + bonus;
    return value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

void QuickRemove(signed char board[kGridAcross][kGridDown], int x, int y, int color)
{
    if (!InsideBoard(x, y))
        return;
    if (board[x][y] == kGray) {
        board[x][y] = kEmpty;
        return;
    }
    if (board[x][y] != color)
        return;
    board[x][y] = kEmpty;
    QuickRemove(board, x - 1, y, color);
    QuickRemove(board, x + 1, y, color);
    QuickRemove(board, x, y - 1, color);
    QuickRemove(board, x, y + 1, color);
}

static void SettleTemporaryGrid()
{
    for (int x = 0; x < kGridAcross; x++) {
        int floor = kGridDown - 1;
        for (int y = kGridDown - 1; y >= 0; y--) {
            const signed char cell = tempGrid[x][y];
            if (cell == kEmpty)
                continue;
            tempGrid[x][y] = kEmpty;
            tempGrid[x][floor--] = cell;
        }
    }
}

int TestTemporaryGrid()
{
    int steps = 0;
    for (;;) {
        bool removed = false;
        for (int x = 0; x < kGridAcross; x++) {
            for (int y = 0; y < kGridDown; y++) {
                const int colour = tempGrid[x][y];
                if (IsColor(colour) && SizeUp(tempGrid, x, y, colour) >= 4) {
                    QuickRemove(tempGrid, x, y, colour);
                    removed = true;
                }
            }
        }
        if (!removed)
            return steps;
        steps++;
        SettleTemporaryGrid();
    }
}

static bool TempEmpty(int x, int y)
{
    return tempGrid[x][y] == kEmpty;
}

int ScoreTemporaryGrid()
{
    int total = 0;
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++) {
            const int cell = tempGrid[x][y];
            if (cell == kEmpty) {
                total += positionWeight[x][y];
                continue;
            }
            if (cell == kGray) {
                total -= positionWeight[x][y];
                continue;
            }
            int bonus = 0;
            for (const auto& n : neighbourBonus) {
                const int nx = x + n[0], ny = y + n[1];
                if (InsideBoard(nx, ny) && tempGrid[nx][ny] == cell)
                    bonus += n[2];
            }
            // A candy walled in below a tall stack is worth little until it is reachable.
            const bool open = (x > 0 && TempEmpty(x - 1, y)) || (x < kGridAcross - 1 && TempEmpty(x + 1, y)) ||
                              y <= 3 || TempEmpty(x, y - 4);
            total += open ? bonus : bonus / 4;
        }
    }
    return total;
}

static void PutTemporary(int x, int y, int colour)
{
    if (InsideBoard(x, y))
        tempGrid[x][y] = static_cast<signed char>(colour);
}

int TestAIDestination(int player, int x, int r)
{
    std::memcpy(tempGrid, grid[player], sizeof tempGrid);
    const int y = GetRowHeight(player, x);
    const int a = colorA[player];
    const int b = colorB[player];
    switch (r) {
    case 0:
        PutTemporary(x, y, a);
        PutTemporary(x + 1, GetRowHeight(player, x + 1), b);
        break;
    case 1:
        PutTemporary(x, y, b);
        if (y >= 1)
            PutTemporary(x, y - 1, a);
        break;
    case 2:
        PutTemporary(x, y, a);
        PutTemporary(x - 1, GetRowHeight(player, x - 1), b);
        break;
    default:
        PutTemporary(x, y, a);
        if (y >= 1)
            PutTemporary(x, y - 1, b);
        break;
    }

    const int steps = TestTemporaryGrid();
    const int value = ScoreTemporaryGrid();
    // From intelligence 17 on, a single clear earns nothing extra: only chains count.
    if (steps <= 1 && character[player].intelligence > 16)
        return value;
    return SaturatedValue(value, ChainBonus(50, steps));
}

int BestColor(int player, int x, int y)
{
    int best = kWorstValue;
    int result = kFirstColor;
    for (int colour = kFirstColor; colour <= kLastColor; colour++) {
        std::memcpy(tempGrid, grid[player], sizeof tempGrid);
        tempGrid[x][y] = static_cast<signed char>(colour);
        const int steps = TestTemporaryGrid();
        const int value = SaturatedValue(ScoreTemporaryGrid(), ChainBonus(1000, steps));
        if (value > best) {
            best = value;
            result = colour;
        }
    }
    return result;
}

// A bomb goes where it takes the most candies with it.
static void AimBomb(int player)
{
    int bestColumn = 2, bestCount = 0;
    for (int x = 0; x < kGridAcross; x++) {
        const int y = GetRowHeight(player, x);
        if (y >= kGridDown - 1 || !IsColor(grid[player][x][y + 1]))
            continue;
        const int colour = grid[player][x][y + 1];
        int count = 0;
        for (int cx = 0; cx < kGridAcross; cx++) {
            for (int cy = 0; cy < kGridDown; cy++)
                count += grid[player][cx][cy] == colour;
        }
        if (count > bestCount) {
            bestCount = count;
            bestColumn = x;
        }
    }
    destinationX[player] = bestColumn;
    destinationR[player] = 3;
}

// Early in a round the computer builds up the character's opening shape.
static bool FollowOpening(int player)
{
    const int16_t* shape = character[player].openingShape;
    for (int x = 0; x < kGridAcross; x++) {
        const int depth = GetRowHeight(player, x) - shape[x];
        if (depth < 1)
            continue;
        destinationX[player] = x;
        if (depth > 1)
            destinationR[player] = 1;
        else if (x > 0 && GetRowHeight(player, x - 1) > shape[x - 1])
            destinationR[player] = 2;
        else if (x <= 4 && GetRowHeight(player, x + 1) > shape[x + 1])
            destinationR[player] = 0;
        else
            destinationR[player] = 3;
        return true;
    }
    return false;
}

// Weighs the placements the character's skill lets it see, and picks among the best at random.
static void SearchPlacements(int player)
{
    moveQuick[player] = emotions[player] == kEmotionWorried || emotions[player] == kEmotionPanic;

    bool mask[kGridAcross][4];
    for (int i = 0; i < kPlacements; i++)
        mask[i / 4][i % 4] = i < character[player].intelligence;
    for (int i = 0; i < kPlacements; i++) {
        const int x = RandomBefore(kGridAcross);
        const int r = RandomBefore(4);
        const bool swapped = mask[i / 4][i % 4];
        mask[i / 4][i % 4] = mask[x][r];
        mask[x][r] = swapped;
    }
    // Candy B would leave the board.
    mask[0][2] = false;
    mask[kGridAcross - 1][0] = false;

    int best = kWorstValue;
    int winners[kPlacements];
    int winnerCount = 0;
    for (int i = 0; i < kPlacements; i++) {
        if (!mask[i / 4][i % 4])
            continue;
        const int value = TestAIDestination(player, i / 4, i % 4);
        if (value > best) {
            best = value;
            winnerCount = 0;
        }
        if (value == best)
            winners[winnerCount++] = i;
    }

    // A character too dull to see any placement leaves the pair where it is.
    if (winnerCount == 0) {
        destinationX[player] = blobX[player];
        destinationR[player] = blobR[player];
        return;
    }
    const int choice = winners[RandomBefore(winnerCount)];
    destinationX[player] = choice / 4;
    destinationR[player] = choice % 4;
}

void ChooseAIDestination(int player)
{
    timeAI[player] = Now() + 1;
    moveQuick[player] = 1;

    if (grenade[player]) {
        AimBomb(player);
        return;
    }
    if (Now() - startTime <= kOpeningTicks && FollowOpening(player))
        return;
    SearchPlacements(player);
}

void AIControl(int player)
{
    if (Now() < timeAI[player])
        return;
    timeAI[player] += moveQuick[player] ? character[player].aiQuickMoveTicks : character[player].aiMoveTicks;

    if (RandomBefore(2) == 0) {
        if (blobR[player] != destinationR[player] && CanRotate(player))
            DoRotate(player);
    } else if (blobX[player] < destinationX[player]) {
        if (CanGoRight(player))
            GoRight(player);
    } else if (blobX[player] > destinationX[player]) {
        if (CanGoLeft(player))
            GoLeft(player);
    }

    if (blobX[player] == destinationX[player] && blobR[player] == destinationR[player] &&
        RandomBefore(100) < character[player].intelligence)
        DoDrop(player);
}

static int FilledCells(int player)
{
    int count = 0;
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++)
            count += grid[player][x][y] != kEmpty;
    }
    return count;
}

int DetermineEmotion(int player)
{
    if (role[player] == kLosing)
        return kEmotionPanic;
    if (role[player] == kWinning)
        return kEmotionSmug;

    const int own = FilledCells(player);
    const int other = FilledCells(1 - player);
    bool high = false;
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y <= 2; y++)
            high |= grid[player][x][y] != kEmpty;
    }

    if (own > kCrowdedBoard && high)
        return kEmotionPanic;
    if (own - other >= -kMoodMargin && own - other <= kMoodMargin)
        return kEmotionCalm;
    return own > other ? kEmotionWorried : kEmotionSmug;
}
