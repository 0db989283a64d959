/*
 * Keeps a millisecond counter that tests set by hand and can install as the game's tick source,
 * makes and removes temporary resource folders, and reads or writes single 16-bit pixels.
 */
#include "headless.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

#include "platform/gameticks.h"
#include "platform/folders.h"

uint32_t fakeMilliseconds = 0;

static uint32_t ReadFakeClock()
{
    return fakeMilliseconds;
}

void UseFakeClock(uint32_t startMilliseconds)
{
    fakeMilliseconds = startMilliseconds;
    // From here every tick reading returns fakeMilliseconds unchanged until a test moves it.
    millisecondSource = ReadFakeClock;
}

void UseRealClock()
{
    millisecondSource = [] { return static_cast<uint32_t>(SDL_GetTicks()); };
}

std::string MakeTemporaryFolder()
{
    char pattern[] = "/tmp/sugarquake-test-XXXXXX";
    // mkdtemp fills in the X's in place; an empty result tells callers no folder exists.
    const char* folder = mkdtemp(pattern);
    return folder != nullptr ? std::string(folder) : std::string();
}

std::string UseTemporaryResources()
{
    const std::string folder = MakeTemporaryFolder();
    if (!folder.empty())
        std::snprintf(sugarquakeResources, kPathSize, "%s/", folder.c_str());
    return folder;
}

void RemoveFolder(const std::string& folder)
{
    // Depth first, so files go before their folder; FTW_PHYS leaves links unfollowed.
    nftw(folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

Uint16 WordAt(const SDL_Surface* surface, int x, int y)
{
    // Pitch counts bytes, so the row is found on a byte pointer before indexing words.
    return reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
}

void SetWordAt(SDL_Surface* surface, int x, int y, Uint16 value)
{
    reinterpret_cast<Uint16*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch)[x] = value;
}
