// The pad layer: directions from the hat and the left stick, buttons, the
// keys a pad types into menus, events pushed through SDL's queue, and the
// pad that goes missing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "headless.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "platform/pad.h"

namespace {

// Axis builds a zeroed joystick-axis event; the pad and axis numbers are cast to Uint8 and the
// value to Sint16, so cases can pass the stick's full range, -32768 to 32767, as plain ints.
SDL_Event Axis(int pad, int axis, int value)
{
    SDL_Event event;
    // Zeroing the whole union first leaves every field the helper does not set at zero rather than
    // stack garbage when PadTakeEvent reads the event.
    std::memset(&event, 0, sizeof event);
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = static_cast<Uint8>(pad);
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

// The hat number defaults to 0, the only hat the cases expect to steer; passing 1 checks that a
// second hat gives no direction.
SDL_Event Hat(int pad, Uint8 value, int hat = 0)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = static_cast<Uint8>(pad);
    event.jhat.hat = static_cast<Uint8>(hat);
    event.jhat.value = value;
    return event;
}

// Both the event type and the state field are set, so the event is consistent whichever one the
// pad layer reads.
SDL_Event Button(int pad, int button, bool down)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = static_cast<Uint8>(pad);
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// The pad layer keeps its state outside the fixture, so clearing it before and after each test
// keeps held buttons, leans and a waiting press from leaking between tests.
class Pad : public ::testing::Test {
protected:
    void SetUp() override { PadClearState(); }
    void TearDown() override { PadClearState(); }
};

}  // namespace

TEST_F(Pad, HatAndStickGiveDirections)
{
    // Each case feeds its events in order, then reads the direction bits of pad `pad`, a mask of
    // kPad flags where 0 means no direction.
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        int pad;
        int directions;
    };
    // Worked edges: kStickDeadZone itself leans right but one less does not; 3000 down is inside
    // the dead zone and 30000 is past it; axes 2 and 3 give nothing; pad kPadSlots is the first
    // pad number outside the slots.
    const Case cases[] = {
        {"hat left", {Hat(0, SDL_HAT_LEFT)}, 0, kPadLeft},
        {"hat up-left", {Hat(0, SDL_HAT_LEFTUP)}, 0, kPadLeft | kPadUp},
        {"hat down-right", {Hat(0, SDL_HAT_RIGHTDOWN)}, 0, kPadRight | kPadDown},
        {"hat back in the middle", {Hat(0, SDL_HAT_DOWN), Hat(0, SDL_HAT_CENTERED)}, 0, 0},
        {"a second hat is no D-pad", {Hat(0, SDL_HAT_LEFT, 1)}, 0, 0},
        {"stick far left", {Axis(0, 0, -32768)}, 0, kPadLeft},
        {"stick just at the dead zone", {Axis(0, 0, kStickDeadZone)}, 0, kPadRight},
        {"stick just inside the dead zone", {Axis(0, 0, kStickDeadZone - 1)}, 0, 0},
        {"stick leaning a little down", {Axis(0, 1, 3000)}, 0, 0},
        {"stick down", {Axis(0, 1, 30000)}, 0, kPadDown},
        {"stick up and left", {Axis(0, 0, -20000), Axis(0, 1, -20000)}, 0, kPadLeft | kPadUp},
        {"stick back to rest", {Axis(0, 0, -20000), Axis(0, 0, 100)}, 0, 0},
        {"other axes are not the stick", {Axis(0, 2, 32767), Axis(0, 3, 32767)}, 0, 0},
        {"hat and stick together", {Hat(0, SDL_HAT_LEFT), Axis(0, 1, 32767)}, 0, kPadLeft | kPadDown},
        {"one pad's hat is not the other's", {Hat(1, SDL_HAT_RIGHT)}, 0, 0},
        {"the second pad", {Hat(1, SDL_HAT_RIGHT)}, 1, kPadRight},
        {"a pad past the slots is ignored", {Hat(kPadSlots, SDL_HAT_RIGHT)}, kPadSlots, 0},
    };
    for (const Case& c : cases) {
        // The cases share the layer's state, so without this clear a lean from one case would add
        // to the next case's directions.
        PadClearState();
        for (const SDL_Event& event : c.events)
            PadTakeEvent(event);
        EXPECT_EQ(PadDirections(c.pad), c.directions) << c.what;
    }
}

