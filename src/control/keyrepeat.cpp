#include "control/keyrepeat.h"

uint8_t keyRepeatDelay = kMoveRepeatTicks;
uint8_t keyRepeatRate = kMoveRepeatTicks;
const uint8_t kRepeatRateTicks[kRepeatRates] = {20, 15, 12, 10, 6, 5, 4, 3, 2};

// For each board and side: 0 while let go, else the ticks until its next move.
static int s_untilMove[2][2];

static bool IsOfferedRate(int ticks)
{
    for (uint8_t offered : kRepeatRateTicks) {
        if (offered == ticks)
            return true;
    }
    return false;
}

void NormaliseKeyRepeat()
{
    if (keyRepeatDelay < kShortestRepeatDelay || keyRepeatDelay > kLongestRepeatDelay ||
        keyRepeatDelay % kRepeatDelayStep != 0)
        keyRepeatDelay = kMoveRepeatTicks;
    if (!IsOfferedRate(keyRepeatRate))
        keyRepeatRate = kMoveRepeatTicks;
}

TickInput PaceSideways(int board, TickInput held)
{
    if (keyRepeatDelay == kMoveRepeatTicks && keyRepeatRate == kMoveRepeatTicks)
        return held;
    TickInput paced = held;
    const int sideways[2] = {kKeyLeft, kKeyRight};
    for (int side = 0; side < 2; side++) {
        const TickInput bit = ActionBit(sideways[side]);
        int& untilMove = s_untilMove[board][side];
        if ((held & bit) == 0) {
            untilMove = 0;
            continue;
        }
        // A move at the press, one after the delay, then one every `rate`.
        // Between them the key reads as let go, so that each move is a
        // fresh press, which the board answers at once.
        if (untilMove == 0) {
            untilMove = keyRepeatDelay;
        } else if (--untilMove == 0) {
            untilMove = keyRepeatRate;
        } else {
            paced = static_cast<TickInput>(paced & ~bit);
        }
    }
    return paced;
}

void ResetKeyRepeat()
{
    for (auto& board : s_untilMove) {
        for (int& side : board)
            side = 0;
    }
}
