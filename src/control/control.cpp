#include "control/control.h"

#include <cstring>

#include <SDL.h>

#include "control/keyrepeat.h"
#include "platform/SDLU.h"
#include "platform/pad.h"
#include "rules/moving.h"
#include "rules/stage.h"
#include "rules/match.h"

const int defaultPlayerKeys[2][kClassicKeyActions] = {
    {SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP},
    {SDLK_a, SDLK_d, SDLK_x, SDLK_s},
};
int playerKeys[2][kClassicKeyActions] = {
    {SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP},
    {SDLK_a, SDLK_d, SDLK_x, SDLK_s},
};
// Turn back and hard drop: beside the arrows for the right hand, next to
// A S D X for the left, and shift drops for both.
const int defaultExtraKeys[2][kKeyActions - kClassicKeyActions] = {
    {SDLK_RCTRL, SDLK_RSHIFT},
    {SDLK_w, SDLK_LSHIFT},
};
int extraKeys[2][kKeyActions - kClassicKeyActions] = {
    {SDLK_RCTRL, SDLK_RSHIFT},
    {SDLK_w, SDLK_LSHIFT},
};
TickInput keyInput[2];
// Each player holds a pad of their own, so both have the same buttons: the
// face buttons turn one way and the other, a third drops and a fourth drops
// hard; the D-pad and the stick steer.
const int8_t defaultPadButtons[2][kKeyActions] = {
    {kNoPadButton, kNoPadButton, kPadButtonX, kPadButtonA, kPadButtonB, kPadButtonY},
    {kNoPadButton, kNoPadButton, kPadButtonX, kPadButtonA, kPadButtonB, kPadButtonY},
};
int8_t padButtons[2][kKeyActions] = {
    {kNoPadButton, kNoPadButton, kPadButtonX, kPadButtonA, kPadButtonB, kPadButtonY},
    {kNoPadButton, kNoPadButton, kPadButtonX, kPadButtonA, kPadButtonB, kPadButtonY},
};
int (&timeMove)[2] = matchState.timeMove;
bool pauseKey = false;

void NormalisePadButtons()
{
    for (int set = 0; set < 2; set++) {
        for (int action = 0; action < kKeyActions; action++) {
            int8_t& button = padButtons[set][action];
            if (button != kNoPadButton && (button < 0 || button >= kPadButtons))
                button = defaultPadButtons[set][action];
        }
    }
}

// The first pad plays with the first key set and the second with the second;
// with one board, which answers to both sets, every pad plays it.
static int PadKeySet(int pad)
{
    if (pad < 2)
        return pad;
    return players == 2 ? -1 : 0;
}

static int PadSteering(int action)
{
    switch (action) {
    case kKeyLeft:
        return kPadLeft;
    case kKeyRight:
        return kPadRight;
    case kKeyDrop:
        return kPadDown;
    default:
        return 0;
    }
}

static bool PadHolds(int set, int action)
{
    for (int pad = 0; pad < kPadSlots; pad++) {
        if (PadKeySet(pad) != set)
            continue;
        if ((PadDirections(pad) & PadSteering(action)) || PadButtonHeld(pad, padButtons[set][action]))
            return true;
    }
    return false;
}

static bool AnyPadHolds(int button)
{
    for (int pad = 0; pad < kPadSlots; pad++) {
        if (PadButtonHeld(pad, button))
            return true;
    }
    return false;
}

int& BoundKey(int set, int action)
{
    return action < kClassicKeyActions ? playerKeys[set][action] : extraKeys[set][action - kClassicKeyActions];
}

void ResetKeys()
{
    std::memcpy(playerKeys, defaultPlayerKeys, sizeof playerKeys);
    std::memcpy(extraKeys, defaultExtraKeys, sizeof extraKeys);
    std::memcpy(padButtons, defaultPadButtons, sizeof padButtons);
}

// One keyboard board answers to both key sets and every pad; two boards each have their own.
static TickInput KeySetInput(int set, const Uint8* keys, int count)
{
    TickInput input = kNoInput;
    for (int action = 0; action < kKeyActions; action++) {
        const int key = BoundKey(set, action);
        if ((key >= 0 && key < count && keys[key]) || PadHolds(set, action))
            input |= ActionBit(action);
    }
    return input;
}

void ScanKeys()
{
    SDLU_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    const TickInput first = KeySetInput(0, keys, count);
    const TickInput second = KeySetInput(1, keys, count);
    if (players == 2) {
        keyInput[0] = first;
        keyInput[1] = second;
    } else {
        keyInput[0] = first | second;
        keyInput[1] = kNoInput;
    }
    pauseKey = keys[SDLK_ESCAPE] != 0 || AnyPadHolds(kPadButtonStart);
}

void CheckKeys()
{
    ScanKeys();
    FeedTickInput(0, keyInput[0]);
    FeedTickInput(1, keyInput[1]);
}

// Sideways moves share one deadline per board, advanced from its old value,
// so held keys repeat at a steady pace however late a pass comes.
static void StepSideways(int player, bool (*canMove)(int), void (*move)(int))
{
    if (MatchTick() >= static_cast<uint32_t>(timeMove[player])) {
        timeMove[player] += kMoveRepeatTicks;
        if (canMove(player))
            move(player);
    }
}

void PlayerControl(int player)
{
    const uint16_t* held = heldTicks[player];
    const bool left = held[kKeyLeft] != 0;
    const bool right = held[kKeyRight] != 0;
    if (left)
        StepSideways(player, CanGoLeft, GoLeft);
    if (right)
        StepSideways(player, CanGoRight, GoRight);
    if (!left && !right)
        timeMove[player] = static_cast<int>(MatchTick());

    if (held[kKeyRotate] == 1 && CanRotate(player))
        DoRotate(player);
    if (held[kKeyRotateBack] == 1 && CanRotate(player))
        DoRotateBack(player);

    // The pair is placed on the next pass; nothing else may move it now.
    if (held[kKeyHardDrop] == 1 && CanHardDrop(player)) {
        DoHardDrop(player);
        return;
    }

    if (held[kKeyDrop] == 1)
        DoDrop(player);
    if (held[kKeyDrop] == 0)
        StopDrop(player);
}
