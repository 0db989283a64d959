#include "flow/playback.h"

#include <SDL.h>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "flow/replay.h"
#include "flow/stepper.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/hiscore.h"
#include "present/opponent.h"
#include "shell/main.h"

// What is shown of a round after it was decided: the loser's columns
// falling, up to just before the game would give its verdict.
static const uint32_t kShownAfterDecision = 180;
static const int kDoubleSpeed = 2;

namespace {

// Keys that act once per press, not for as long as they are held.
class Presses {
public:
    void Scan()
    {
        SDLU_PumpEvents();
        const Uint8* keys = SDL_GetKeyState(nullptr);
        for (int i = 0; i < kWatched; i++) {
            pressed_[i] = keys[kKeys[i]] && !held_[i];
            held_[i] = keys[kKeys[i]] != 0;
        }
    }
    bool Pause() const { return pressed_[0] || pressed_[1]; }
    bool Speed() const { return pressed_[2] || pressed_[3]; }
    bool Skip() const { return pressed_[4]; }
    bool Leave() const { return pressed_[5]; }

private:
    static const int kWatched = 6;
    static constexpr SDLKey kKeys[kWatched] = {SDLK_p, SDLK_SPACE, SDLK_f, SDLK_TAB, SDLK_n, SDLK_ESCAPE};
    bool held_[kWatched] = {};
    bool pressed_[kWatched] = {};
};

enum class RoundEnd { kOver, kSkipped, kLeft };

RoundEnd WatchTicks(const ReplayRound& round, Presses& presses, int& speed, bool& paused)
{
    RecordedTicks ticks(round);
    uint32_t afterDecision = 0;
    uint32_t clock = GameTickCount();
    const TickInput nothing[2] = {kNoInput, kNoInput};
    for (;;) {
        presses.Scan();
        if (finished || presses.Leave())
            return RoundEnd::kLeft;
        if (presses.Skip())
            return RoundEnd::kSkipped;
        if (presses.Speed())
            speed = speed == 1 ? kDoubleSpeed : 1;
        if (presses.Pause()) {
            paused = !paused;
            if (paused) {
                FreezeGameTickCount();
                PauseMusic();
            } else {
                ResumeMusic();
                UnfreezeGameTickCount();
            }
        }

        DoFullRepaint = NeedRefresh;
        const uint32_t now = GameTickCount();
        uint32_t due = (now - clock) * static_cast<uint32_t>(speed);
        clock = now;
        if (due > kCatchUpLimit * kDoubleSpeed)
            due = kCatchUpLimit * kDoubleSpeed;
        for (; due > 0; due--) {
            if (ticks.Step())
                continue;
            if (!RoundDecided() || afterDecision == kShownAfterDecision) {
                DoFullRepaint = NoPaint;
                return RoundEnd::kOver;
            }
            StepTick(nothing);
            afterDecision++;
        }
        UpdateOpponent();
        UpdateSound();
        DoFullRepaint = NoPaint;
        if (needsRefresh) {
            RefreshAll();
            needsRefresh = false;
        }
        SDLU_WaitForTick(MTickCount() + 1);
    }
}

RoundEnd WatchRound(const ReplayRound& round, Presses& presses, int& speed)
{
    bool paused = false;
    const RoundEnd end = WatchTicks(round, presses, speed, paused);
    if (paused) {
        ResumeMusic();
        UnfreezeGameTickCount();
    }
    return end;
}

} // namespace

bool ReplayWatchable(const ReplayFile& file, std::string* problem)
{
    if (file.rounds.empty()) {
        *problem = "it holds no round to watch";
        return false;
    }
    for (const ReplayRound& round : file.rounds) {
        RoundSetUp setUp;
        if (!DecodeRoundSetUp(round.setup, &setUp, problem))
            return false;
    }
    return true;
}

void WatchReplay(const ReplayFile& file)
{
    recordsOpen = false;
    Presses presses;
    int speed = 1;
    for (const ReplayRound& round : file.rounds) {
        RoundSetUp setUp;
        std::string problem;
        DecodeRoundSetUp(round.setup, &setUp, &problem);
        BeginRecordedRound(setUp, 1);
        QuickFadeIn(nullptr);
        const RoundEnd end = WatchRound(round, presses, speed);
        QuickFadeOut(nullptr);
        if (end == RoundEnd::kLeft)
            break;
    }
    ChooseMusic(kNoMusic);
    recordsOpen = true;
}
