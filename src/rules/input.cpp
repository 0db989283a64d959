/*
 * Keeps each board's per-action held-tick counts, fed one input byte per tick; HeldInput turns the
 * counts back into that byte.
 */
#include "rules/input.h"

#include <cstring>
#include "rules/match.h"

uint16_t (&heldTicks)[2][kKeyActions] = matchState.heldTicks;

void FeedTickInput(int player, TickInput input)
{
    for (int action = 0; action < kKeyActions; action++) {
        uint16_t& count = heldTicks[player][action];
        // A count stops at UINT16_MAX, so a long hold never wraps to 0 and reads as released.
        if ((input & ActionBit(action)) == 0)
            count = 0;
        else if (count < UINT16_MAX)
            count++;
    }
}

TickInput HeldInput(int player)
{
    TickInput input = kNoInput;
    for (int action = 0; action < kKeyActions; action++) {
        if (heldTicks[player][action] != 0)
            input |= ActionBit(action);
    }
    return input;
}

void ClearTickInput()
{
    std::memset(heldTicks, 0, sizeof heldTicks);
}