TEST_F(Pad, MenusGetOneKeyPerLeanAndPerPress)
{
    struct Step {
        SDL_Event event;
        SDLKey key;
    };
    // The steps run on one state with no clearing, so each expected key depends on the steps
    // before it. A key comes only when a direction is newly added (up, then left when up-left adds
    // it), and holding, deepening, centring or matching a lean the stick already has gives
    // SDLK_UNKNOWN. A press of A types Return and its release types nothing; B, or Start on any
    // pad (here pad 1), types Escape; X types nothing.
    const std::vector<Step> steps = {
        {Hat(0, SDL_HAT_UP), SDLK_UP},
        {Hat(0, SDL_HAT_UP), SDLK_UNKNOWN},
        {Hat(0, SDL_HAT_LEFTUP), SDLK_LEFT},
        {Hat(0, SDL_HAT_CENTERED), SDLK_UNKNOWN},
        {Axis(0, 1, 15000), SDLK_DOWN},
        {Axis(0, 1, 32000), SDLK_UNKNOWN},
        {Axis(0, 1, 0), SDLK_UNKNOWN},
        {Axis(0, 0, 5000), SDLK_UNKNOWN},
        {Axis(0, 0, 20000), SDLK_RIGHT},
        // The hat leaning the way the stick already does adds nothing new.
        {Hat(0, SDL_HAT_RIGHT), SDLK_UNKNOWN},
        {Button(0, kPadButtonA, true), SDLK_RETURN},
        {Button(0, kPadButtonA, false), SDLK_UNKNOWN},
        {Button(0, kPadButtonB, true), SDLK_ESCAPE},
        {Button(1, kPadButtonStart, true), SDLK_ESCAPE},
        {Button(0, kPadButtonX, true), SDLK_UNKNOWN},
    };
    for (size_t i = 0; i < steps.size(); i++)
        EXPECT_EQ(PadTakeEvent(steps[i].event), steps[i].key) << "step " << i;
}

TEST_F(Pad, ButtonsAreHeldUntilReleasedAndTheLastPressIsTakenOnce)
{
    // -1 means no press is waiting to be taken.
    EXPECT_EQ(PadTakeButtonPress(), -1);
    PadTakeEvent(Button(1, 5, true));
    PadTakeEvent(Button(0, 3, true));
    EXPECT_TRUE(PadButtonHeld(1, 5));
    EXPECT_FALSE(PadButtonHeld(0, 5));
    EXPECT_TRUE(PadAnyButtonHeld());
    // Pad 0's button 3 was pressed after pad 1's button 5, so it is the press returned; taking it
    // empties the slot, hence -1 on the second call.
    EXPECT_EQ(PadTakeButtonPress(), 3);
    EXPECT_EQ(PadTakeButtonPress(), -1);

    // Releases clear the held state but record no new press.
    PadTakeEvent(Button(1, 5, false));
    PadTakeEvent(Button(0, 3, false));
    EXPECT_FALSE(PadButtonHeld(1, 5));
    EXPECT_FALSE(PadAnyButtonHeld());
    EXPECT_EQ(PadTakeButtonPress(), -1);

    // Buttons past what the layer follows change nothing.
    PadTakeEvent(Button(0, kPadButtons, true));
    // kPadButtons and kPadSlots are each the first number past the range, so these presses are
    // neither held nor taken.
    PadTakeEvent(Button(kPadSlots, 1, true));
    EXPECT_FALSE(PadAnyButtonHeld());
    EXPECT_EQ(PadTakeButtonPress(), -1);
}

