#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "shell/main.h"

#include "shell/hooks.h"
#include "shell/preflines.h"

// Every test program runs headless on SDL's dummy drivers, whatever the shell
// that started it has set: a test that reached a real display or sound card
// would depend on the machine. Tests that want the disk audio driver set it
// themselves later.
static const bool s_headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    // As the game does at start-up: quits, focus changes and fatal errors
    // reported by the platform, and the run's end the screens ask after,
    // mean to the tests what they mean to the game.
    InstallPlatformHooks();
    InstallScreenHooks();
    RegisterPrefLines();
    return true;
}();

// Screens that save the preferences as they go save them here, in a folder of
// the test program's own, never in the folder the tests were started from.
static char s_preferencesFolder[] = "/tmp/sugarquake-test-prefs-XXXXXX";

static void RemovePreferencesFolder()
{
    std::remove((std::string(s_preferencesFolder) + "/Preferences.ini").c_str());
    rmdir(s_preferencesFolder);
}

static const bool s_preferencesElsewhere = [] {
    if (mkdtemp(s_preferencesFolder) == nullptr)
        return false;
    std::snprintf(PreferenceResource, kPathSize, "%s/", s_preferencesFolder);
    std::atexit(RemovePreferencesFolder);
    return true;
}();
