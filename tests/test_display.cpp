// The picture on the real screen: which factor fits a desktop, where screen
// positions land in the picture, and the magnified copy at every screen depth.
#include <gtest/gtest.h>


#include "headless.h"
#include "platform/display.h"

namespace {

// Scale choice ------------------------------------------------------------------

TEST(DisplayScale, FullscreenFillsTheDesktopAndAWindowLeavesRoomForItsFrame)
{
    struct Case {
        int width, height;
        DisplayChoice choice;
        int scale;
    };
    const Case cases[] = {
        {640, 480, {0, 0}, 1},    {640, 480, {1, 0}, 1},      // today's screen: nothing smaller than 1
        {800, 400, {0, 0}, 1},    {1024, 768, {1, 0}, 1},     // too small for 2
        {1280, 1024, {0, 0}, 2},  {1280, 1024, {1, 0}, 1},    // 2 fills it, but leaves no room for a frame
        {1920, 1080, {0, 0}, 2},  {1920, 1080, {1, 0}, 2},    // 1280 x 960 with room to spare
        {2560, 1440, {0, 0}, 3},  {2560, 1440, {1, 0}, 2},
        {3840, 2160, {0, 0}, 4},  {3840, 2160, {1, 0}, 4},
        {1920, 1080, {0, 1}, 1},  {1920, 1080, {1, 1}, 1},    // a chosen factor holds ...
        {3840, 2160, {1, 3}, 3},
        {1920, 1080, {0, 3}, 2},  {1920, 1080, {1, 8}, 2},    // ... up to what the desktop can show
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleFor(c.choice, c.width, c.height), c.scale)
            << c.width << "x" << c.height << (c.choice.windowed ? " window" : " fullscreen") << " chosen "
            << int(c.choice.scale);
    }
}

// A scale the desktop cannot show (from --scale or a hand-edited file) is
// brought down to the largest it can, so the impossible one is not kept.
TEST(DisplayScale, AScaleLargerThanTheDesktopShowsIsBroughtDownToIt)
{
    const struct {
        DisplayChoice asked;
        int width, height;
        int scale;
        bool changed;
    } cases[] = {
        {{0, 3}, 1920, 1080, 2, true},  {{1, 8}, 3840, 2160, 4, true}, {{0, 2}, 1920, 1080, 2, false},
        {{1, 1}, 640, 480, 1, false},   {{0, 0}, 1920, 1080, 0, false}, {{0, 2}, 800, 600, 1, true},
    };
    for (const auto& c : cases) {
        DisplayChoice choice = c.asked;
        EXPECT_EQ(FitChoiceToDesktop(&choice, c.width, c.height), c.changed) << int(c.asked.scale) << " on " << c.width;
        EXPECT_EQ(choice.scale, c.scale) << int(c.asked.scale) << " on " << c.width;
        EXPECT_EQ(choice.windowed, c.asked.windowed);
    }
}

TEST(DisplayScale, PictureIsCentredOnTheScreen)
{
    struct Case {
        int width, height, scale;
        Placement expected;
    };
    const Case cases[] = {
        {640, 480, 1, {1, 0, 0}},         {1280, 960, 2, {2, 0, 0}},     {1920, 1080, 2, {2, 320, 60}},
        {1920, 1080, 1, {1, 640, 300}},   {3840, 2160, 3, {3, 960, 360}}, {3840, 2160, 4, {4, 640, 120}},
        {1366, 768, 1, {1, 363, 144}},
    };
    for (const Case& c : cases) {
        const Placement p = CentrePicture(c.width, c.height, c.scale);
        EXPECT_EQ(p.scale, c.expected.scale);
        EXPECT_EQ(p.left, c.expected.left) << c.width << "x" << c.height << " at " << c.scale;
        EXPECT_EQ(p.top, c.expected.top) << c.width << "x" << c.height << " at " << c.scale;
    }
}

// Mouse mapping -----------------------------------------------------------------

struct MouseCase {
    Placement placement;
    int x, y;
    bool inside;
    int h, v;
};

