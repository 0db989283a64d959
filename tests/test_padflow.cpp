// A whole game by pad alone, headless: joystick events pushed through SDL's
// queue pick a game on the start menu, pause it, switch the music off,
// resume, and end it.
#include "flow/run.h"
#include "flowfixture.h"

#include <deque>
#include <functional>

#include "audio/fmodmusic.h"
#include "flow/matchend.h"
#include "flow/startmenu.h"
#include "platform/pad.h"
#include "present/dialogs.h"
#include "present/pause.h"
#include "rules/matchstats.h"
#include "rules/players.h"
#include "rules/score.h"

namespace {

SDL_Event HatEvent(Uint8 value)
{
    SDL_Event event = {};
    event.type = SDL_JOYHATMOTION;
    event.jhat.value = value;
    return event;
}

SDL_Event ButtonEvent(int button, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.button = static_cast<Uint8>(button);
    return event;
}

// What the pad does, one event every few ticks of a clock that moves on at
// every reading, starting once the screen has had time to open.
std::deque<SDL_Event> pending;
uint32_t nextPush = 0;
const uint32_t kEventGap = 12;

uint32_t Tick()
{
    return fakeMilliseconds * 60 / 1000;
}

// A screen the pad cannot end would wait for ever; past this the mouse is
// held down, which ends every screen, and the program is told to finish, so
// the test sees it.
uint32_t giveUpAt = 0;

uint32_t PadDrivenClock()
{
    fakeMilliseconds += 17;
    if (giveUpAt != 0 && Tick() >= giveUpAt) {
        finished = true;
        s_mouseButton = 1;
    }
    if (!pending.empty() && Tick() >= nextPush) {
        SDL_PushEvent(&pending.front());
        pending.pop_front();
        nextPush = Tick() + kEventGap;
    }
    return fakeMilliseconds;
}

class PadFlow : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        PadClearState();
        s_mousePosition = {10, 10};
        millisecondSource = PadDrivenClock;
    }
    void TearDown() override
    {
        pending.clear();
        giveUpAt = 0;
        PadClearState();
        FlowTest::TearDown();
    }

    // The pad's events, begun after `delay` ticks.
    static void Plan(std::vector<SDL_Event> events, uint32_t delay)
    {
        pending.assign(events.begin(), events.end());
        nextPush = Tick() + delay;
    }

    static std::vector<SDL_Event> Lean(Uint8 hat)
    {
        return {HatEvent(hat), HatEvent(SDL_HAT_CENTERED)};
    }

    static std::vector<SDL_Event> Press(int button)
    {
        return {ButtonEvent(button, true), ButtonEvent(button, false)};
    }

    static std::vector<SDL_Event> Join(std::initializer_list<std::vector<SDL_Event>> parts)
    {
        std::vector<SDL_Event> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    static void RunDialog(int kind)
    {
        OpenDialog(kind);
        for (int frame = 0; frame < 5000 && DialogIsRunning(); frame++) {
            RunDialogFrame();
            PaceDialogFrame();
        }
        CloseDialog();
    }
};

}  // namespace

TEST_F(PadFlow, PickPauseSwitchMusicOffResumeAndEndAGame)
{
    // The highlight opens on Tutorial; a lean down moves it to the game
    // against the computer, which A picks.
    control[0] = control[1] = kNobodyControl;
    lastMenuItem = kMenuTutorial;
    Plan(Join({Lean(SDL_HAT_DOWN), Press(kPadButtonA)}), 60);
    GameStartMenu();
    ASSERT_FALSE(finished);
    EXPECT_EQ(players, 1);
    EXPECT_EQ(control[0], kPlayerControl);
    EXPECT_EQ(control[1], kAIControl);
    EXPECT_FALSE(PadAnyButtonHeld()) << "the game starts once A is let go";

    // Start pauses, as Escape does.
    Plan({ButtonEvent(kPadButtonStart, true)}, 0);
    for (int pass = 0; pass < 100 && !pauseKey; pass++)
        CheckKeys();
    EXPECT_TRUE(pauseKey);
    Plan({ButtonEvent(kPadButtonStart, false)}, 0);
    for (int pass = 0; pass < 100 && pauseKey; pass++)
        CheckKeys();
    EXPECT_FALSE(pauseKey);

    // In the pause, which opens on Music: A switches it off, B resumes.
    musicOn = true;
    Plan(Join({Press(kPadButtonA), Press(kPadButtonB)}), 100);
    RunDialog(kPauseDialog);
    EXPECT_FALSE(musicOn);
    EXPECT_EQ(dialogItem, kResumeItem);
    EXPECT_FALSE(finished);

    // Paused again, on Music, picked there last: right moves to End Game, A
    // picks it. The results follow: right twice to Menu, A picks it, and more
    // presses of A end the game-ended picture long before it would end by itself.
    Plan(Join({Lean(SDL_HAT_RIGHT), Press(kPadButtonA)}), 100);
    score[0] = 0;
    const uint32_t start = Tick();
    giveUpAt = start + 3000;
    HandleDialog(kPauseDialog);
    EXPECT_EQ(dialogItem, kEndGameItem);
    std::vector<SDL_Event> events = Join({Lean(SDL_HAT_RIGHT), Lean(SDL_HAT_RIGHT)});
    for (int press = 0; press < 20; press++)
        events = Join({events, Press(kPadButtonA)});
    Plan(events, 100);
    EXPECT_TRUE(ShowResultsIfDue());
    EXPECT_TRUE(showStartMenu);
    EXPECT_FALSE(finished) << "a screen did not answer the pad";
    // The round left unfinished counts the ticks the boards were stepped
    // through, not what the clock read while the dialogs were open.
    EXPECT_EQ(matchStats.ticksPlayed, steppedTick - static_cast<uint32_t>(startTime));
    EXPECT_FALSE(musicOn);
    giveUpAt = 0;
}
