/*
 * Board effects that run while a pair falls: the hint glow, idle blinking of candies and the
 * fading of scorch marks. ChooseGlowingBlobs tries each landing spot for the pair and marks in
 * glow any group of four or more it would complete; GlowBlobs then cycles those cells' glow
 * frames. Each pass brackets its drawing with BoardOpened and BoardClosed and draws nothing in
 * bouncing columns.
 */
#include "rules/hint.h"

#include <cstdint>

#include "rules/grays.h"
#include "rules/groups.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/stage.h"
#include "rules/view.h"
#include "rules/weigh.h"
#include "rules/match.h"

static const int kHintTicks = 3;
static const int kShortBlink = 15;
static const int kLongBlink = 80;
static const int kBlinksPerStep = 5;
static const int kFadeTicks = 135;
static const int kScorchStep = 0x10;

static bool Before(int deadline)
{
    return MatchTick() < static_cast<uint32_t>(deadline);
}

// A column that is bouncing after a garbage landing draws itself.
static bool Bouncing(int player, int x)
{
    // -1 is the no-bounce value that grays.cpp uses.
    return rowBounce[player][x] != -1;
}

void ConsiderGlow(int player, int colour, int x, int y)
{
    // GetChainSize leaves the group negated; either branch turns it back, and CleanWithPolish also
    // marks it in glow.
    if (GetChainSize(grid[player], x, y, colour) >= 4)
        CleanWithPolish(grid[player], glow[player], x, y, colour);
    else
        CleanSize(grid[player], x, y, colour);
}

// Puts the pair on the board for a moment and marks what either candy would complete.
static void TryPlacement(int player, int firstX, int firstY, int firstColour, int secondX, int secondY,
                         int secondColour)
{
    grid[player][firstX][firstY] = static_cast<signed char>(firstColour);
    grid[player][secondX][secondY] = static_cast<signed char>(secondColour);
    ConsiderGlow(player, firstColour, firstX, firstY);
    ConsiderGlow(player, secondColour, secondX, secondY);
    // Both cells go back to kEmpty afterwards, so only glow keeps a trace.
    grid[player][firstX][firstY] = kEmpty;
    grid[player][secondX][secondY] = kEmpty;
}

void ChooseGlowingBlobs(int player)
{
    // A magic candy changes colour as it falls, so its pair's colours cannot be tried.
    if (character[player].hint == 0 || magic[player] || grenade[player])
        return;

    int height[kGridAcross];
    for (int x = 0; x < kGridAcross; x++)
        height[x] = GetRowHeight(player, x);

    const int a = colorA[player];
    const int b = colorB[player];
    // Tries a on column x with b beside it on either side, and both vertical orders in column x. A
    // side placement needs both heights above 1, and a vertical one needs h above 2 to leave room
    // for the upper candy.
    for (int x = 0; x < kGridAcross; x++) {
        const int h = height[x];
        if (x > 0 && h > 1 && height[x - 1] > 1)
            TryPlacement(player, x, h, a, x - 1, height[x - 1], b);
        if (x < kGridAcross - 1 && h > 1 && height[x + 1] > 1)
            TryPlacement(player, x, h, a, x + 1, height[x + 1], b);
        if (h > 2) {
            TryPlacement(player, x, h, a, x, h - 1, b);
            TryPlacement(player, x, h, b, x, h - 1, a);
        }
    }
}

void GlowBlobs(int player)
{
    if (character[player].hint == 0 || Before(hintTime[player]))
        return;
    hintTime[player] += kHintTicks;
    // hintGlow is a single counter for both boards, so each hinted board's step advances it.
    if (++hintGlow >= kGlowSteps)
        hintGlow = 0;

    boardView->BoardOpened(player);
    for (int x = 0; x < kGridAcross; x++) {
        if (Bouncing(player, x))
            continue;
        for (int y = 0; y < kGridDown; y++) {
            const int colour = grid[player][x][y];
            if (!glow[player][x][y] || !IsColor(colour))
                continue;
            boardView->CandyGlowed(player, x, y, hintGlow);
        }
    }
    boardView->BoardClosed(player);
}

void BlinkBored(int player)
{
    if (Before(boredTime[player]))
        return;

    boardView->BoardOpened(player);
    for (int x = 0; x < kGridAcross; x++) {
        if (Bouncing(player, x))
            continue;
        for (int y = 0; y < kGridDown; y++) {
            if (suction[player][x][y] == kBlinkOpen || suction[player][x][y] == kBlinkShut) {
                suction[player][x][y] = 0;
                boardView->CandyDrawn(player, x, y);
            }
        }
    }

    // Every blinking cell has just been put back; the new shape is chosen here, open for 15 ticks
    // or shut for 80.
    const bool quick = RandomBefore(2) == 1;
    boredTime[player] += quick ? kShortBlink : kLongBlink;
    const signed char shape = quick ? kBlinkOpen : kBlinkShut;
    for (int i = 0; i < kBlinksPerStep; i++) {
        const int x = RandomBefore(kGridAcross);
        const int y = RandomBefore(kGridDown);
        // There are up to five tries, and a try that lands on a bouncing column, an already shaped
        // cell or a non-colour cell is lost.
        if (Bouncing(player, x) || suction[player][x][y] != 0 || !IsColor(grid[player][x][y]))
            continue;
        suction[player][x][y] = shape;
        boardView->CandyDrawn(player, x, y);
    }
    boardView->BoardClosed(player);
}

void FadeCharred(int player)
{
    if (Before(fadeCharTime[player]) || role[player] != kFalling)
        return;
    fadeCharTime[player] += kFadeTicks;

    boardView->BoardOpened(player);
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++) {
            // The byte is read unsigned, so 0xF0 fades to 0 in 15 steps of 135 ticks, while
            // anything below 0x10 is left as it is.
            const int scorch = static_cast<unsigned char>(charred[player][x][y]);
            if (scorch < kScorchStep)
                continue;
            charred[player][x][y] = static_cast<signed char>(scorch - kScorchStep);
            // Bouncing columns still fade but are not redrawn here.
            if (!Bouncing(player, x))
                boardView->CandyDrawn(player, x, y);
        }
    }
    boardView->BoardClosed(player);
}
