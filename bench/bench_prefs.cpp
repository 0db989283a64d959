// The ending screens write the preferences every time they poll Escape, once
// a frame: a save must cost well under a frame's 16.7 milliseconds, a tenth
// of it at most. The load runs once at start-up, within a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "budget.h"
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

void BM_SavePrefs(benchmark::State& state)
{
    PrefsFolder folder;
    for (auto _ : state)
        SavePrefs();
    Budget(state, "1.67 ms");
}
BENCHMARK(BM_SavePrefs)->Unit(benchmark::kMicrosecond);

void BM_LoadPrefs(benchmark::State& state)
{
    PrefsFolder folder;
    SavePrefs();
    for (auto _ : state)
        LoadPrefs();
    Budget(state, "16.7 ms");
}
BENCHMARK(BM_LoadPrefs)->Unit(benchmark::kMicrosecond);

}  // namespace
