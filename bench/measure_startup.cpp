// Measured run of start-up without the splash's fixed wait: the game's own
// steps from SDL_main, timed from the start of the process to the title
// picture on screen, then to the end of the resource loading behind it.
// Run it from the build folder, where the data folder lies beside it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/SDLU.h"
#include "prefs/prefs.h"
#include "render/gworld.h"
#include "shell/hooks.h"
#include "shell/main.h"
#include "shell/preflines.h"

// Milliseconds since the kernel started this process.
static double SinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; i++) {
    }
    const double started = std::stod(field) / sysconf(_SC_CLK_TCK);
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9 - started) * 1000.0;
}

int main()
{
    InstallPlatformHooks();
    RegisterPrefLines();
    Initialize();
    if (PreferenceResource[0] != '\0')
        mkdir(PreferenceResource, 0755);
    LoadPrefs();
    ReserveMonitor();
    DrawPICTInSurface(frontSurface, 300);
    SDLU_Flip(frontSurface);
    const double title = SinceProcessStart();
    RetrieveResources();
    const double loaded = SinceProcessStart();
    std::printf("title picture on screen %.0f ms after the process started; resources loaded at %.0f ms\n", title,
                loaded);
    return 0;
}