TEST_F(Pad, PushedEventsReachThePadsAndTheTypingOfAMenu)
{
    // SDL must be initialised for SDL_PushEvent to queue events that SDLU_PumpEvents can drain.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    UseFakeClock(1000);
    // With typing watched, the pump turns pad events into typed keys as well as pad state.
    SDLU_StartWatchingTyping();
    for (SDL_Event event : {Hat(0, SDL_HAT_DOWN), Button(0, kPadButtonA, true), Button(0, kPadButtonB, true)})
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    fakeMilliseconds += 20;
    SDLU_PumpEvents();

    EXPECT_EQ(PadDirections(0), kPadDown);
    EXPECT_TRUE(PadButtonHeld(0, kPadButtonA));
    struct Typed {
        char ascii;
        SDLKey key;
    };
    // The typed keys come in push order: the hat down as SDLK_DOWN with no character, A as Return
    // with '\r', B as Escape with 27.
    const Typed expected[] = {{0, SDLK_DOWN}, {'\r', SDLK_RETURN}, {27, SDLK_ESCAPE}};
    for (const Typed& want : expected) {
        char ascii;
        SDLKey key;
        ASSERT_TRUE(SDLU_CheckTyping(&ascii, &key));
        EXPECT_EQ(ascii, want.ascii);
        EXPECT_EQ(key, want.key);
    }
    char ascii;
    SDLKey key;
    EXPECT_FALSE(SDLU_CheckTyping(&ascii, &key));

    // Outside a menu nothing is typed, but the pads still follow.
    SDLU_StopWatchingTyping();
    // The release is pushed after typing stops: the pad layer must still see it, yet nothing may
    // reach the typing buffer.
    SDL_Event release = Button(0, kPadButtonA, false);
    ASSERT_EQ(SDL_PushEvent(&release), 0);
    fakeMilliseconds += 20;
    SDLU_PumpEvents();
    EXPECT_FALSE(PadButtonHeld(0, kPadButtonA));
    EXPECT_FALSE(SDLU_CheckTyping(&ascii, &key));
    UseRealClock();
    SDL_Quit();
}

namespace {
// s_present is the pad count the fake probe reports; s_probes counts its calls, so the test can
// see how often the layer looks.
int s_present = 0;
int s_probes = 0;
int CountFakePads()
{
    s_probes++;
    return s_present;
}
}  // namespace

TEST_F(Pad, APadPulledOutIsToldOnceAndLookedForOnceASecond)
{
    UseFakeClock(100000);
    s_present = 2;
    // The first look sees two pads and only records that count, so nothing is unplugged yet.
    SetPadPresenceProbe(CountFakePads);
    EXPECT_FALSE(PadUnplugged());

    s_present = 1;
    s_probes = 0;
    // Within the second since the last look the pad is not looked for.
    EXPECT_FALSE(PadUnplugged());
    // One pad has gone, but under 1000 ms have passed since the last look, so the probe is not
    // called and nothing is told.
    EXPECT_EQ(s_probes, 0);
    fakeMilliseconds += 1000;
    // A full second later the probe runs once and the drop from 2 to 1 is reported.
    EXPECT_TRUE(PadUnplugged());
    EXPECT_EQ(s_probes, 1);
    fakeMilliseconds += 1000;
    // The count is still 1, so the same loss is not reported a second time.
    EXPECT_FALSE(PadUnplugged());

    // One plugged back in and pulled out again is told again.
    s_present = 2;
    fakeMilliseconds += 1000;
    EXPECT_FALSE(PadUnplugged());
    s_present = 1;
    fakeMilliseconds += 1000;
    // Going back to 2 resets what was seen, so the next drop to 1 is reported again.
    EXPECT_TRUE(PadUnplugged());
    UseRealClock();
}
