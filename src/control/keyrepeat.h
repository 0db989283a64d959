#pragma once
// The player's own pace for a held sideways key: how long before it repeats
// and how often it then moves. The boards keep their one pace (a move at
// once, then every kMoveRepeatTicks); another pace is made out of the keys
// themselves, a fresh press on each tick a move is due, so a replay or the
// other side of a network match sees nothing but input bytes.
#include <cstdint>

#include "rules/input.h"

// The boards' own pace: ticks between sideways steps while a key is held,
// five cells a second.
const int kMoveRepeatTicks = 12;
// Ticks before a held sideways key repeats, and between the repeats; kept
// in the preferences, one byte each.
extern uint8_t keyRepeatDelay;
extern uint8_t keyRepeatRate;
const int kShortestRepeatDelay = 6;   // 100 ms
const int kLongestRepeatDelay = 30;   // 500 ms
const int kRepeatDelayStep = 3;       // 50 ms
// The rates offered, as ticks between moves: 3 to 30 moves a second.
const int kRepeatRates = 9;
extern const uint8_t kRepeatRateTicks[kRepeatRates];

// A damaged line leaves its value at the boards' own pace.
void NormaliseKeyRepeat();
// Board `board`'s input for the tick about to be stepped, from what its keys
// hold; called once per tick. At the boards' own pace the input is the keys'.
TickInput PaceSideways(int board, TickInput held);
// Forgets how long the keys were held, as a new match begins.
void ResetKeyRepeat();
