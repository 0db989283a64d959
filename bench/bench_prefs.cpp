// The ending screens save the preferences every time they poll Escape, once
// a frame: a save of unchanged values writes nothing and must cost next to
// nothing. A changed value is written at once, flushed to the disk: that
// cost falls on the frame the player changes something. The load runs once
// at start-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/fmodmusic.h"
#include "prefs/prefs.h"
#include "shell/main.h"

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

void BM_SavePrefsUnchanged(benchmark::State& state)
{
    PrefsFolder folder;
    SavePrefs();
    for (auto _ : state)
        SavePrefs();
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
}
BENCHMARK(BM_SavePrefsChanged)->Unit(benchmark::kMicrosecond);

void BM_LoadPrefs(benchmark::State& state)
{
    PrefsFolder folder;
    SavePrefs();
    for (auto _ : state)
        LoadPrefs();
}
BENCHMARK(BM_LoadPrefs)->Unit(benchmark::kMicrosecond);

}  // namespace
