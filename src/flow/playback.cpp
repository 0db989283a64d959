/*
 * Plays a recorded match back round by round. WatchReplay decodes each round's set-up, starts the
 * round and hands it to WatchRound. WatchRound runs WatchTicks until the round is over, skipped or
 * left. Each frame, WatchTicks scans the keys through Presses and toggles pause or double speed.
 * It then steps as many recorded ticks as the game clock owes, up to a cap. Once the recording
 * runs out, it goes on stepping with empty input until the decision has been shown for
 * kShownAfterDecision ticks. The records stay closed for the whole replay and are reopened
 * afterwards only if they were open before.
 */
#include "flow/playback.h"

#include <SDL.h>

#include <cstdio>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "flow/replay.h"
#include "flow/run.h"
#include "flow/stepper.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/hiscore.h"
#include "present/opponent.h"
#include "present/screen.h"
#include "present/stage.h"
#include "render/font.h"
#include "render/graphics.h"
#include "rules/players.h"
#include "rules/stage.h"

// What is shown of a round after it was decided: the loser's columns
// falling, up to just before the game would give its verdict.
static const uint32_t kShownAfterDecision = 180;
// Multiplies the ticks due each frame while double speed is on; it also scales the catch-up cap
// below.
static const int kDoubleSpeed = 2;

static const int kOverlayWidth = 176, kOverlayHeight = 76, kOverlayTop = 8;

MRect ReplayOverlayRect()
{
    // Between two boards, or right of a lone one: only the backdrop lies there.
    const int centre = playerWindowVisible[1] ? kPictureWidth / 2 : (playerWindowRect[0].right + kPictureWidth) / 2;
    // With one board showing, the centre lies midway between board 0's right edge and the
    // picture's right edge.
    const int left = centre - kOverlayWidth / 2;
    return {kOverlayTop, static_cast<int16_t>(left), kOverlayTop + kOverlayHeight,
            static_cast<int16_t>(left + kOverlayWidth)};
}

void ShowReplayOverlay(const ReplayShown& shown)
{
    char round[32];
    std::snprintf(round, sizeof round, "Round %d of %d", shown.round, shown.rounds);
    // At normal speed and unpaused, the third line is empty.
    const char* state = shown.paused ? (shown.doubleSpeed ? "Paused, double speed" : "Paused")
                                     : (shown.doubleSpeed ? "Double speed" : "");
    ShowTextBox(ReplayOverlayRect(), {{GetFont(kBigFont), "REPLAY", 4, 31, 31, 31},
                                      {GetFont(kSmallFont), round, 32, 31, 31, 31},
                                      {GetFont(kSmallFont), state, 52, 31, 28, 8}});
}

