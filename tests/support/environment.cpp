#include <cstdlib>

#include "shell/hooks.h"

// Every test program runs headless on SDL's dummy drivers, whatever the shell
// that started it has set: a test that reached a real display or sound card
// would depend on the machine. Tests that want the disk audio driver set it
// themselves later.
static const bool s_headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    // As the game does at start-up: quits, focus changes and fatal errors
    // reported by the platform mean to the tests what they mean to the game.
    InstallPlatformHooks();
    return true;
}();