TEST(DisplayMouse, ScreenPositionsLandInThePictureOrOnTheBars)
{
    const Placement one = {1, 0, 0}, two = {2, 320, 60}, three = {3, 960, 360}, four = {4, 640, 120};
    const MouseCase cases[] = {
        // Scale 1 fills a 640 x 480 screen: every position is in the picture.
        {one, 0, 0, true, 0, 0},
        {one, 315, 250, true, 315, 250},
        {one, 639, 479, true, 639, 479},
        // Scale 2 on 1920 x 1080: bars of 320 at the sides, 60 above and below.
        {two, 320, 60, true, 0, 0},
        {two, 321, 61, true, 0, 0},
        {two, 322, 63, true, 1, 1},
        {two, 950, 560, true, 315, 250},
        {two, 1599, 1019, true, 639, 479},
        {two, 319, 540, false, 0, 240},
        {two, 0, 0, false, 0, 0},
        {two, 1600, 540, false, 639, 240},
        {two, 1919, 1079, false, 639, 479},
        {two, 960, 59, false, 320, 0},
        {two, 960, 1020, false, 320, 479},
        // Scale 3 on 3840 x 2160.
        {three, 960 + 3 * 315 + 2, 360 + 3 * 250 + 2, true, 315, 250},
        {three, 959, 360, false, 0, 0},
        {three, 2880, 1800, false, 639, 479},
        // Scale 4 on 3840 x 2160: the last screen pixel of the picture and the first beyond it.
        {four, 640 + 4 * 639 + 3, 120 + 4 * 479 + 3, true, 639, 479},
        {four, 640 + 4 * 640, 120 + 4 * 479, false, 639, 479},
        {four, 640, 119, false, 0, 0},
    };
    for (const MouseCase& c : cases) {
        MPoint at = {-1, -1};
        EXPECT_EQ(ScreenToPicture(c.placement, c.x, c.y, &at), c.inside)
            << "scale " << c.placement.scale << " at " << c.x << "," << c.y;
        EXPECT_EQ(at.h, c.h) << "scale " << c.placement.scale << " at " << c.x << "," << c.y;
        EXPECT_EQ(at.v, c.v) << "scale " << c.placement.scale << " at " << c.x << "," << c.y;
    }
}

// Presenting ------------------------------------------------------------------

// Reads one pixel of a 16-, 24- or 32-bit surface as red, green and blue.
SDL_Color ColourAt(const SDL_Surface* surface, int x, int y)
{
    const int bytes = surface->format->BytesPerPixel;
    const Uint8* at = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    Uint32 pixel = 0;
    if (bytes == 2)
        pixel = *reinterpret_cast<const Uint16*>(at);
    else if (bytes == 3)
        pixel = at[0] | at[1] << 8 | at[2] << 16;
    else
        pixel = *reinterpret_cast<const Uint32*>(at);
    SDL_Color colour = {0, 0, 0, 0};
    SDL_GetRGB(pixel, surface->format, &colour.r, &colour.g, &colour.b);
    return colour;
}

struct ScreenFormat {
    const char* name;
    int bits;
    Uint32 red, green, blue;
};

const ScreenFormat kFormats[] = {
    {"5-6-5", 16, 0xF800, 0x07E0, 0x001F},
    {"24-bit", 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {"32-bit", 32, 0xFF0000, 0x00FF00, 0x0000FF},
    {"32-bit blue first", 32, 0x0000FF, 0x00FF00, 0xFF0000},
};

class Presenting : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture = SDL_CreateRGBSurface(SDL_SWSURFACE, kPictureWidth, kPictureHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
        ASSERT_NE(picture, nullptr);
        SetWordAt(picture, 1, 1, 0xF800);  // pure red
        SetWordAt(picture, 2, 1, 0x8410);  // mid grey, green one step brighter
        SetWordAt(picture, 3, 1, 0x001F);  // pure blue, outside the rectangle presented
        Ramp(1.0);
    }
    void TearDown() override { SDL_FreeSurface(picture); }

    void Ramp(double brightness)
    {
        for (int i = 0; i < 256; i++)
            ramp[i] = static_cast<Uint16>(i * brightness * 257.0);
    }

    SDL_Surface* picture = nullptr;
    Uint16 ramp[256];
    ScreenPixels table;
};

void ExpectColour(const SDL_Surface* screen, int x, int y, SDL_Color expected, const std::string& where)
{
    const SDL_Color got = ColourAt(screen, x, y);
    EXPECT_EQ(got.r, expected.r) << where << " at " << x << "," << y;
    EXPECT_EQ(got.g, expected.g) << where << " at " << x << "," << y;
    EXPECT_EQ(got.b, expected.b) << where << " at " << x << "," << y;
}

