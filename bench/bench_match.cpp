// A match saved and restored as the rollback of network play will do it on
// every late input, and the ticks played again after a restore: save and
// restore within 200 ns each, and the cost of playing 8 ticks again from
// points all through a stage-12 round between two computers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "budget.h"
#include "flow/replay.h"
#include "flow/stepper.h"
#include "match.h"
#include "rules/match.h"

namespace {

const int kResimulatedTicks = 8;
const int kSavePoints = 64;

// Points through a busy round, each saved a few dozen ticks after the last.
std::vector<MatchState> SavePointsOfARound()
{
    StartMatch(5);
    BeginMatchRound(12, 1);
    std::vector<MatchState> points(kSavePoints);
    const TickInput none[2] = {kNoInput, kNoInput};
    for (MatchState& point : points) {
        for (int tick = 0; tick < 37 && !RoundDecided(); tick++)
            StepTick(none);
        SaveMatch(&point);
    }
    return points;
}

void SaveAMatch(benchmark::State& state)
{
    static const std::vector<MatchState> points = SavePointsOfARound();
    RestoreMatch(points[kSavePoints / 2]);
    MatchState saved;
    for (auto _ : state) {
        SaveMatch(&saved);
        benchmark::DoNotOptimize(&saved);
        benchmark::ClobberMemory();
    }
    Budget(state, "200 ns");
}
BENCHMARK(SaveAMatch)->Repetitions(10)->ReportAggregatesOnly(true);

void RestoreAMatch(benchmark::State& state)
{
    static const std::vector<MatchState> points = SavePointsOfARound();
    for (auto _ : state) {
        RestoreMatch(points[kSavePoints / 2]);
        benchmark::ClobberMemory();
    }
    Budget(state, "200 ns");
}
BENCHMARK(RestoreAMatch)->Repetitions(10)->ReportAggregatesOnly(true);

// Restores a point and plays 8 ticks from it again; each one is timed on
// its own, so the median and the 99th percentile come out as counters.
void ResimulateEightTicks(benchmark::State& state)
{
    static const std::vector<MatchState> points = SavePointsOfARound();
    const TickInput none[2] = {kNoInput, kNoInput};
    std::vector<double> nanoseconds;
    size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RestoreMatch(points[next]);
        for (int tick = 0; tick < kResimulatedTicks; tick++)
            StepTick(none);
        nanoseconds.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        next = (next + 1) % points.size();
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    state.counters["median_ns"] = nanoseconds[nanoseconds.size() / 2];
    state.counters["p99_ns"] = nanoseconds[nanoseconds.size() * 99 / 100];
    // One tick's share of a 60 Hz frame is 16.7 ms; a rollback of eight must
    // leave nearly all of it to the rest of the frame.
    Budget(state, "100 us");
}
BENCHMARK(ResimulateEightTicks);

} // namespace
