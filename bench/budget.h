// What each benchmark must reach, stated in its label: a run of the program
// alone shows it, and scripts/bench.sh prints every result against it as a
// ratio. Either processor time per iteration ("budget 78 us") or no slower
// than another benchmark of the same run ("budget 1 x BM_SDLAlphaBlit").
#pragma once

#include <benchmark/benchmark.h>

#include <string>

inline void Budget(benchmark::State& state, const std::string& budget)
{
    state.SetLabel("budget " + budget);
}
