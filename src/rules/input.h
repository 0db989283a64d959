#pragma once
// What a board's player holds during one game tick, as one byte: a bit per
// action. The keyboard and pads make it, a replay reads it back and the
// network carries it; the boards see nothing else of their players.
#include <cstdint>

#include "rules/matchparts.h"

enum { kKeyLeft = 0, kKeyRight = 1, kKeyDrop = 2, kKeyRotate = 3, kKeyRotateBack = 4, kKeyHardDrop = 5 };

using TickInput = uint8_t;
const TickInput kNoInput = 0;

inline constexpr TickInput ActionBit(int action)
{
    return static_cast<TickInput>(1u << action);
}

// Bits above the last action mean nothing; input from a file or the
// network is masked with this before it reaches a board.
const TickInput kAllActions = static_cast<TickInput>((1u << kKeyActions) - 1);

// Consecutive ticks each board has held each action, this one included;
// 0 once released. A press is the first of them.
extern uint16_t (&heldTicks)[2][kKeyActions];

// Gives a board its input for the tick about to be stepped.
void FeedTickInput(int player, TickInput input);
// What the board was last fed, rebuilt from the counts.
TickInput HeldInput(int player);
void ClearTickInput();
