// The ending screens save the preferences every time they poll Escape, once
// a frame: a save of unchanged values writes nothing and must cost well under
// a tenth of a frame's 16.7 milliseconds. A changed value is written at once,
// flushed to the disk: that cost falls on the one frame the player changes
// something, and must fit within it. The load runs once at start-up, within a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/fmodmusic.h"
#include "budget.h"
#include "prefs/prefs.h"
#include "shell/main.h"
#include "shell/preflines.h"

namespace {

// A fresh folder on the system's temporary disk, as the Configuration folder.
class PrefsFolder {
public:
    PrefsFolder()
    {
        char pattern[] = "/tmp/sugarquake-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made != nullptr ? made : "";
        std::snprintf(PreferenceResource, kPathSize, "%s/", folder.c_str());
    }
    ~PrefsFolder()
    {
        std::remove((folder + "/Preferences.ini").c_str());
        std::remove(folder.c_str());
        PreferenceResource[0] = '\0';
    }

private:
    std::string folder;
};

// The work repeated in a folder that already holds the saved file.
void AfterASave(benchmark::State& state, void (*work)(), const char* budget)
{
    RegisterPrefLines();
    PrefsFolder folder;
    SavePrefs();
    for (auto _ : state)
        work();
    Budget(state, budget);
}

void BM_SavePrefsUnchanged(benchmark::State& state)
{
    AfterASave(state, SavePrefs, "1.67 ms");
}
BENCHMARK(BM_SavePrefsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_SavePrefsChanged(benchmark::State& state)
{
    PrefsFolder folder;
    const bool music = musicOn;
    for (auto _ : state) {
        musicOn = !musicOn;
        SavePrefs();
    }
    musicOn = music;
    Budget(state, "16.7 ms");
}
BENCHMARK(BM_SavePrefsChanged)->Unit(benchmark::kMicrosecond);

void BM_LoadPrefs(benchmark::State& state)
{
    AfterASave(state, LoadPrefs, "16.7 ms");
}
BENCHMARK(BM_LoadPrefs)->Unit(benchmark::kMicrosecond);

}  // namespace
