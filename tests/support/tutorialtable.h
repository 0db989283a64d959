#pragma once
// A headless table for games the autopilot plays: the generated pictures and
// fonts, no sound, a left board set up at a chosen stage under kAutoControl,
// and a clock only the test moves.
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "flow/controllers.h"
#include "flow/level.h"
#include "flow/run.h"
#include "flow/stepper.h"
#include "flow/verdicts.h"
#include "headless.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/boardview.h"
#include "present/graymonitor.h"
#include "present/hiscore.h"
#include "present/opponent.h"
#include "flow/autopilot.h"
#include "present/tutorial.h"
#include "present/graymonitor.h"
#include "present/opponent.h"
#include "present/tweak.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/grays.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/turn.h"
#include "rules/victory.h"
#include "rules/zap.h"
#include "shell/main.h"

class AutopilotTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        char executablePath[PATH_MAX + 1];
        const ssize_t length = readlink("/proc/self/exe", executablePath, PATH_MAX);
        executablePath[length > 0 ? length : 0] = '\0';
        // The data beside the test program; the preferences stay in the
        // program's own temporary folder, never the build folder's.
        const std::string testFolder = PreferenceResource;
        BuildFolderPaths(executablePath);
        std::snprintf(PreferenceResource, kPathSize, "%s", testFolder.c_str());
        InstallGameBoards();

        frontSurface = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
        UseFakeClock(0);
        SetTick(1000);
        soundOn = false;
        musicOn = false;

        LoadSilentResources();
    }

    void TearDown() override
    {
        UseRealClock();
        SDL_Quit();
    }

    // The left board alone under the autopilot at the given stage, set up as
    // the start menu does it, waiting for its first pair.
    static void BeginAutopilotRound(int stage)
    {
        InitGame(kAutoControl, kNobodyControl);
        level = stage;
        BeginRound(0);
        showStartMenu = false;
    }

    // Game tick t, whatever the milliseconds-to-ticks rounding does; the
    // boards are in it too, as though every tick up to it had been stepped.
    static void SetTick(uint32_t tick)
    {
        fakeMilliseconds = (tick * 50 + 2) / 3 + 1;
        steppedTick = tick;
    }

    // The next tick stepped as the game steps it, the autopilot's keys fed
    // to its board with it.
    static void StepNextTick()
    {
        const uint32_t tick = MTickCount() + 1;
        SetTick(tick);
        steppedTick = tick - 1;
        const TickInput nothing[2] = {kNoInput, kNoInput};
        StepTick(nothing);
    }

    // One pass of the main loop's game part, one tick later than the last.
    static void Pass()
    {
        StepNextTick();
        UpdateBalloon();
    }
};
