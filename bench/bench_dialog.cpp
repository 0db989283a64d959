// One frame of an open dialog over the whole screen: the gradient box, the
// rounded corners, the rainbow texts, the logo and the cursor, drawn with the
// generator's fonts and pictures (run from the build folder). A frame has
// 16.7 ms at 60 frames per second; the budgets are the figures a frame was
// first measured at, the logo's the dearer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "audio/fmodsoundfx.h"
#include "budget.h"
#include "platform/SDLU.h"
#include "present/dialogs.h"
#include "present/pause.h"
#include "render/font.h"
#include "render/gworld.h"
#include "shell/hooks.h"
#include "shell/main.h"

namespace {

void OpenDialogFrame(benchmark::State& state, int kind, const char* budget)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    frontSurface = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
    std::snprintf(sugarquakeResources, kPathSize, "Sugarquake-Data/");
    InitFont();
    InstallScreenHooks();
    boardSurface[0] = LoadPICTAsSurface(1000, 16);
    soundOn = false;

    OpenDialog(kind);
    while (!dialogStageComplete)
        RunDialogFrame();
    for (auto _ : state)
        RunDialogFrame();
    Budget(state, budget);

    dialogItem = kNoItem;
    CloseDialog();
    SDL_FreeSurface(boardSurface[0]);
    boardSurface[0] = nullptr;
    SDL_Quit();
}

}  // namespace

BENCHMARK_CAPTURE(OpenDialogFrame, pause, kPauseDialog, "280 us")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OpenDialogFrame, keySettingsWithLogo, kControlsDialog, "460 us")->Unit(benchmark::kMicrosecond);
