/*
 * Checks the platform layer's pieces one by one: rectangle geometry, the tick clock and the game
 * clock built on it, surface creation and the 15/16/24-bit and 1-bit converters with their
 * clipping and dithering, frame batching recorded through a log file, the current-surface stack,
 * the brightness ramp, and the SDL event filter's handling of typing, Alt keys, mouse placement,
 * focus and quit signals. Time is steered by setting fakeMilliseconds under UseFakeClock, and
 * results are often read straight from the layer's globals such as freezeLevel, baseTickCount,
 * s_keyBufferFilled and s_mousePosition. Fixtures put back what they change (real clock, game
 * hooks, mouse placement) in TearDown. Fatal misuse and signal handling run inside EXPECT_EXIT
 * children, so exits and caught signals never reach the test runner.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "flow/run.h"
#include "headless.h"
#include "platform/MTypes.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "shell/main.h"

// Geometry -------------------------------------------------------------------

TEST(Geometry, UnionMayWriteIntoAnInput)
{
    // Fields read top, left, bottom, right; the union of {24,0,48,24} and {48,24,72,48} is
    // {24,0,72,48}, and passing r as both input and output checks that both inputs are read before
    // the result is written.
    MRect r = {24, 0, 48, 24};
    const MRect s = {48, 24, 72, 48};
    UnionMRect(&r, &s, &r);
    EXPECT_EQ(r.top, 24);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 72);
    EXPECT_EQ(r.right, 48);
}

TEST(Geometry, OffsetTakesHorizontalFirst)
{
    MRect r = {10, 20, 30, 40};
    // The horizontal offset 5 moves left and right (20 to 25, 40 to 45), and the vertical -3 moves
    // top and bottom (10 to 7, 30 to 27).
    OffsetMRect(&r, 5, -3);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.left, 25);
    EXPECT_EQ(r.bottom, 27);
    EXPECT_EQ(r.right, 45);
}

TEST(Geometry, PointInRectExcludesBottomAndRightEdges)
{
    const MRect r = {10, 20, 30, 40};
    // Each point is given vertical first, as MPoint takes it; top and left are inside, while
    // bottom 30, right 40 and anything above or left of the edges are outside.
    struct Case { int16_t v, h; bool inside; };
    const Case cases[] = {
        {10, 20, true},  {29, 39, true},  {30, 25, false},
        {15, 40, false}, {9, 25, false},  {15, 19, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPointInMRect(MPoint{c.v, c.h}, &r), c.inside) << c.v << "," << c.h;
}

// Clocks ---------------------------------------------------------------------

class Clock : public ::testing::Test {
protected:
    // Starting the fake clock at 0 before InitGameTickCount gives the game clock a zero base, so
    // game ticks start equal to MTickCount.
    void SetUp() override { UseFakeClock(0); InitGameTickCount(); }
    void TearDown() override { UseRealClock(); }
};

TEST_F(Clock, TickCountRoundsLikeTheSinglePrecisionFactor)
{
    struct Case { uint32_t milliseconds, ticks; };
    // The expectations fit ticks = floor(ms × factor) with the factor just under 0.06: 50 ms is
    // tick 2, not 3, and 1000 ms is 59, not 60, while 17, 51 and 1001 ms reach the next tick.
    const Case cases[] = {{0, 0}, {16, 0}, {17, 1}, {50, 2}, {51, 3}, {1000, 59}, {1001, 60}, {60000, 3599}};
    for (const Case& c : cases) {
        fakeMilliseconds = c.milliseconds;
        EXPECT_EQ(MTickCount(), c.ticks) << c.milliseconds << " ms";
    }
}

// A loop paced by the tick clock sleeps this long and wakes in the tick it
// waits for, never a millisecond before it, including where the factor's
// rounding moves the tick's first millisecond (51 ms begins tick 3, not 50).
TEST_F(Clock, MillisecondsUntilTickLandOnTheTicksFirstMillisecond)
{
    struct Case { uint32_t now, tick, wait; };
    // Each case is the current milliseconds, the tick waited for and the expected sleep. At 16 ms
    // tick 1 starts at 17, so wait 1; at 50 ms tick 3 starts at 51; a tick already reached waits
    // 0, whether just begun or long past (500 ms is past tick 2). Tick 3600 from 0 waits 60001,
    // since 60000 ms is still tick 3599. The last case sits near the top of the 32-bit millisecond
    // range.
    const Case cases[] = {
        {0, 1, 17},    {16, 1, 1},  {17, 1, 0},     {17, 2, 17},   {34, 3, 17},  {50, 3, 1},
        {51, 3, 0},    {0, 0, 0},   {500, 2, 0},    {1000, 60, 1}, {0, 3600, 60001},
        {4294967000u, 257698020, 96},
    };
    for (const Case& c : cases) {
        fakeMilliseconds = c.now;
        EXPECT_EQ(MillisecondsUntilTick(c.tick), c.wait) << c.now << " ms, tick " << c.tick;
        fakeMilliseconds = c.now + c.wait;
        // Waking after the wait must reach the tick, and one millisecond sooner must not, so the
        // wait is the smallest one that works.
        EXPECT_GE(MTickCount(), c.tick) << "woken at " << fakeMilliseconds << " ms";
        if (c.wait > 0) {
            fakeMilliseconds = c.now + c.wait - 1;
            EXPECT_LT(MTickCount(), c.tick) << "a millisecond sooner, at " << fakeMilliseconds << " ms";
        }
    }
}

TEST_F(Clock, GameTimeFollowsTickClockUntilFrozen)
{
    fakeMilliseconds = 5001;
    EXPECT_EQ(GameTickCount(), MTickCount());
}

TEST_F(Clock, NestedFreezesStopTheClockOnceAndShiftTheBaseByTheWholePause)
{
    // The freezes nest: the second does not restart the stop, and freezeLevel goes negative with
    // each freeze and returns to 0 only after as many unfreezes. The whole 2000 ms pause, 120
    // ticks, goes into baseTickCount, so at 13001 ms (tick 780) the game clock reads 780 − 120 =
    // 660, which is 60 past before.
    fakeMilliseconds = 10001;  // 600 ticks
    const uint32_t before = GameTickCount();
    FreezeGameTickCount();
    fakeMilliseconds += 1000;
    FreezeGameTickCount();
    EXPECT_EQ(GameTickCount(), before);
    fakeMilliseconds += 1000;
    UnfreezeGameTickCount();
    EXPECT_EQ(GameTickCount(), before);
    EXPECT_EQ(freezeLevel, -1);
    UnfreezeGameTickCount();
    EXPECT_EQ(freezeLevel, 0);
    EXPECT_EQ(GameTickCount(), before);
    EXPECT_EQ(baseTickCount, 120u);
    fakeMilliseconds += 1000;
    EXPECT_EQ(GameTickCount(), before + 60);
}

TEST_F(Clock, ExtraUnfreezeDoesNotRunTheClockAhead)
{
    fakeMilliseconds = 2001;
    FreezeGameTickCount();
    fakeMilliseconds += 500;
    UnfreezeGameTickCount();
    const uint32_t base = baseTickCount;
    // An unfreeze with no freeze left to match keeps freezeLevel at 0 and must not lower the base,
    // since a smaller base would put game time ahead of the ticks that ran.
    UnfreezeGameTickCount();
    EXPECT_EQ(freezeLevel, 0);
    EXPECT_GE(baseTickCount, base);
}

TEST_F(Clock, AHeldTickIsReadWhateverTheTickClockSaysUntilReleased)
{
    fakeMilliseconds = 10001;  // 600 ticks
    // While held, the game clock reads 42 whatever the tick clock says. Freezing from 11001 to
    // 12001 ms still moves 60 ticks into the base, so on release the clock reads 720 − 60 = 660.
    HoldGameTick(42);
    fakeMilliseconds += 1000;
    EXPECT_EQ(GameTickCount(), 42u);
    EXPECT_TRUE(GameTickHeld());
    // A freeze taken while a tick is held still stops the running clock.
    FreezeGameTickCount();
    fakeMilliseconds += 1000;
    UnfreezeGameTickCount();
    EXPECT_EQ(GameTickCount(), 42u);
    ReleaseGameTick();
    EXPECT_FALSE(GameTickHeld());
    EXPECT_EQ(GameTickCount(), 660u);
}

TEST_F(Clock, SettingTheGameClockMovesItToThatTickRunningOrFrozen)
{
    fakeMilliseconds = 10001;  // 600 ticks
    // Setting to 5000 at tick 600 moves the base so the clock reads 5000 now and runs on from
    // there, reaching 5060 a second later.
    SetGameTickCount(5000);
    EXPECT_EQ(GameTickCount(), 5000u);
    fakeMilliseconds += 1000;
    EXPECT_EQ(GameTickCount(), 5060u);

    FreezeGameTickCount();
    fakeMilliseconds += 1000;
    // Setting while frozen moves the frozen value to 7, and the frozen time before and after the
    // set is still left out when the clock runs again.
    SetGameTickCount(7);
    EXPECT_EQ(GameTickCount(), 7u);
    fakeMilliseconds += 1000;
    UnfreezeGameTickCount();
    EXPECT_EQ(GameTickCount(), 7u) << "the frozen stretch still does not count";
    fakeMilliseconds += 1000;
    EXPECT_EQ(GameTickCount(), 67u);
}

// Surfaces and converters ----------------------------------------------------

static SDL_Surface* Make15(int w, int h)
{
    // SDLU_InitSurface at depth 16 gives the layer's 15-bit surface (red mask 0x7C00), while
    // Make16 asks SDL directly for 5-6-5, so copying between the two tests both converters.
    SDL_Rect rect = {0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
    return SDLU_InitSurface(&rect, 16);
}

static SDL_Surface* Make16(int w, int h)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
}

static SDL_Surface* Make24(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    // The red mask 0x0000FF puts red in each pixel's first byte; rows are filled through pitch
    // because a 24-bit row can be padded past 3 × w bytes.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    for (int y = 0; y < h; y++) {
        Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < w; x++) {
            row[3 * x] = r;
            row[3 * x + 1] = g;
            row[3 * x + 2] = b;
        }
    }
    return surface;
}

TEST(Surfaces, NewColourAndGreySurfacesStartWhite)
{
    // A new colour surface is white (0x7FFF); the grey surface starts at index 0, whose palette
    // entry is white, with entry 255 black; the 1-bit mask's entry 1 is black.
    SDL_Surface* colour = Make15(5, 3);
    EXPECT_EQ(colour->format->BitsPerPixel, 15);
    EXPECT_EQ(colour->format->Rmask, 0x7C00u);
    EXPECT_EQ(WordAt(colour, 4, 2), 0x7FFF);

    SDL_Rect rect = {0, 0, 4, 4};
    SDL_Surface* grey = SDLU_InitSurface(&rect, 8);
    EXPECT_EQ(static_cast<Uint8*>(grey->pixels)[3 * grey->pitch + 3], 0);
    EXPECT_EQ(grey->format->palette->colors[0].r, 255);
    EXPECT_EQ(grey->format->palette->colors[255].r, 0);

    SDL_Surface* mask = SDLU_InitSurface(&rect, 1);
    EXPECT_EQ(mask->format->BitsPerPixel, 1);
    EXPECT_EQ(mask->format->palette->colors[1].r, 0);
    SDL_FreeSurface(colour);
    SDL_FreeSurface(grey);
    SDL_FreeSurface(mask);
}

TEST(SurfacesDeathTest, UnknownDepthIsFatal)
{
    SDL_Rect rect = {0, 0, 4, 4};
    // Depth 24 is not one SDLU_InitSurface makes; the child must exit with code 1 and this message
    // on stderr.
    EXPECT_EXIT(SDLU_InitSurface(&rect, 24), ::testing::ExitedWithCode(1),
                "SDLU_InitSurface: SDL_CreateRGBSurface");
}

// Fifteen to sixteen bits widens green with its top bit; sixteen to fifteen
// drops green's low bit.
TEST(Converters, GreenGainsItsTopBitGoingToSixteenAndLosesItsLowBitComingBack)
{
    struct Case { bool toSixteen; Uint16 in, out; };
    // Worked: 15-bit 0x0200 is green 16 (10000b); shifted up with its top bit copied into the new
    // low bit it becomes 6-bit green 33, which is 0x0420. Red moves up one bit (0x7C00 to 0xF800)
    // and blue stays. Going back, green 63 becomes 31 and green 1 becomes 0.
    const Case cases[] = {
        {true, 0x7FFF, 0xFFFF},  {true, 0x0200, 0x0420},  {true, 0x001F, 0x001F},  {true, 0x7C00, 0xF800},
        {true, 0, 0},            {false, 0xFFFF, 0x7FFF}, {false, 0x07E0, 0x03E0}, {false, 0x0020, 0x0000},
        {false, 0xF81F, 0x7C1F},
    };
    for (const Case& c : cases) {
        SDL_Surface* src = c.toSixteen ? Make15(1, 1) : Make16(1, 1);
        SDL_Surface* dst = c.toSixteen ? Make16(1, 1) : Make15(1, 1);
        SetWordAt(src, 0, 0, c.in);
        SDL_Rect s = {0, 0, 1, 1}, d = {0, 0, 1, 1};
        EXPECT_EQ(SDLU_BlitSurface(src, &s, dst, &d), 0);
        EXPECT_EQ(WordAt(dst, 0, 0), c.out) << std::hex << c.in << (c.toSixteen ? " to sixteen" : " to fifteen");
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

TEST(Converters, DestinationWhollyOutsideEmptiesTheRectangleAndWritesNothing)
{
    SDL_Surface* src = Make15(8, 8);
    SDL_Surface* dst = Make16(8, 8);
    SDL_FillRect(dst, nullptr, 0x1234);
    // The four destinations lie wholly left, above, right of and below the 8 × 8 surface; each
    // must end with zero width and height and leave the 0x1234 fill untouched.
    const SDL_Rect outside[] = {{-8, 0, 8, 8}, {0, -8, 8, 8}, {8, 0, 8, 8}, {0, 8, 4, 4}};
    for (SDL_Rect d : outside) {
        SDL_Rect s = {0, 0, d.w, d.h};
        SDLU_BlitSurface(src, &s, dst, &d);
        EXPECT_EQ(d.w, 0);
        EXPECT_EQ(d.h, 0);
    }
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(WordAt(dst, x, y), 0x1234);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// The word copy takes a row numbered 1 to 4 onto three white pixels; the
// dithered copy takes pure red onto four black ones.
TEST(Converters, ClippingAgainstBothSurfacesMovesSourceAndDestinationTogether)
{
    struct Case {
        const char* what;
        bool dithered;
        SDL_Rect source, dest;
        Sint16 x;  // where the copy lands, when anything is copied
        Uint16 w, h;
        std::vector<Uint16> row;  // the destination's first row afterwards
    };
    // Worked cases: destination x −1 trims one column, so source pixels 2, 3, 4 land at x 0 to 2.
    // Source x −1 trims one column and shifts the destination to x 1, leaving the white 0xFFFF at
    // x 0. In the dithered case the −1 destination moves the source from 2 to 3, leaving one red
    // column. A destination at y 5 on a 4-high surface copies nothing.
    const Case cases[] = {
        {"negative destination shifts the source", false, {0, 0, 4, 1}, {-1, 0, 4, 1}, 0, 3, 1, {2, 3, 4}},
        {"negative source moves the destination right", false, {-1, 0, 3, 1}, {0, 0, 3, 1}, 1, 2, 1,
         {0xFFFF, 1, 2}},
        // The destination clip moves the source to x 3, whose row has one pixel left.
        {"dithered, clipped on both sides", true, {2, 0, 4, 4}, {-1, 0, 4, 4}, 0, 1, 4, {0x7C00, 0, 0, 0}},
        {"dithered, below the destination", true, {0, 0, 4, 4}, {0, 5, 4, 4}, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dithered cases copy a solid red 24-bit source onto a black 15-bit surface; the word
        // cases copy a 15-bit row numbered 1 to 4 onto a white 16-bit row three wide.
        SDL_Surface* src = c.dithered ? Make24(4, 4, 255, 0, 0) : Make15(4, 1);
        SDL_Surface* dst = c.dithered ? Make15(4, 4) : Make16(3, 1);
        if (!c.dithered) {
            for (int x = 0; x < 4; x++)
                SetWordAt(src, x, 0, static_cast<Uint16>(x + 1));
        }
        SDL_FillRect(dst, nullptr, c.dithered ? 0 : 0xFFFF);
        SDL_Rect s = c.source, d = c.dest;
        (c.dithered ? SDLU_BlitSurfaceHQ : SDLU_BlitSurface)(src, &s, dst, &d);
        // The landing x is only checked when something was copied, since an empty result need not
        // say where it would have landed.
        if (c.w != 0) {
            EXPECT_EQ(d.x, c.x);
        }
        EXPECT_EQ(d.w, c.w);
        EXPECT_EQ(d.h, c.h);
        std::vector<Uint16> row;
        for (int x = 0; x < dst->w; x++)
            row.push_back(WordAt(dst, x, 0));
        EXPECT_EQ(row, c.row);
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

TEST(Converters, DitheredTrueColourMakesACheckerboardFromTheFirstCopiedPixel)
{
    struct Case { Uint8 value; Uint16 even, odd; };
    // The copy starts at source (1,1), yet the pattern is set by destination x + y: the even
    // squares, starting at the first copied pixel, get the first value. Grey 12 becomes 2 and 1
    // per channel; 255 and 0 stay whole; 252 gives white and 31. Pixel (3,3) lies outside the copy
    // and keeps its white.
    const Case cases[] = {
        {12, (2 << 10) | (2 << 5) | 2, (1 << 10) | (1 << 5) | 1},
        {255, 0x7FFF, 0x7FFF},
        {0, 0, 0},
        {252, 0x7FFF, (31 << 10) | (31 << 5) | 31},
    };
    for (const Case& c : cases) {
        SDL_Surface* src = Make24(4, 4, c.value, c.value, c.value);
        SDL_Surface* dst = Make15(4, 4);
        SDL_Rect s = {1, 1, 3, 3}, d = {0, 0, 3, 3};
        SDLU_BlitSurfaceHQ(src, &s, dst, &d);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 3; x++)
                EXPECT_EQ(WordAt(dst, x, y), ((x + y) & 1) ? c.odd : c.even) << int(c.value) << " at " << x << "," << y;
        EXPECT_EQ(WordAt(dst, 3, 3), 0x7FFF);
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

TEST(Converters, GreyToMaskSetsBitsOnlyWhereThePaletteIsBlack)
{
    SDL_Rect rect = {0, 0, 10, 2};
    SDL_Surface* grey = SDLU_InitSurface(&rect, 8);
    Uint8* row0 = static_cast<Uint8*>(grey->pixels);
    // Index 255 is the palette's black; index 254 has red 1, so it is not black and must set no
    // bit.
    row0[0] = 255;  // black
    row0[1] = 254;  // almost black: red is 1
    row0[8] = 255;
    row0[9] = 255;
    static_cast<Uint8*>(grey->pixels)[grey->pitch + 2] = 255;
    SDL_Surface* mask = SDLU_InitSurface(&rect, 1);
    SDL_Rect s = rect, d = rect;
    SDLU_BlitSurface(grey, &s, mask, &d);
    const Uint8* bits = static_cast<const Uint8*>(mask->pixels);
    // Mask bits run from the high bit of each byte: pixel 0 gives 0x80, pixels 8 and 9 give 0xC0
    // in the second byte, and row 1's pixel 2 gives 0x20 one pitch further on.
    EXPECT_EQ(bits[0], 0x80);
    EXPECT_EQ(bits[1], 0xC0);
    EXPECT_EQ(bits[mask->pitch], 0x20);
    EXPECT_EQ(bits[mask->pitch + 1], 0x00);
    SDL_FreeSurface(grey);
    SDL_FreeSurface(mask);
}

TEST(Converters, ChangeDepthReplacesTheSurface)
{
    SDL_Surface* surface = Make24(2, 2, 255, 255, 255);
    // The pointer is replaced by a new 15-bit surface holding the converted white; the surface
    // freed at the end is that new one.
    SDLU_ChangeSurfaceDepth(&surface, 16);
    EXPECT_EQ(surface->format->BitsPerPixel, 15);
    EXPECT_EQ(WordAt(surface, 1, 1), 0x7FFF);
    SDL_Color colour;
    SDLU_GetPixel(surface, 0, 0, &colour);
    EXPECT_EQ(colour.r, 255);
    EXPECT_EQ(colour.g, 255);
    SDL_FreeSurface(surface);
}

// Frames ----------------------------------------------------------------------

// The rectangles each shown frame changed, as the frame log has them.
std::vector<int> LoggedFrames(const std::string& path)
{
    // Each log line holds a time and a rectangle count; only the counts are kept, and reading
    // stops at the first line that fails to parse.
    std::vector<int> frames;
    std::ifstream log(path);
    long long time;
    int rectangles;
    while (log >> time >> rectangles)
        frames.push_back(rectangles);
    return frames;
}

// Whatever ends a frame (showing it, sleeping, yielding, reading the input)
// puts every rectangle updated since the last frame on screen, together and
// once; a frame with too many rectangles to hold is shown in two.
TEST(Frames, UpdatedRectanglesAreShownTogetherOnceWhenTheGameWaitsOrReadsItsInput)
{
    struct Case {
        const char* ending;
        void (*end)();
        int rectangles;
        std::vector<int> shown;
    };
    // Each ending is called twice after the updates; the second call must log nothing because the
    // rectangles already went out, so each log holds one frame, or two for 70 rectangles (64 then
    // 6), or none for 0.
    const Case cases[] = {
        {"showing", SDLU_ShowFrame, 3, {3}},
        {"sleeping", [] { SDLU_WaitForTick(MTickCount()); }, 1, {1}},
        {"yielding", SDLU_Yield, 2, {2}},
        {"reading the input", SDLU_PumpEvents, 5, {5}},
        {"showing", SDLU_ShowFrame, 70, {64, 6}},
        {"showing", SDLU_ShowFrame, 0, {}},
    };
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Surface* picture = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
    ASSERT_NE(picture, nullptr);
    const std::string folder = MakeTemporaryFolder();
    // Each case logs to its own file, named by the case's index in the array.
    const auto logOf = [&](const Case& c) { return folder + "/frames-" + std::to_string(&c - cases) + ".txt"; };
    for (const Case& c : cases) {
        setenv("SUGARQUAKE_FRAME_LOG", logOf(c).c_str(), 1);
        for (int rectangle = 0; rectangle < c.rectangles; rectangle++)
            SDLU_UpdateRect(picture, rectangle % 600, 10, 40, 20);
        c.end();
        c.end();
    }
    // A frame shown with the log turned off closes the last log.
    unsetenv("SUGARQUAKE_FRAME_LOG");
    SDLU_UpdateRect(picture, 0, 0, 1, 1);
    SDLU_ShowFrame();
    for (const Case& c : cases)
        EXPECT_EQ(LoggedFrames(logOf(c)), c.shown) << c.rectangles << " rectangles, then " << c.ending;

    // A frame left unshown when the screen closes is dropped, not sent to a screen that is gone.
    const std::string closed = folder + "/closed.txt";
    setenv("SUGARQUAKE_FRAME_LOG", closed.c_str(), 1);
    SDLU_UpdateRect(picture, 0, 0, 8, 8);
    // The video subsystem is closed before the frame is shown, so the pending rectangle must be
    // dropped and the log stay empty.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDLU_ShowFrame();
    unsetenv("SUGARQUAKE_FRAME_LOG");
    EXPECT_TRUE(LoggedFrames(closed).empty());
    RemoveFolder(folder);
    SDL_FreeSurface(picture);
    // Clearing s_videoSurface keeps later tests from reading the closed screen's surface.
    s_videoSurface = nullptr;
}

// Current-surface stack -------------------------------------------------------

TEST(AcquireStack, ReleasesInReverseOrder)
{
    SDL_Surface* a = Make15(1, 1);
    SDL_Surface* b = Make15(1, 1);
    SDLU_AcquireSurface(a);
    SDLU_AcquireSurface(b);
    EXPECT_EQ(SDLU_GetCurrentSurface(), b);
    SDLU_ReleaseSurface(b);
    EXPECT_EQ(SDLU_GetCurrentSurface(), a);
    SDLU_ReleaseSurface(a);
    // A head of −1 means nothing is acquired.
    EXPECT_EQ(s_acquireHead, -1);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

TEST(AcquireStackDeathTest, MisuseIsFatal)
{
    SDL_Surface* a = Make15(1, 1);
    SDL_Surface* b = Make15(1, 1);
    // Each EXPECT_EXIT runs in a child, so the acquisitions made there do not stay on this
    // process's stack.
    EXPECT_EXIT(SDLU_ReleaseSurface(a), ::testing::ExitedWithCode(1), "SDLU_ReleaseSurface: underflow");
    EXPECT_EXIT(
        {
            SDLU_AcquireSurface(a);
            SDLU_AcquireSurface(b);
            SDLU_ReleaseSurface(a);
        },
        ::testing::ExitedWithCode(1), "SDLU_ReleaseSurface: out of order");
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

// Brightness ------------------------------------------------------------------

TEST(Brightness, RampEntriesScaleBy257)
{
    struct Case { float b; int entry; Uint16 value; };
    // Each entry is entry × 257 × brightness, truncated: 255 × 257 = 65535, at 0.5 it is 32767.5,
    // giving 32767, and entry 2 gives 514 × 0.5 = 257. Brightness goes back to 1.0 afterwards for
    // later tests.
    const Case cases[] = {{1.0f, 255, 65535}, {1.0f, 1, 257}, {0.0f, 255, 0}, {0.5f, 255, 32767}, {0.5f, 2, 257}};
    for (const Case& c : cases) {
        SDLU_SetBrightness(c.b);
        EXPECT_EQ(s_brightnessRamp[c.entry], c.value) << c.b << " entry " << c.entry;
    }
    SDLU_SetBrightness(1.0f);
}

// Event filter ----------------------------------------------------------------

class EventFilter : public ::testing::Test {
protected:
    // The filter only reports; what it reports is counted here in place of
    // what the game would make of it.
    void SetUp() override
    {
        s_isForeground = true;
        reports = {};
        // The game's hooks are saved before being replaced with counters, so TearDown can put them
        // back.
        gameHooks = {quitHook, focusLostHook, focusRegainedHook};
        quitHook = [] { reports.quits++; };
        focusLostHook = [] { reports.focusLost++; };
        focusRegainedHook = [] { reports.focusRegained++; };
        SDLU_StartWatchingTyping();
    }
    void TearDown() override
    {
        SDLU_StopWatchingTyping();
        // Placement goes back to scale 1 with no offset, the state the mouse tests start from.
        s_placement = {1, 0, 0};
        s_mouseButton = 0;
        quitHook = gameHooks.quit;
        focusLostHook = gameHooks.focusLost;
        focusRegainedHook = gameHooks.focusRegained;
    }
    static void Key(SDLKey sym, Uint16 unicode, SDLMod mod = KMOD_NONE)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        event.key.keysym.unicode = unicode;
        event.key.keysym.mod = mod;
        // A key-down event must be consumed by the filter, returning 0, not passed on to SDL's
        // queue.
        EXPECT_EQ(SDLU_EventFilter(&event), 0);
    }
    // A mouse event, then what the game sees: the left button down or not and
    // where the mouse is in the picture. The button is the one pressed or
    // released, or for a motion the buttons held.
    struct MouseStep {
        Uint8 type, button;
        Uint16 x, y;
        int pressed, h, v;
    };
    static void ExpectMouse(const std::vector<MouseStep>& steps)
    {
        for (const MouseStep& step : steps) {
            SDL_Event event = {};
            event.type = step.type;
            if (step.type == SDL_MOUSEMOTION) {
                event.motion.x = step.x;
                event.motion.y = step.y;
                // For a motion the button field carries the mask of buttons held, not a button
                // number.
                event.motion.state = step.button;
            } else {
                event.button.button = step.button;
                event.button.x = step.x;
                event.button.y = step.y;
            }
            SDLU_EventFilter(&event);
            SCOPED_TRACE(testing::Message() << "event " << int(step.type) << " of " << int(step.button) << " at "
                                            << step.x << "," << step.y);
            EXPECT_EQ(s_mouseButton, step.pressed);
            EXPECT_EQ(s_mousePosition.h, step.h);
            EXPECT_EQ(s_mousePosition.v, step.v);
        }
    }
    static void Focus(bool gain)
    {
        SDL_Event event = {};
        event.type = SDL_ACTIVEEVENT;
        event.active.gain = gain;
        event.active.state = SDL_APPINPUTFOCUS;
        SDLU_EventFilter(&event);
    }
    struct Reports {
        int quits, focusLost, focusRegained;
    };
    // The hooks are plain function pointers, so the counting lambdas cannot capture the fixture;
    // the counts live in a static.
    static Reports reports;
    struct Hooks {
        void (*quit)();
        void (*focusLost)();
        void (*focusRegained)();
    } gameHooks;
};
EventFilter::Reports EventFilter::reports;

// Seventeen keys go into sixteen slots: the first sixteen come back in order and the seventeenth
// is lost. An empty buffer returns false with ascii 0 and SDLK_UNKNOWN.
TEST_F(EventFilter, RingBufferKeepsTheFirstSixteenInOrder)
{
    for (int i = 0; i < 17; i++)
        Key(static_cast<SDLKey>(SDLK_a + i), static_cast<Uint16>('a' + i));
    char ascii;
    SDLKey key;
    for (int i = 0; i < 16; i++) {
        ASSERT_TRUE(SDLU_CheckTyping(&ascii, &key));
        EXPECT_EQ(ascii, 'a' + i);
        EXPECT_EQ(key, SDLK_a + i);
    }
    EXPECT_FALSE(SDLU_CheckTyping(&ascii, &key));
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(key, SDLK_UNKNOWN);
}

TEST_F(EventFilter, RingBufferWrapsAround)
{
    char ascii;
    SDLKey key;
    // Thirty keys in three rounds of ten pass through the sixteen slots, so the read and write
    // positions wrap past the end.
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < 10; i++)
            Key(SDLK_x, static_cast<Uint16>('0' + i));
        for (int i = 0; i < 10; i++) {
            ASSERT_TRUE(SDLU_CheckTyping(&ascii, &key));
            EXPECT_EQ(ascii, '0' + i);
        }
    }
}

TEST_F(EventFilter, KeysWithoutCharactersAreStoredWideOnesDropped)
{
    // A key with no character is stored with ascii 0, while one whose character lies above ASCII
    // (0xE9) is not stored at all.
    Key(SDLK_LEFT, 0);
    Key(SDLK_e, 0xE9);
    Key(SDLK_b, 'b');
    char ascii;
    SDLKey key;
    ASSERT_TRUE(SDLU_CheckTyping(&ascii, &key));
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(key, SDLK_LEFT);
    ASSERT_TRUE(SDLU_CheckTyping(&ascii, &key));
    EXPECT_EQ(ascii, 'b');
    EXPECT_FALSE(SDLU_CheckTyping(&ascii, &key));
}

TEST_F(EventFilter, NothingIsCollectedWhileTypingIsNotWatched)
{
    SDLU_StopWatchingTyping();
    Key(SDLK_a, 'a');
    char ascii;
    SDLKey key;
    EXPECT_FALSE(SDLU_CheckTyping(&ascii, &key));
}

TEST_F(EventFilter, AltF4QuitsAndIsStillTyped)
{
    // F4 alone does nothing; with right Alt it quits. Both presses are still stored, so the buffer
    // holds two.
    Key(SDLK_F4, 0);
    EXPECT_EQ(reports.quits, 0);
    Key(SDLK_F4, 0, KMOD_RALT);
    EXPECT_EQ(reports.quits, 1);
    EXPECT_EQ(s_keyBufferFilled, 2);
}

TEST_F(EventFilter, AltEnterIsNotTyped)
{
    // Alt with Return or keypad Enter is kept out of the buffer, while a plain Return is stored.
    Key(SDLK_RETURN, '\r', KMOD_LALT);
    Key(SDLK_KP_ENTER, '\r', KMOD_RALT);
    EXPECT_EQ(s_keyBufferFilled, 0);
    Key(SDLK_RETURN, '\r');
    EXPECT_EQ(s_keyBufferFilled, 1);
}

// Alt+Enter switches between fullscreen and a window once the events are
// pumped; the game keeps drawing into the same frontSurface.
TEST_F(EventFilter, AltEnterSwitchesBetweenFullscreenAndAWindow)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    const DisplayChoice remembered = displayChoice;
    // A choice of {0, 0} opens fullscreen at 640 × 480; the saved choice is put back at the end.
    displayChoice = {0, 0};
    SDL_Surface* picture = SDLU_OpenScreen();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 480);
    EXPECT_NE(s_videoSurface->flags & SDL_FULLSCREEN, 0u);

    // Three presses switch window, fullscreen, window. The filter only asks for the switch: it
    // happens at SDLU_ToggleIfRequested, and a second call for the same press changes nothing.
    const bool expectFullscreen[] = {false, true, false};
    for (bool fullscreen : expectFullscreen) {
        Key(SDLK_RETURN, '\r', KMOD_LALT);
        EXPECT_EQ(s_videoSurface->flags & SDL_FULLSCREEN, fullscreen ? 0u : SDL_FULLSCREEN) << "switched early";
        SDLU_ToggleIfRequested();
        EXPECT_EQ(s_videoSurface->flags & SDL_FULLSCREEN, fullscreen ? SDL_FULLSCREEN : 0u);
        EXPECT_EQ(displayChoice.windowed, fullscreen ? 0 : 1);
        SDLU_ToggleIfRequested();
        EXPECT_EQ(displayChoice.windowed, fullscreen ? 0 : 1) << "switched twice for one press";
    }
    SDL_FreeSurface(picture);
    displayChoice = remembered;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_videoSurface = nullptr;
}

TEST_F(EventFilter, QuitEventIsReported)
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDLU_EventFilter(&event);
    EXPECT_EQ(reports.quits, 1);
    EXPECT_EQ(reports.focusLost + reports.focusRegained, 0);
}

// Each signal in a child of its own: once caught, the request stays. A
// hang-up (the terminal closed) quits in order like the others.
TEST(QuitSignalsDeathTest, TermIntAndHupAreQuitRequestsSeenAtTheNextPump)
{
    // After the raise, neither finished nor quitRequested may be set yet; after the pump both must
    // be. Exit code 3 means both held, 4 means either failed.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                SDLU_CatchQuitSignals();
                std::raise(signal);
                const bool before = finished || quitRequested;
                SDLU_PumpEvents();
                std::exit(!before && finished && quitRequested ? 3 : 4);
            },
            ::testing::ExitedWithCode(3), "");
    }
}

// A write into a pipe nobody reads any more fails; the game lives on.
TEST(QuitSignalsDeathTest, ABrokenPipeIsAFailedWriteNotAnEnd)
{
    // With the read end closed the write must fail with EPIPE instead of killing the child, and
    // the pump must not end the game; exit 5 marks a failed pipe.
    EXPECT_EXIT(
        {
            SDLU_CatchQuitSignals();
            int ends[2];
            if (pipe(ends) != 0)
                std::exit(5);
            close(ends[0]);
            const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
            SDLU_PumpEvents();
            std::exit(failed && !finished ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(EventFilter, MouseKeepsPositionYFirstAndTheLeftButton)
{
    // A right-button press moves the mouse but does not press; a motion with no buttons held
    // clears the left button.
    ExpectMouse({
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40, 0, 30, 40},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40, 1, 30, 40},
        {SDL_MOUSEMOTION, 0, 7, 9, 0, 7, 9},
    });
}

// With the picture at 2x on a 1920 x 1080 screen, a press on the black bars
// moves the mouse to the picture's edge but does not press, not even when
// dragged onto the picture; a press in the picture lands where it is drawn.
TEST_F(EventFilter, PressesOnTheBarsAreIgnoredAndPositionsAreInThePicture)
{
    // At scale 2 with offsets 320, 60, screen (950, 560) maps to ((950 − 320)/2, (560 − 60)/2) =
    // (315, 250). A press at x 100 lies on the bar, so x is kept at 0 and nothing is pressed, even
    // when the drag reaches the picture. Dragging a real press to (1700, 1050) clamps to (639,
    // 479).
    s_placement = {2, 320, 60};
    const Uint8 held = SDL_BUTTON(SDL_BUTTON_LEFT);
    ExpectMouse({
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 540, 0, 0, 240},
        {SDL_MOUSEMOTION, held, 950, 560, 0, 315, 250},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 950, 560, 0, 315, 250},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 950, 560, 1, 315, 250},
        {SDL_MOUSEMOTION, held, 1700, 1050, 1, 639, 479},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1700, 1050, 0, 639, 479},
    });
}

// Window managers repeat focus events; the game hears of each change once.
TEST_F(EventFilter, FocusChangesAreReportedOnceEach)
{
    // Each repeated event must be ignored, so each counter moves once, and the foreground flag
    // follows the last change.
    Focus(false);
    Focus(false);
    EXPECT_EQ(reports.focusLost, 1);
    EXPECT_FALSE(SDLU_IsForeground());
    EXPECT_EQ(reports.focusRegained, 0);
    Focus(true);
    Focus(true);
    EXPECT_EQ(reports.focusRegained, 1);
    EXPECT_TRUE(SDLU_IsForeground());
    EXPECT_EQ(reports.focusLost, 1);
    EXPECT_EQ(reports.quits, 0);
}
