/*
 * Tests the splash screen against a 30 by 20 grey bitmap that the fixture writes into a temporary
 * folder before each test and removes afterwards. The first tests build the splash from that file
 * or from an absent path, then check the size it read and the colour it keeps. They also check
 * that without a picture or an X display no window opens and closing reports false. The last test
 * checks how long KeepSplashUp waits, depending on splashSeen.
 */
#include <gtest/gtest.h>

#include <string>

#include "headless.h"
#include "shell/splash.h"

class Splash : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTemporaryFolder();
        picture = folder + "/QXZB-REQUIRED";
        SDL_Surface* bitmap = SDL_CreateRGBSurface(SDL_SWSURFACE, 30, 20, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        SDL_FillRect(bitmap, nullptr, 0x808080);
        ASSERT_EQ(SDL_SaveBMP(bitmap, picture.c_str()), 0);
        SDL_FreeSurface(bitmap);
    }
    void TearDown() override { RemoveFolder(folder); }
    std::string folder, picture;
};

TEST_F(Splash, ReadsTheBitmapsSize)
{
    CSplash splash(picture.c_str(), 0x808080);
    EXPECT_EQ(splash.bitmapWidth, 30);
    EXPECT_EQ(splash.bitmapHeight, 20);
    EXPECT_EQ(splash.transparentColor, 0x808080u);
    EXPECT_STREQ(splash.className, "SPLASH");
}

TEST_F(Splash, MissingFileLeavesNoPictureAndNoWindow)
{
    CSplash splash((folder + "/absent").c_str(), 0x808080);
    EXPECT_EQ(splash.bitmap, nullptr);
    EXPECT_EQ(splash.bitmapWidth, 0);
    splash.ShowSplash();
    EXPECT_EQ(splash.window, 0u);
    EXPECT_FALSE(splash.CloseSplash());
}

TEST_F(Splash, WithoutADisplayThereIsNoWindowToClose)
{
    CSplash splash(picture.c_str(), 0x808080);
    EXPECT_FALSE(splash.CloseSplash());
    splash.ShowSplash();  // the tests run with no X display
    EXPECT_EQ(splash.window, 0u);
    EXPECT_FALSE(splash.CloseSplash());
}

// The first start waits out the splash's whole time from when it was shown;
// once seen, the splash goes as soon as loading is done.
TEST(SplashTime, FullOnlyOnTheFirstStart)
{
    using Clock = std::chrono::steady_clock;
    const auto fullTime = std::chrono::milliseconds(kSplashMilliseconds);

    splashSeen = false;
    // Shown 50 ms short of the full time, so this first call must still wait about 50 ms. The
    // second call comes after splashSeen is set and must return early.
    const Clock::time_point shownLongAgo = Clock::now() - fullTime + std::chrono::milliseconds(50);
    KeepSplashUp(shownLongAgo);
    EXPECT_GE(Clock::now(), shownLongAgo + fullTime);
    EXPECT_TRUE(splashSeen);

    const Clock::time_point shownNow = Clock::now();
    KeepSplashUp(shownNow);
    EXPECT_LT(Clock::now(), shownNow + fullTime);
    EXPECT_TRUE(splashSeen);
    // Puts splashSeen back so later tests start from an unseen splash.
    splashSeen = false;
}
