/*
 * Reads the keyboard and pads as they are held now, pumping SDL events first so the state is
 * current; only the first 128 key codes count, and WaitForRelease yields until no key, pad button
 * or mouse button is down.
 */
#include "platform/keypoll.h"

#include <SDL.h>

#include "platform/SDLU.h"
#include "platform/pad.h"

bool AnyKeyIsPressed()
{
    SDLU_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    if (count > 128)
        count = 128;
    for (int key = 0; key < count; key++) {
        if (keys[key])
            return true;
    }
    return PadAnyButtonHeld();
}

bool OptionKeyIsPressed()
{
    SDLU_PumpEvents();
    const Uint8* keys = SDL_GetKeyState(nullptr);
    return keys[SDLK_LALT] || keys[SDLK_RALT];
}

void WaitForRelease()
{
    do {
        SDLU_Yield();
    } while (AnyKeyIsPressed() || SDLU_Button());
}
