// The screens that close a game or the program, run on a clock that moves on
// by itself and with the mouse and keys pressed by the test.
#include "flowfixture.h"

#include "flow/endings.h"

namespace {

class Endings : public FlowTest {
protected:
    // Game ticks the screen took, read without moving the running clock.
    // Fades take a step per tick; long screens read the clock in 4-tick strides.
    template <typename Screen>
    static uint32_t TicksTaken(Screen screen, uint32_t stride = 17)
    {
        RunClockBy(stride);
        const uint32_t start = fakeMilliseconds;
        screen();
        const uint32_t end = fakeMilliseconds;
        StopClock();
        return (end - start) * 60 / 1000;
    }

    // Runs a screen with a click `after` ticks on, the clock read in long
    // strides; the ticks it took.
    static uint32_t TicksWithClickAfter(void (*screen)(), uint32_t after);
    static uint32_t ClosingCreditsClickedLate() { return TicksWithClickAfter(ClosingCredits, 5000); }
};

// A page is 250 frames of 4 ticks; the fades around it add a little.
const uint32_t kSevenPages = 7 * 250 * 4;
// Three ticks a reading: the roll reads the clock once per 3-tick step.
const uint32_t kLongStride = 50;
// Three quick fades take about 150 ticks on the test clock.
const uint32_t kAtOnce = 250;

// Presses the mouse button once the clock reaches the given tick.
uint32_t clickAtTick = 0;

// Keys go down, as the event queue would report them, once the clock
// reaches the first tick and then every `pressEvery` ticks after it (0: once).
uint32_t nextPressTick = 0;
uint32_t pressEvery = 0;

uint32_t ClockWithKeyPresses()
{
    fakeMilliseconds += 17;
    if (nextPressTick != 0 && fakeMilliseconds * 60 / 1000 >= nextPressTick) {
        SDL_Event press = {};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = SDLK_RETURN;
        SDLU_EventFilter(&press);
        nextPressTick = pressEvery != 0 ? nextPressTick + pressEvery : 0;
    }
    return fakeMilliseconds;
}

// Ticks the screen took with keys pressed from `firstTick` ticks into it on.
template <typename Screen>
uint32_t TicksWithKeyPresses(Screen screen, uint32_t firstTick, uint32_t every = 0)
{
    const uint32_t start = fakeMilliseconds;
    nextPressTick = start * 60 / 1000 + firstTick;
    pressEvery = every;
    millisecondSource = ClockWithKeyPresses;
    screen();
    const uint32_t end = fakeMilliseconds;
    UseFakeClock(fakeMilliseconds);
    nextPressTick = 0;
    return (end - start) * 60 / 1000;
}

TEST_F(Endings, GameOverWaitsAThousandTicksOrForAFreshPress)
{
    const uint32_t untouched = TicksTaken(ShowGameOverScreen);
    EXPECT_GE(untouched, 1000u);
    EXPECT_LT(untouched, 1100u);
    EXPECT_NEAR(s_brightness, 0.0f, 0.01f);

    // The drop key still held as the game ends does not wave it away.
    Press(SDLK_SPACE);
    EXPECT_GE(TicksTaken(ShowGameOverScreen), 1000u);
    Press(SDLK_SPACE, false);

    EXPECT_LT(TicksWithKeyPresses(ShowGameOverScreen, 100), 100 + kAtOnce);

    s_mouseButton = 1;
    EXPECT_LT(TicksTaken(ShowGameOverScreen), kAtOnce);
}

TEST_F(Endings, AGameEndedByChoiceShowsItsOwnPictureTheSameWay)
{
    EXPECT_GE(TicksTaken(ShowGameEndedScreen), 1000u);
    EXPECT_LT(TicksWithKeyPresses(ShowGameEndedScreen, 100), 100 + kAtOnce);
}

TEST_F(Endings, TheEndingPlaysEveryPageWhateverIsPressedAndThenEndsTheProgram)
{
    Press(SDLK_ESCAPE);
    s_mouseButton = 1;
    EXPECT_GE(TicksTaken(FinalVictory, kLongStride), kSevenPages);
    EXPECT_TRUE(finished);
}

// The ending's seven pages, then the closing roll, which waits for a click
// once it has rolled; a click long after the ending ends the roll.
TEST_F(Endings, TotalVictoryShowsTheEndingThenTheClosingRollThenTheMenu)
{
    // The roll is 4500 ticks long: the click comes while it waits at its end.
    const uint32_t click = TicksTaken(FinalVictory, kLongStride) + 5000;
    ASSERT_FALSE(finished);
    const uint32_t taken = TicksWithClickAfter(TotalVictory, click);
    s_mouseButton = 0;
    EXPECT_GE(taken, click);
    EXPECT_LT(taken, click + kAtOnce);
    EXPECT_TRUE(showStartMenu);
    EXPECT_FALSE(finished);
}

// Whoever asked for the credits has seen what they wanted: a click, Escape
// or a fresh key ends them whole, at once, and never ends the program.
TEST_F(Endings, AClickEscapeOrAKeyEndsTheCreditsWhole)
{
    struct Credits {
        const char* name;
        void (*play)();
    };
    for (const Credits& credits : {Credits{"about", NewCreditVictory}, Credits{"quit", NewCreditVictory2011}}) {
        EXPECT_GE(TicksWithKeyPresses(credits.play, 100000), kSevenPages) << credits.name;
        EXPECT_LT(TicksWithKeyPresses(credits.play, 100), 100 + kAtOnce) << credits.name;

        s_mouseButton = 1;
        EXPECT_LT(TicksTaken(credits.play), kAtOnce) << credits.name;
        s_mouseButton = 0;

        Press(SDLK_ESCAPE);
        EXPECT_LT(TicksTaken(credits.play), kAtOnce) << credits.name;
        Press(SDLK_ESCAPE, false);
        EXPECT_FALSE(finished) << credits.name;
    }
}

TEST_F(Endings, ClosingCreditsEndAtOnceWhenTheButtonIsHeld)
{
    s_mouseButton = 1;
    EXPECT_LT(TicksTaken(ClosingCredits), kAtOnce);
}


uint32_t Endings::TicksWithClickAfter(void (*screen)(), uint32_t after)
{
    clickAtTick = fakeMilliseconds * 60 / 1000 + after;
    ClockStep() = kLongStride;
    millisecondSource = [] {
        fakeMilliseconds += ClockStep();
        s_mouseButton = fakeMilliseconds * 60 / 1000 >= clickAtTick ? 1 : 0;
        return fakeMilliseconds;
    };
    const uint32_t start = fakeMilliseconds;
    screen();
    const uint32_t taken = (fakeMilliseconds - start) * 60 / 1000;
    StopClock();
    return taken;
}

TEST_F(Endings, ClosingCreditsEndOnAFreshKeyButNotOnAHeldOne)
{
    EXPECT_LT(TicksWithKeyPresses(ClosingCredits, 300), 300 + kAtOnce);

    // Held from before the roll, the key would keep it up to the end of its
    // 1500 steps; a click then ends the wait.
    Press(SDLK_SPACE);
    const uint32_t taken = ClosingCreditsClickedLate();
    Press(SDLK_SPACE, false);
    EXPECT_GE(taken, 5000u);
}

TEST_F(Endings, ClosingCreditsRollFifteenHundredStepsThenWaitForAClick)
{
    const uint32_t taken = ClosingCreditsClickedLate();
    // Waiting well past the roll's 4500 ticks, it ends only with the click.
    EXPECT_GE(taken, 5000u);
    EXPECT_LT(taken, 5000u + kAtOnce);
}

// Each screen gets the request a few hundred ticks in; a click long after
// the longest of them ends one that ignores it.
TEST_F(Endings, AQuitRequestEndsEveryClosingScreenAtOnce)
{
    struct Case {
        const char* name;
        void (*screen)();
    };
    const Case cases[] = {
        {"game over", ShowGameOverScreen},      {"ending", FinalVictory},
        {"about credits", NewCreditVictory},    {"quit credits", NewCreditVictory2011},
        {"closing credits roll", ClosingCredits},
    };
    static uint32_t start;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finished = quitRequested = false;
        s_mouseButton = 0;
        start = fakeMilliseconds * 60 / 1000;
        ClockStep() = kLongStride;
        millisecondSource = [] {
            fakeMilliseconds += ClockStep();
            const uint32_t tick = fakeMilliseconds * 60 / 1000 - start;
            if (tick >= 300 && !quitRequested)
                SendQuitRequest();
            s_mouseButton = tick >= 9000 ? 1 : 0;
            return fakeMilliseconds;
        };
        c.screen();
        const uint32_t taken = fakeMilliseconds * 60 / 1000 - start;
        StopClock();
        EXPECT_LT(taken, 300 + kAtOnce);
        EXPECT_TRUE(finished);
    }
}

TEST_F(Endings, ClosingCreditsFadeInNearTheBottomAndOutNearTheTop)
{
    const struct {
        int index, weight;
    } samples[] = {{0, 0}, {9, 0}, {10, 1}, {29, 20}, {30, 20}, {90, 20}, {91, 19}, {109, 1}, {110, 0}, {139, 0}};
    for (const auto& sample : samples)
        EXPECT_EQ(creditFade[sample.index], sample.weight) << sample.index;
}

}  // namespace
