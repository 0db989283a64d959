/*
 * Runs the demo: two computer boards play a random stage while a loop steps each owed match tick
 * with empty input, then updates the opponent and sound and repaints, with the label on top when a
 * refresh is due. A decided round stays on screen for kShownAfterDecision more ticks before
 * another begins. recordsOpen is cleared for the whole run and set again when it ends, on finished
 * or any input.
 */
#include "flow/demo.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "flow/level.h"
#include "flow/replay.h"
#include "flow/run.h"
#include "flow/stepper.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "platform/pad.h"
#include "present/hiscore.h"
#include "present/opponent.h"
#include "present/screen.h"
#include "present/stage.h"
#include "render/font.h"
#include "render/graphics.h"
#include "rules/players.h"

static const char* const kDemoText = "DEMO";
// Between the boards, where a lone player's stage number would be.
static const double kLabelAcross = 0.5, kLabelDown = 0.65;
static const int kLabelWidth = 128, kLabelHeight = 40;
// A decided round goes on this long, the loser's columns falling, before
// the next one begins at another stage.
static const uint32_t kShownAfterDecision = 180;
static const int kTicksPerSecond = 60;

int DemoIdleTicks()
{
    const char* text = std::getenv("SUGARQUAKE_DEMO_IDLE");
    char* end = nullptr;
    const long seconds = text != nullptr ? std::strtol(text, &end, 10) : 0;
    // The default applies when the variable is unset, empty, has trailing characters or lies
    // outside 1 to 3600: "45" gives 2700 ticks, "45s" gives the default 1800.
    if (text == nullptr || *text == '\0' || *end != '\0' || seconds < 1 || seconds > 3600)
        return kDemoIdleSeconds * kTicksPerSecond;
    return static_cast<int>(seconds) * kTicksPerSecond;
}

static void DrawLabel()
{
    MRect label = {0, 0, kLabelHeight, kLabelWidth};
    CenterRectOnScreen(&label, kLabelAcross, kLabelDown);
    ShowTextBox(label, {{GetFont(kBigFont), kDemoText, 6, 31, 31, 31}});
}

// Any key at all, a click or a pad button: the demo is only to be watched.
static bool PlayerIsBack()
{
    SDLU_PumpEvents();
    int count = 0;
    // Any key held counts, not only a fresh press.
    const Uint8* keys = SDL_GetKeyState(&count);
    for (int key = 0; key < count; key++) {
        if (keys[key])
            return true;
    }
    return SDLU_Button() != 0 || PadAnyButtonHeld();
}

static void BeginDemoRound()
{
    level = 1 + ShowRandomBefore(kLastStage);
    BeginRound(1);
    DrawLabel();
}

void PlayDemo()
{
    recordsOpen = false;
    InitGame(kAIControl, kAIControl);
    BeginDemoRound();
    QuickFadeIn();
    uint32_t afterDecision = 0;
    const TickInput nothing[2] = {kNoInput, kNoInput};
    while (!finished && !PlayerIsBack()) {
        DoFullRepaint = NeedRefresh;
        // Owed ticks are capped at kCatchUpLimit and the clock is moved back to match, so a long
        // stall is not replayed in a burst.
        uint32_t due = GameTickCount() - steppedTick;
        if (due > kCatchUpLimit) {
            SetGameTickCount(steppedTick + kCatchUpLimit);
            due = kCatchUpLimit;
        }
        for (; due > 0; due--) {
            StepTick(nothing);
            // Counts ticks stepped after the decision; on the 181st the next round begins, and the
            // break leaves any other owed ticks to the next pass.
            if (RoundDecided() && ++afterDecision > kShownAfterDecision) {
                afterDecision = 0;
                BeginDemoRound();
                break;
            }
        }
        UpdateOpponent();
        UpdateSound();
        DoFullRepaint = NoPaint;
        if (needsRefresh) {
            RefreshAll();
            // Drawn again after every full refresh, which repaints beneath it.
            DrawLabel();
            needsRefresh = false;
        }
        SDLU_WaitForTick(MTickCount() + 1);
    }
    QuickFadeOut();
    ChooseMusic(kNoMusic);
    recordsOpen = true;
}
