#pragma once
// The board table of the rules tests, plus what the game's own screens need:
// the fixture font strips, the window sizes start-up loading sets, and a
// clock that runs on by itself while a screen waits for it.
#include "boardfixture.h"
#include "flow/dialogaction.h"
#include "flow/level.h"
#include "flow/run.h"
#include "pictures.h"
#include "present/nextwindow.h"
#include "present/screen.h"
#include "present/stage.h"
#include "present/scorewindow.h"
#include "present/zapshow.h"
#include "render/font.h"
#include "rules/grays.h"
#include "rules/score.h"
#include "rules/victory.h"
#include "rules/zap.h"

class FlowTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        WriteStartupPictures(folder, false);
        InitFont();
        InitZapStyle();
        InitZapFonts();
        InitVictory();
        InitStage();
        nextWindowRect[0] = nextWindowRect[1] = {0, 0, 72, 32};
        scoreWindowRect[0] = scoreWindowRect[1] = {0, 0, 32, 144};
        SDLU_SetBrightness(1.0f);
        // The program starts with the menu due; these tests start inside a game.
        showStartMenu = false;
        finished = false;
        quitRequested = false;
    }

    void TearDown() override
    {
        s_mouseButton = 0;
        s_mousePosition = {0, 0};
        showStartMenu = false;
        finished = false;
        quitRequested = false;
        if (s_interestedInTyping)
            SDLU_StopWatchingTyping();
        DoFullRepaint = NoPaint;
        BoardTest::TearDown();
    }

    // Every reading of the clock moves it on by `step` milliseconds, so a
    // screen that waits for the clock never waits long.
    static uint32_t& ClockStep()
    {
        static uint32_t step = 0;
        return step;
    }

    static void RunClockBy(uint32_t milliseconds)
    {
        ClockStep() = milliseconds;
        millisecondSource = [] { return fakeMilliseconds += ClockStep(); };
    }

    static void StopClock() { UseFakeClock(fakeMilliseconds); }

    // What a window close sends.
    static void SendQuitRequest()
    {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDLU_EventFilter(&quit);
    }
};
