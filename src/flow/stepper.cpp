#include "flow/stepper.h"

#include "control/control.h"
#include "control/keyrepeat.h"
#include "flow/autopilot.h"
#include "flow/level.h"
#include "flow/recorder.h"
#include "flow/run.h"
#include "flow/stepstate.h"
#include "flow/verdicts.h"
#include "platform/gameticks.h"

namespace {

class Keyboard : public TickInputSource {
public:
    void Read(TickInput input[2]) override
    {
        input[0] = PaceSideways(0, keyInput[0]);
        input[1] = PaceSideways(1, keyInput[1]);
    }
};

} // namespace

TickInputSource& KeyboardInput()
{
    static Keyboard keyboard;
    return keyboard;
}

void StepTick(const TickInput input[2])
{
    // The time a tick takes to step (a stage's pictures loading, say) is
    // no game time: the clock that paces the steps stands still meanwhile.
    FreezeGameTickCount();
    steppedTick++;
    // What the view draws during the step reads the clock; it reads the tick.
    HoldGameTick(steppedTick);
    MarkSteppingTick(true);
    // The autopilot's board takes the keys its script holds, whatever the keyboard's.
    TickInput fed[2];
    for (int player = 0; player < 2; player++) {
        fed[player] = control[player] == kAutoControl ? AutopilotInput(player) : input[player] & kAllActions;
        FeedTickInput(player, fed[player]);
    }
    HandlePlayers();
    MarkSteppingTick(false);
    RecordTick(fed);
    signed char playMusic;
    if (TakeDeferredRound(&playMusic))
        BeginRound(playMusic);
    ReleaseGameTick();
    UnfreezeGameTickCount();
}

void StepDueTicks(TickInputSource& source)
{
    uint32_t due = GameTickCount() - steppedTick;
    if (static_cast<int32_t>(due) <= 0)
        return;
    if (due > kCatchUpLimit) {
        SetGameTickCount(steppedTick + kCatchUpLimit);
        due = kCatchUpLimit;
    }
    // A tick that ended the game leaves the rest to the start menu.
    for (; due > 0 && !showStartMenu && !finished; due--) {
        TickInput input[2];
        source.Read(input);
        StepTick(input);
    }
}
