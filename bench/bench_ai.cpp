// The computer's once-per-pair search over every placement of a busy board,
// and the magic candy's colour choice, each of which must fit in a tick; the
// budgets are the figures they were first measured at.
#include <benchmark/benchmark.h>

#include "budget.h"
#include "control/ai.h"
#include "control/control.h"
#include "flow/level.h"
#include "platform/gameticks.h"
#include "rules/players.h"

namespace {

// A busy board, two thirds full, on which one candy sets off a long chain.
const char* const kBusyBoard[kGridDown] = {
    "000000", "000000", "030003", "010063", "153016", "466012", "162514",
    "255262", "625345", "562241", "514346", "512355", "622456",
};

void SetUpBusyBoard()
{
    for (int y = 0; y < kGridDown; y++) {
        for (int x = 0; x < kGridAcross; x++)
            grid[1][x][y] = static_cast<signed char>(kBusyBoard[y][x] - '0');
    }
    InitCharacter(1, 12);
    control[1] = kAIControl;
    colorA[1] = 6;
    colorB[1] = 2;
    grenade[1] = 0;
    emotions[1] = kEmotionCalm;
    // Well past the opening, so the full search runs.
    startTime = static_cast<int>(GameTickCount()) - 100000;
}

void ChooseDestinationOnABusyBoard(benchmark::State& state)
{
    SetUpBusyBoard();
    for (auto _ : state) {
        ChooseAIDestination(1);
        benchmark::DoNotOptimize(destinationX[1]);
    }
    Budget(state, "78 us");
}
BENCHMARK(ChooseDestinationOnABusyBoard);

void BestColorOnABusyBoard(benchmark::State& state)
{
    SetUpBusyBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(BestColor(1, 3, 5));
    Budget(state, "26 us");
}
BENCHMARK(BestColorOnABusyBoard);

}  // namespace
