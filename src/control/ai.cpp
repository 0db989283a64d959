/*
 * Decides where the computer puts each falling pair and steers the pair there. ChooseAIDestination
 * sets the target column and rotation: under a bomb it aims at the commonest colour, early in a
 * round it fills the character's opening shape, and otherwise it scores placements on tempGrid
 * through TestAIDestination. AIControl runs every tick but acts only once the match tick reaches
 * timeAI. Each time it acts it takes one random step toward the target and may then drop. The
 * state arrays are references into matchState.
 */
#include "control/ai.h"

#include <cstdint>
#include <cstring>

#include "control/control.h"
#include "rules/moving.h"
#include "rules/random.h"
#include "rules/stage.h"
#include "rules/zap.h"
#include "rules/match.h"

int (&destinationX)[2] = matchState.destinationX;
int (&destinationR)[2] = matchState.destinationR;
int (&timeAI)[2] = matchState.timeAI;
signed char (&moveQuick)[2] = matchState.moveQuick;

static const int kOpeningTicks = 3600;
// One entry for each column and rotation, indexed as x * 4 + r.
static const int kPlacements = kGridAcross * 4;
static int Now()
{
    return static_cast<int>(MatchTick());
}

static void PutTemporary(int x, int y, int colour)
{
    if (InsideBoard(x, y))
        tempGrid[x][y] = static_cast<signed char>(colour);
}

int TestAIDestination(int player, int x, int r)
{
    // Works on a copy in tempGrid, so grid is never changed. For r 0 and 2, candy B lands in its
    // own column to the right or left. For r 1 and 3, the pair stands in one column, with B or A
    // at the bottom. Cells off the board are dropped.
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
    return WithChainBonus(value, 50, steps);
}

// A bomb goes where it takes the most candies with it.
static void AimBomb(int player)
{
    int bestColumn = 2, bestCount = 0;
    for (int x = 0; x < kGridAcross; x++) {
        const int y = GetRowHeight(player, x);
        // A column is skipped when it has no cell below its landing row or that cell holds no
        // colour. Column 2 is the fallback.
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
        // A depth of 2 or more stands the pair upright. A depth of exactly 1 lays it flat toward a
        // neighbour that also falls short of the shape, the left one first.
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
    // The first intelligence entries are set, and random swaps then scatter them, so intelligence
    // is how many placements are weighed.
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

    // Ties are collected, and a better value clears the list. Values 5, 7, 7 leave two winners,
    // and one of them is picked at random.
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
    // The first step is due on the next tick. SearchPlacements may reset moveQuick from the
    // character's emotion.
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
    // Advanced from the last due tick, not from Now, so the pace stays even if a call is late.
    timeAI[player] += moveQuick[player] ? character[player].aiQuickMoveTicks : character[player].aiMoveTicks;

    // Half the time the step tries to rotate, and that step is spent even when the rotation
    // already matches.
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

    // Once on target, each acting tick drops with a chance of intelligence percent. For example,
    // 30 gives 30 in 100.
    if (blobX[player] == destinationX[player] && blobR[player] == destinationR[player] &&
        RandomBefore(100) < character[player].intelligence)
        DoDrop(player);
}