namespace {

// Keys that act once per press, not for as long as they are held.
class Presses {
public:
    void Scan()
    {
        SDLU_PumpEvents();
        const Uint8* keys = SDL_GetKeyState(nullptr);
        for (int i = 0; i < kWatched; i++) {
            // Pressed only on the scan where the key goes from up to down; while it stays held,
            // later scans report false.
            pressed_[i] = keys[kKeys[i]] && !held_[i];
            held_[i] = keys[kKeys[i]] != 0;
        }
    }
    // Each accessor reads positions in kKeys: P or Space pauses, F or Tab toggles speed, N skips
    // and Escape leaves.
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

RoundEnd WatchTicks(const ReplayRound& round, Presses& presses, ReplayShown& shown,
                   const std::function<void()>& alongside)
{
    // Step plays the next recorded tick and returns false once the round's recording is used up.
    RecordedTicks ticks(round);
    uint32_t afterDecision = 0;
    uint32_t clock = GameTickCount();
    const TickInput nothing[2] = {kNoInput, kNoInput};
    for (;;) {
        presses.Scan();
        // The game having to end leaves the whole replay, just as Escape does.
        if (finished || presses.Leave())
            return RoundEnd::kLeft;
        if (presses.Skip())
            return RoundEnd::kSkipped;
        if (presses.Speed())
            shown.doubleSpeed = !shown.doubleSpeed;
        if (presses.Pause()) {
            shown.paused = !shown.paused;
            if (shown.paused) {
                // Freezing the tick count means no ticks come due while paused, so the stepping
                // loop below does nothing.
                FreezeGameTickCount();
                PauseMusic();
            } else {
                ResumeMusic();
                UnfreezeGameTickCount();
            }
        }
        // Redrawn at once so the new state shows, even while paused when no refresh may come.
        if (presses.Speed() || presses.Pause())
            ShowReplayOverlay(shown);

        DoFullRepaint = NeedRefresh;
        const uint32_t now = GameTickCount();
        // For example, 3 ticks elapsed at double speed make 6 ticks due.
        uint32_t due = (now - clock) * static_cast<uint32_t>(shown.doubleSpeed ? kDoubleSpeed : 1);
        clock = now;
        // After a long stall, at most kCatchUpLimit * kDoubleSpeed ticks are stepped in one frame,
        // whatever the speed.
        if (due > kCatchUpLimit * kDoubleSpeed)
            due = kCatchUpLimit * kDoubleSpeed;
        for (; due > 0; due--) {
            if (ticks.Step())
                continue;
            // If the recording ended without a decision, the round closes at once. Otherwise empty
            // ticks are stepped until the shown span after the decision is used up.
            if (!RoundDecided() || afterDecision == kShownAfterDecision) {
                DoFullRepaint = NoPaint;
                return RoundEnd::kOver;
            }
            // Empty input lets the loser's columns go on falling as they would have.
            StepTick(nothing);
            afterDecision++;
        }
        UpdateOpponent();
        UpdateSound();
        DoFullRepaint = NoPaint;
        if (needsRefresh) {
            // A full refresh paints over the overlay, so it is drawn again straight after.
            RefreshAll();
            ShowReplayOverlay(shown);
            needsRefresh = false;
        }
        if (alongside)
            alongside();
        SDLU_WaitForTick(MTickCount() + 1);
    }
}

RoundEnd WatchRound(const ReplayRound& round, Presses& presses, ReplayShown& shown,
                   const std::function<void()>& alongside)
{
    const RoundEnd end = WatchTicks(round, presses, shown, alongside);
    // A round left while paused would otherwise leave the clock frozen and the music stopped for
    // the next round or the menu.
    if (shown.paused) {
        ResumeMusic();
        UnfreezeGameTickCount();
    }
    return end;
}

} // namespace

// Each set-up is decoded only to test it, and the first failure returns with its reason. `problem`
// must point somewhere.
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

void WatchReplay(const ReplayFile& file, const std::function<void()>& alongside)
{
    // A network match's replay is watched while the records stay closed to it.
    const bool recordsWereOpen = recordsOpen;
    recordsOpen = false;
    Presses presses;
    // The round count starts at 0 and is raised before each round, so the first shows as 1.
    ReplayShown shown = {0, static_cast<int>(file.rounds.size()), false, false};
    for (const ReplayRound& round : file.rounds) {
        shown.round++;
        RoundSetUp setUp;
        std::string problem;
        // The result is not checked here; the file is expected to have passed ReplayWatchable.
        DecodeRoundSetUp(round.setup, &setUp, &problem);
        BeginRecordedRound(setUp, 1);
        // Each round starts unpaused, while double speed carries over from the round before.
        shown.paused = false;
        ShowReplayOverlay(shown);
        QuickFadeIn();
        const RoundEnd end = WatchRound(round, presses, shown, alongside);
        QuickFadeOut();
        // A skipped round simply moves on to the next one.
        if (end == RoundEnd::kLeft)
            break;
    }
    ChooseMusic(kNoMusic);
    recordsOpen = recordsWereOpen;
}
