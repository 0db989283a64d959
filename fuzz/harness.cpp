#include "harness.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/SDLU.h"
#include "shell/main.h"
#include "shell/preflines.h"

// The fuzz targets are linked with --wrap for Error, so every call the game
// makes lands here instead of exiting.
extern "C" [[noreturn]] void __wrap__Z5ErrorPKc(const char* message)
{
    throw FatalError{message};
}

// The drawing and sound layers report through the platform's hook instead,
// which would exit once the hook returns; throwing from it never returns.
[[noreturn]] static void ThrowFatal(const char* message)
{
    throw FatalError{message};
}

const std::string& StartHarness()
{
    static std::string folder;
    if (!folder.empty())
        return folder;
    fatalErrorHook = ThrowFatal;
    RegisterPrefLines();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        std::abort();
    char pattern[] = "/tmp/sugarquake-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    folder = std::string(pattern) + "/";
    std::snprintf(sugarquakeResources, kPathSize, "%s", folder.c_str());
    std::snprintf(PreferenceResource, kPathSize, "%s", folder.c_str());
    return folder;
}

void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

void ExpectFatal(const FatalError& error, const char* expectedStart)
{
    if (error.message.compare(0, std::strlen(expectedStart), expectedStart) != 0) {
        std::fprintf(stderr, "unexpected fatal error: %s\n", error.message.c_str());
        std::abort();
    }
}
