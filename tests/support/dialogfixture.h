#pragma once
// A headless screen for the dialogs: fixture fonts and board picture, a
// clock and a mouse the test sets, typed keys fed through the event filter,
// and the dialog sounds turned into numbers the test can read back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "audio/mixer.h"
#include "boardfixture.h"
#include "control/control.h"
#include "flow/dialogaction.h"
#include "flow/level.h"
#include "flow/run.h"
#include "headless.h"
#include "pictures.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/dialogs.h"
#include "present/hiscore.h"
#include "present/keyselect.h"
#include "present/pause.h"
#include "present/screen.h"
#include "render/font.h"
#include "render/gworld.h"
#include "shell/main.h"

// The sounds the dialogs play, each a steady level of its own bit.
inline const std::vector<int>& DialogSounds()
{
    static const std::vector<int> sounds = {kSoundLand, kSoundZap, kSoundDialog, kSoundClick, kSoundCombo};
    return sounds;
}

// A clock that moves on at every reading, for loops that wait on it; the
// test may act at each reading.
inline std::function<void()>& OnClockRead()
{
    static std::function<void()> action;
    return action;
}

inline uint32_t ReadRunningClock()
{
    fakeMilliseconds += 3;
    if (OnClockRead())
        OnClockRead()();
    return fakeMilliseconds;
}

class DialogTest : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0);
        frontSurface = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
        UseFakeClock(0);
        SetTick(1000);
        InstallGameBoards();
        ForgetLastItems();
        folder = UseTemporaryResources();
        ASSERT_FALSE(folder.empty());
        WriteStartupPictures(folder, false);
        InitFont();
        boardSurface[0] = LoadPICTAsSurface(1000, 16);
        MakeSounds();

        finished = false;
        showStartMenu = false;
        musicOn = soundOn = true;
        level = 1;
        players = 1;
        credits = 3;
        s_mouseButton = 0;
        s_mousePosition = {0, 0};
        ResetKeys();
        highScoreName[0] = '\0';
        highScoreText = "Congratulations! You Got A High Score!";
        highScoreRank = "1234 points";
        PaintScreen();
        ForgetTheButton();
    }

    void TearDown() override
    {
        OnClockRead() = nullptr;
        if (s_interestedInTyping)
            SDLU_StopWatchingTyping();
        for (SDL_Surface** surface : {&backSurface, &drawSurface, &logoSurface, &logoAlphaSurface, &logoMaskSurface,
                                      &boardSurface[0], &frontSurface}) {
            SDL_FreeSurface(*surface);
            *surface = nullptr;
        }
        for (MixerSample*& sample : sound) {
            FreeMixerSample(sample);
            sample = nullptr;
        }
        CloseMixer();
        s_acquireHead = -1;
        DoFullRepaint = NoPaint;
        UseRealClock();
        SDL_Quit();
        RemoveFolder(folder);
    }

    void MakeSounds()
    {
        ASSERT_TRUE(OpenMixer());
        for (int which = 0; which < kNumSounds; which++) {
            int level = 0;
            for (size_t i = 0; i < DialogSounds().size(); i++) {
                if (DialogSounds()[i] == which)
                    level = kSoundUnit << i;
            }
            const std::string path = folder + "/snd_" + std::to_string(128 + which) + ".wav";
            ASSERT_TRUE(WriteSteadyWav(path, kSoundLength, level));
            sound[which] = LoadMixerSample(path.c_str());
            ASSERT_NE(sound[which], nullptr);
        }
        // The test mixes by hand from here on.
        CloseMixer();
    }

    // The dialog sounds started since the last call, all played in the middle.
    static std::vector<int> Heard()
    {
        std::vector<Sint16> mixed(kSoundLength * 2 * 2);
        MixOutput(mixed.data(), kSoundLength * 2);
        const int units = static_cast<int>(std::lround(std::abs(mixed[0]) / std::sqrt(0.5) / kSoundUnit));
        std::vector<int> found;
        for (size_t i = 0; i < DialogSounds().size(); i++) {
            if (units & (1 << i))
                found.push_back(DialogSounds()[i]);
        }
        return found;
    }

    // A screen that is different at every pixel, so restoring it can be checked.
    // Its greens keep their lowest bit equal to their highest, as a screen
    // pixel that went through a 15-bit surface does.
    static Uint16 PaintedAt(int x, int y)
    {
        const Uint16 value = static_cast<Uint16>(x * 7 + y * 13 + (x * y) % 251 * 256);
        return static_cast<Uint16>((value & ~0x20) | ((value >> 5) & 0x20));
    }

    static void PaintScreen()
    {
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                SetWordAt(frontSurface, x, y, PaintedAt(x, y));
    }

    static bool ScreenIsAsPainted()
    {
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (WordAt(frontSurface, x, y) != PaintedAt(x, y))
                    return false;
        return true;
    }

    static void SetTick(uint32_t tick) { fakeMilliseconds = (tick * 50 + 2) / 3 + 1; }

    static void Type(Uint16 character, SDLKey key)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.unicode = character;
        SDLU_EventFilter(&event);
    }

    static void Mouse(int x, int y, bool down)
    {
        s_mousePosition = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
        s_mouseButton = down ? 1 : 0;
    }

    // The selection routines remember the button between frames; start them from a released one.
    static void ForgetTheButton()
    {
        Mouse(0, 0, false);
        int item;
        PauseSelected(&item, 0, SDLK_UNKNOWN);
        ControlsSelected(&item, 0, SDLK_UNKNOWN);
    }

    // Opens a dialog and runs frames, one step each, until its box is fully open.
    // Every kind of dialog opens on its first item, as on a fresh start.
    static void ForgetLastItems()
    {
        std::fill(std::begin(lastDialogPlace), std::end(lastDialogPlace), 0);
    }

    static void OpenFully(int kind)
    {
        OpenDialog(kind);
        for (int frame = 0; frame < 2 * kDialogFrames && !dialogStageComplete; frame++)
            RunDialogFrame();
        ASSERT_TRUE(dialogStageComplete);
        ASSERT_EQ(dialogStage, 0);
    }

    // Runs frames until the dialog has closed, or the limit passes.
    static int RunUntilClosed(int limit)
    {
        int frames = 0;
        while (DialogIsRunning() && frames < limit) {
            RunDialogFrame();
            frames++;
        }
        return frames;
    }
};