// Two picture pixels presented at scales 1, 2, 3 and 5 onto a small screen
// filled with white: exactly their blocks change, in the right colours, and
// the rest stays white.
TEST_F(Presenting, EachPixelBecomesAScaleByScaleBlockInTheScreensFormat)
{
    const SDL_Rect area = {1, 1, 2, 1};
    for (const ScreenFormat& format : kFormats) {
        for (int scale : {1, 2, 3, 5}) {
            SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 16, format.bits, format.red, format.green,
                                                       format.blue, 0);
            ASSERT_NE(screen, nullptr);
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
            // As the game presents: a screen that takes the pixels as they are gets no table.
            const bool asTheyAre = BuildScreenPixels(&table, screen->format, ramp);
            const Placement placement = {scale, 3 - scale, 2 - scale};  // the rectangle starts at 3, 2
            PresentScaled(picture, area, screen, placement, asTheyAre ? nullptr : &table);

            // Grey 0x8410 widens to 132, 130, 132, which a 5-6-5 screen narrows back to the same word.
            const SDL_Color red = {255, 0, 0, 0};
            const SDL_Color grey = {132, 130, 132, 0};
            const SDL_Color white = {255, 255, 255, 0};
            const std::string where = std::string(format.name) + " at scale " + std::to_string(scale);
            for (int y = 0; y < screen->h; y++) {
                for (int x = 0; x < screen->w; x++) {
                    const bool row = y >= 2 && y < 2 + scale;
                    if (row && x >= 3 && x < 3 + scale)
                        ExpectColour(screen, x, y, red, where);
                    else if (row && x >= 3 + scale && x < 3 + 2 * scale)
                        ExpectColour(screen, x, y, grey, where);
                    else
                        ExpectColour(screen, x, y, white, where);
                }
            }
            SDL_FreeSurface(screen);
        }
    }
}

// Only a 5-6-5 screen at full brightness may be given the picture's pixels
// unchanged; any other screen or brightness would show wrong colours.
TEST_F(Presenting, PixelsGoUnchangedOnlyToAFiveSixFiveScreenAtFullBrightness)
{
    struct Case {
        ScreenFormat format;
        double brightness;
        bool unchanged;
    };
    const Case cases[] = {
        {kFormats[0], 1.0, true},
        {kFormats[0], 0.5, false},
        {{"5-5-5", 16, 0x7C00, 0x03E0, 0x001F}, 1.0, false},
        {{"5-6-5 blue first", 16, 0x001F, 0x07E0, 0xF800}, 1.0, false},
        {kFormats[2], 1.0, false},
    };
    for (const Case& c : cases) {
        SDL_Surface* screen =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, c.format.bits, c.format.red, c.format.green, c.format.blue, 0);
        ASSERT_NE(screen, nullptr);
        Ramp(c.brightness);
        EXPECT_EQ(BuildScreenPixels(&table, screen->format, ramp), c.unchanged)
            << c.format.name << " at " << c.brightness;
        SDL_FreeSurface(screen);
    }
}

// The brightness ramp dims each channel before it is narrowed to the screen's
// format, so a half-bright red is the same on every screen depth.
TEST_F(Presenting, BrightnessDimsEveryChannelAtEveryDepth)
{
    struct Case {
        double brightness;
        Uint8 red;
    };
    const Case cases[] = {{0.0, 0}, {0.5, 127}, {1.0, 255}};
    const SDL_Rect area = {1, 1, 1, 1};
    for (const ScreenFormat& format : kFormats) {
        for (const Case& c : cases) {
            SDL_Surface* screen =
                SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, format.bits, format.red, format.green, format.blue, 0);
            ASSERT_NE(screen, nullptr);
            Ramp(c.brightness);
            BuildScreenPixels(&table, screen->format, ramp);
            PresentScaled(picture, area, screen, Placement{2, -2, -2}, &table);
            // A 5-6-5 screen keeps the top five bits of the dimmed value, widened back by SDL.
            const Uint8 expected = format.bits == 16 ? static_cast<Uint8>((c.red & 0xF8) | (c.red >> 5)) : c.red;
            const SDL_Color colour = ColourAt(screen, 1, 1);
            EXPECT_EQ(colour.r, expected) << format.name << " at " << c.brightness;
            EXPECT_EQ(colour.g, 0) << format.name << " at " << c.brightness;
            EXPECT_EQ(colour.b, 0) << format.name << " at " << c.brightness;
            SDL_FreeSurface(screen);
        }
    }
}

// A rectangle whose magnified copy would reach past the screen is not drawn at
// all, rather than written beyond the screen's pixels.
TEST_F(Presenting, RectangleThatWouldLeaveTheScreenIsNotDrawn)
{
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr);
    BuildScreenPixels(&table, screen->format, ramp);
    const SDL_Rect area = {1, 1, 2, 1};
    const Placement beyond[] = {{2, 3, 0}, {2, 0, 7}, {2, -3, 0}, {9, 0, 0}};
    for (const Placement& placement : beyond) {
        SDL_FillRect(screen, nullptr, 0);
        PresentScaled(picture, area, screen, placement, &table);
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(ColourAt(screen, x, y).r, 0) << "scale " << placement.scale << " at " << placement.left
                                                       << "," << placement.top;
        }
    }
    SDL_FreeSurface(screen);
}

}  // namespace
