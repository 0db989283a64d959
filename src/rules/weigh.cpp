/*
 * Values a placement on a scratch copy of a board and reads each board's mood. BestColor copies a
 * player's board into the shared tempGrid and sets one cell. TestTemporaryGrid then clears groups
 * of four or more and settles the columns until nothing more clears, and ScoreTemporaryGrid values
 * what is left. WithChainBonus adds a bonus that grows tenfold per chain step, held at the largest
 * int. The two grid functions read only tempGrid, so it must be filled first, and each fill
 * replaces the last.
 */
#include "rules/weigh.h"

#include <cstdint>
#include <cstring>

#include "rules/groups.h"
#include "rules/match.h"

signed char tempGrid[kGridAcross][kGridDown];
int (&emotions)[2] = matchState.emotions;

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

// base × 10^steps, held at the largest int once it no longer fits, so that
// a longer chain is never worth less than a shorter one.
static int64_t ChainBonus(int64_t base, int steps)
{
    // The loop stops once bonus passes INT32_MAX, so it multiplies at most once past that and
    // stays within int64. Base 1000 reaches 10^9 after six steps, 10^10 at seven, and stays there
    // for any longer chain.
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

int WithChainBonus(int value, int base, int steps)
{
    return SaturatedValue(value, ChainBonus(base, steps));
}

static void SettleTemporaryGrid()
{
    // Walks each column from the bottom row up, moving each cell down to the lowest free row. The
    // cell is cleared before it is written, so a cell already resting on floor stays in place
    // instead of being wiped.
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
    // Each pass removes every group of four or more it finds, and the settle after it lets candies
    // fall into new groups. A placement that clears one group, after whose fall a second forms,
    // returns 2; one that clears nothing returns 0.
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
            // The row tests short-circuit, so TempEmpty(x, y - 4) is reached only for y of 4 or
            // more and never reads above row 0. Example: a candy with same-coloured cells directly
            // above (50) and to its left (40) earns 90, or 22 when walled in.
            total += open ? bonus : bonus / 4;
        }
    }
    return total;
}

// Keeps only a strictly better value, so ties go to the lower colour. Each try weighs its chain
// steps from a base of 1000, and tempGrid is left holding the last colour's outcome.
int BestColor(int player, int x, int y)
{
    int best = kWorstValue;
    int result = kFirstColor;
    for (int colour = kFirstColor; colour <= kLastColor; colour++) {
        std::memcpy(tempGrid, grid[player], sizeof tempGrid);
        tempGrid[x][y] = static_cast<signed char>(colour);
        const int steps = TestTemporaryGrid();
        const int value = WithChainBonus(ScoreTemporaryGrid(), 1000, steps);
        if (value > best) {
            best = value;
            result = colour;
        }
    }
    return result;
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

// The round's outcome overrides the cell counts. Otherwise, with 30 filled cells against 15 the
// difference of 15 is past the margin and the board is worried; with 15 against 30 it is smug.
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
