#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "headless.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "shell/main.h"

TEST(FolderPaths, BuiltBesideTheExecutable)
{
    BuildFolderPaths("/opt/games/sugarquake");
    EXPECT_STREQ(sugarquakeResources, "/opt/games/Sugarquake-Data/");
    EXPECT_STREQ(PreferenceResource, "/opt/games/Configuration/");
    EXPECT_STREQ(QuickResourceName("PICT", 1000, ".jpg"), "/opt/games/Sugarquake-Data/PICT_1000.jpg");
    EXPECT_STREQ(QuickResourceName("snd", 128, ".wav"), "/opt/games/Sugarquake-Data/snd_128.wav");
    EXPECT_STREQ(QuickResourceName("mod", 130, ""), "/opt/games/Sugarquake-Data/mod_130");
    EXPECT_STREQ(PreferenceData("Preferences", 0, ".ini"), "/opt/games/Configuration/Preferences.ini");
}

TEST(FolderPaths, NoFolderMeansNamesRelativeToTheCurrentFolder)
{
    BuildFolderPaths("sugarquake");
    EXPECT_STREQ(sugarquakeResources, "");
    EXPECT_STREQ(QuickResourceName("PICT", 200, ".png"), "PICT_200.png");
    EXPECT_STREQ(PreferenceData("Preferences", 0, ".ini"), "Preferences.ini");
}

TEST(FolderPaths, EachBuilderKeepsItsOwnBuffer)
{
    BuildFolderPaths("/g/x");
    const char* resource = QuickResourceName("PICT", 1, ".png");
    const char* preference = PreferenceData("Preferences", 0, ".ini");
    EXPECT_NE(resource, preference);
    EXPECT_STREQ(resource, "/g/Sugarquake-Data/PICT_1.png");
    EXPECT_EQ(QuickResourceName("PICT", 2, ".png"), resource);
}

TEST(FolderPaths, OverlongNamesNameNoFile)
{
    const std::string deep = "/" + std::string(500, 'd') + "/sugarquake";
    BuildFolderPaths(deep.c_str());
    EXPECT_STREQ(QuickResourceName("PICT", 19762005, ".png"), "");
    EXPECT_FALSE(FileExists(QuickResourceName("PICT", 19762005, ".png")));
}

TEST(FileExistsTest, OnlyReadableFiles)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string file = folder + "/present";
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(FileExists((folder + "/absent").c_str()));
    RemoveFolder(folder);
}

TEST(CenterRect, PlacesByFractionsAndAlignsLeftToFour)
{
    struct Case { int16_t width, height; double fh, fv; int16_t left, top; };
    const Case cases[] = {
        {144, 288, 0.16, 0.5, 76, 96},
        {32, 72, 0.46, 0.25, 276, 102},
        {640, 480, 0.5, 0.5, 0, 0},
        {10, 10, 0.5, 0.5, 312, 235},  // 315 aligns down to 312
    };
    for (const Case& c : cases) {
        MRect rect = {5, 7, static_cast<int16_t>(5 + c.height), static_cast<int16_t>(7 + c.width)};
        CenterRectOnScreen(&rect, c.fh, c.fv);
        EXPECT_EQ(rect.left, c.left);
        EXPECT_EQ(rect.top, c.top);
        EXPECT_EQ(rect.right - rect.left, c.width);
        EXPECT_EQ(rect.bottom - rect.top, c.height);
    }
}

TEST(ErrorDeathTest, ShowsTheFixedTextAndExitsWithStatusOne)
{
    EXPECT_EXIT(Error("SDL_Init failed"), ::testing::ExitedWithCode(1),
                "Sorry, a critical error has occurred\\. Please report the following error message:\n"
                "    SDL_Init failed");
}

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        keys = SDL_GetKeyState(&count);
        std::memset(keys, 0, count);
        s_mouseButton = 0;
    }
    void TearDown() override
    {
        std::memset(keys, 0, count);
        SDL_Quit();
    }
    Uint8* keys = nullptr;
    int count = 0;
};

TEST_F(Keys, OnlyCodesBelow128CountAsAnyKey)
{
    struct Case { SDLKey key; bool counts; };
    const Case cases[] = {{SDLK_SPACE, true}, {SDLK_ESCAPE, true}, {SDLK_a, true}, {SDLK_RETURN, true},
                          {SDLK_LEFT, false}, {SDLK_F1, false}, {SDLK_KP0, false}, {SDLK_LSHIFT, false}};
    for (const Case& c : cases) {
        keys[c.key] = 1;
        EXPECT_EQ(AnyKeyIsPressed(), c.counts) << c.key;
        keys[c.key] = 0;
    }
}

TEST_F(Keys, OptionMeansEitherAlt)
{
    EXPECT_FALSE(OptionKeyIsPressed());
    keys[SDLK_RALT] = 1;
    EXPECT_TRUE(OptionKeyIsPressed());
    keys[SDLK_RALT] = 0;
    keys[SDLK_LALT] = 1;
    EXPECT_TRUE(OptionKeyIsPressed());
}

// A clock that moves a tick forward every time it is read, so fades run at once.
static uint32_t RacingClock()
{
    fakeMilliseconds += 17;
    return fakeMilliseconds;
}

TEST(QuickFades, RampAllTheWayAndSetTheEndValueOnceMore)
{
    fakeMilliseconds = 0;
    millisecondSource = RacingClock;
    QuickFadeOut(nullptr);
    EXPECT_LE(s_brightness, 0.0f);
    EXPECT_EQ(s_brightnessRamp[255], 0);
    QuickFadeIn(nullptr);
    EXPECT_GE(s_brightness, 1.0f);
    EXPECT_EQ(s_brightnessRamp[255], 65535);
    UseRealClock();
}
