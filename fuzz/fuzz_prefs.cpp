// The preferences reader on files of any content: it takes only well-formed
// values, leaves the switches and the splash flag true or false and the
// screen choice and the pad buttons in range, and whatever bindings, names
// and combo it took are safe for the screens that use them.
#include <SDL.h>
#include <cstring>

#include "control/control.h"
#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "harness.h"
#include "platform/display.h"
#include "platform/pad.h"
#include "prefs/prefs.h"
#include "present/hiscore.h"
#include "shell/splash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = StartHarness();
    WriteScratchFile(folder + "Preferences.ini", data, size);

    ResetKeys();
    splashSeen = false;
    std::memset(scores, 0, sizeof scores);
    best = defaultBest;
    musicOn = soundOn = true;
    displayChoice = {0, 0};
    LoadPrefs();
    if (displayChoice.windowed > 1 || displayChoice.scale > kLargestScale)
        __builtin_trap();

    unsigned char raw[3];
    std::memcpy(&raw[0], &musicOn, 1);
    std::memcpy(&raw[1], &soundOn, 1);
    std::memcpy(&raw[2], &splashSeen, 1);
    if (raw[0] > 1 || raw[1] > 1 || raw[2] > 1)
        __builtin_trap();

    // Every binding, however odd, is looked up in the keyboard state and named.
    CheckKeys();
    for (int set = 0; set < 2; set++) {
        for (int action = 0; action < kKeyActions; action++) {
            if (SDL_GetKeyName(static_cast<SDLKey>(BoundKey(set, action))) == nullptr)
                __builtin_trap();
        }
    }
    // Every pad button is one a pad can have, or none.
    for (int set = 0; set < 2; set++) {
        for (int action = 0; action < kKeyActions; action++) {
            const int button = padButtons[set][action];
            if (button != kNoPadButton && (button < 0 || button >= kPadButtons))
                __builtin_trap();
        }
    }
    // The reader's own view of the buffer: any key it finds has its full run.
    for (const PrefEntry& entry : PrefLines()) {
        const char* value = FindPrefsLine(reinterpret_cast<const char*>(data), static_cast<long>(size),
                                          entry.itemName, entry.size);
        if (value != nullptr && value + 2 * entry.size > reinterpret_cast<const char*>(data) + size)
            __builtin_trap();
    }
    return 0;
}
