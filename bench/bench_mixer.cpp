// The cost of mixing one second of output: the music plus overlapping sound
// effects, in the device's 1024-frame callbacks. cpu_per_second_of_sound is
// the processor time one second of output costs: its share of one core. The
// budgets are the shares first measured: 0.2 % with the music and 16 voices,
// 0.59 % with all 64.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <string>
#include <unistd.h>

#include "audio/mixer.h"
#include "budget.h"
#include "audiofixtures.h"

namespace {

const int kCallbackFrames = 1024;

std::string ExecutableFolder()
{
    char path[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    path[length > 0 ? length : 0] = '\0';
    const std::string whole(path);
    return whole.substr(0, whole.rfind('/') + 1);
}

// The stage music the build generated when there is one, else a busy module
// of our own: eight channels with a note on every row.
MixerModule* StageMusic(const std::string& folder, benchmark::State& state)
{
    if (MixerModule* generated = LoadMixerModule((ExecutableFolder() + "Sugarquake-Data/mod_128").c_str())) {
        state.SetLabel("generated stage music");
        return generated;
    }
    TestModule busy;
    busy.channels = 8;
    busy.rows = 64;
    busy.notesOnEveryRow = true;
    busy.sampleLoops = true;
    busy.sampleFrames = 2000;
    WriteTestModule(folder + "/busy.xm", busy);
    state.SetLabel("test module, 8 channels");
    return LoadMixerModule((folder + "/busy.xm").c_str());
}

void BM_MixOneSecond(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const std::string folder = MakeTempFolder();
    const std::string samplePath = folder + "/effect.wav";
    // Two seconds at 22050 Hz: every voice, pitched up to 31/16, lasts the second.
    WriteWav(samplePath, 22050, 1, 16, SineWave(523, 22050, 44100, 8000));
    MixerSample* effect = LoadMixerSample(samplePath.c_str());
    MixerModule* music = StageMusic(folder, state);
    if (effect == nullptr || music == nullptr) {
        state.SkipWithError("could not load the benchmark's sound files");
        return;
    }
    SetMixerModuleLooping(music, true);
    SetMixerModuleVolume(music, 192);
    PlayMixerModule(music);

    std::vector<Sint16> out(kCallbackFrames * 2);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < voices; i++) {
            const int voice = StartVoice(effect, true);
            SetVoicePan(voice, i % 2 == 0 ? kMixerPanLeft : kMixerPanRight);
            SetVoiceRate(voice, VoiceRate(voice) * (16 + i % 16) / 16);
            SetVoicePaused(voice, false);
        }
        state.ResumeTiming();
        for (int left = kMixerRate; left > 0; left -= kCallbackFrames)
            MixOutput(out.data(), std::min(left, kCallbackFrames));
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        CloseMixer();
        PlayMixerModule(music);
        state.ResumeTiming();
    }
    Budget(state, voices <= 16 ? "2 ms" : "5.9 ms");
    state.counters["cpu_per_second_of_sound"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    CloseMixer();
    FreeMixerModule(music);
    FreeMixerSample(effect);
    RemoveFolder(folder);
}

BENCHMARK(BM_MixOneSecond)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
