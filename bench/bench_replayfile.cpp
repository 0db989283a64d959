// Replay files: their size per minute of play (the bytes_per_minute counter,
// which must stay under 4 KB; a run over it reports an error), the cost of
// recording a minute as it is played, and of reading a file back to play it
// or to show it in the list of replays, where thirty must fit in a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "budget.h"
#include "prefs/replayfile.h"

namespace {

const int kTicksPerMinute = 60 * 60;
const double kBytesPerMinuteLimit = 4096;
const int kTypicalGap = 20;
const int kMashingGap = 4;

class BenchFolder {
public:
    BenchFolder()
    {
        char pattern[] = "/tmp/sugarquake-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder_ = made != nullptr ? std::string(made) + "/" : "";
    }
    ~BenchFolder() { std::system(("rm -rf '" + folder_ + "'").c_str()); }
    std::string Path(const char* name) const { return folder_ + name; }

private:
    std::string folder_;
};

// Each board presses one of its six actions about every `gap` ticks on
// average and holds it for a few ticks, as a player taps and holds keys.
class Player {
public:
    Player(uint32_t seed, int gap) : seed_(seed), gap_(gap) {}
    uint8_t Next()
    {
        if (held_ > 0 && --held_ == 0)
            input_ = 0;
        if (held_ == 0 && Random() % gap_ == 0) {
            input_ = static_cast<uint8_t>(1u << (Random() % 6));
            held_ = 3 + Random() % 8;
        }
        return input_;
    }

private:
    uint32_t Random()
    {
        seed_ = seed_ * 1664525u + 1013904223u;
        return seed_ >> 8;
    }
    uint32_t seed_;
    uint32_t gap_;
    uint32_t held_ = 0;
    uint8_t input_ = 0;
};

ReplayHeader BenchHeader()
{
    ReplayHeader header;
    header.date = 1797446405;
    header.setup.assign(16, 7);
    return header;
}

// A match of two-minute rounds, as recorded live; gives the file's size.
long Record(const std::string& path, int minutes, int gap)
{
    unlink(path.c_str());
    ReplayWriter writer;
    std::string problem;
    if (!writer.Open(path, BenchHeader(), &problem))
        return -1;
    Player left(1, gap);
    Player right(2, gap);
    for (int tick = 0; tick < minutes * kTicksPerMinute; tick++) {
        if (tick % (2 * kTicksPerMinute) == 0) {
            if (tick > 0)
                writer.EndRound({});
            writer.BeginRound(std::vector<uint8_t>(24, static_cast<uint8_t>(tick)));
        }
        writer.AddTick(left.Next(), right.Next());
    }
    writer.EndRound({});
    if (!writer.Close())
        return -1;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// Typical play presses a key a few times a second on each board; busy play
// mashes them.
void BM_RecordTenMinutesOfPlay(benchmark::State& state)
{
    BenchFolder folder;
    const int gap = static_cast<int>(state.range(0));
    const int minutes = 10;
    long size = 0;
    for (auto _ : state)
        size = Record(folder.Path("bench.sqreplay"), minutes, gap);
    if (size < 0)
        state.SkipWithError("the replay could not be written");
    const double perMinute = static_cast<double>(size) / minutes;
    state.counters["bytes_per_minute"] = perMinute;
    state.SetItemsProcessed(state.iterations() * minutes * kTicksPerMinute);
    // The limit is for play as people play; mashing is shown for comparison.
    if (gap == kTypicalGap && perMinute >= kBytesPerMinuteLimit)
        state.SkipWithError("a minute of play takes 4 KB or more");
    // Ten minutes recorded must cost well under a frame's 16.7 ms in all.
    Budget(state, "1.67 ms");
}
BENCHMARK(BM_RecordTenMinutesOfPlay)->Arg(kTypicalGap)->Arg(kMashingGap)->Unit(benchmark::kMicrosecond);

// A thirty-minute match read back to be played.
void BM_ReadReplay(benchmark::State& state)
{
    BenchFolder folder;
    const std::string path = folder.Path("bench.sqreplay");
    if (Record(path, 30, kTypicalGap) < 0)
        state.SkipWithError("the replay could not be written");
    for (auto _ : state) {
        const ReplayFile file = ReadReplay(path);
        if (!file.ok)
            state.SkipWithError(file.problem.c_str());
        benchmark::DoNotOptimize(file.rounds.data());
    }
    state.SetItemsProcessed(state.iterations() * 30 * kTicksPerMinute);
    Budget(state, "16.7 ms");
}
BENCHMARK(BM_ReadReplay)->Unit(benchmark::kMicrosecond);

// One line of the list of replays, for a short match (read whole) and a long one.
void BM_ReplaySummary(benchmark::State& state)
{
    BenchFolder folder;
    const std::string path = folder.Path("bench.sqreplay");
    if (Record(path, static_cast<int>(state.range(0)), kTypicalGap) < 0)
        state.SkipWithError("the replay could not be written");
    for (auto _ : state) {
        const ReplaySummary summary = ReadReplaySummary(path);
        if (!summary.ok)
            state.SkipWithError(summary.problem.c_str());
        benchmark::DoNotOptimize(summary.scores);
    }
    // Thirty lines must fit in a frame.
    Budget(state, "556 us");
}
BENCHMARK(BM_ReplaySummary)->Arg(2)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
