// The hall of fame screen's layout, read off the screen with a font whose
// glyphs are solid blocks: a centred title, names that start in one column
// and scores that end in one.
#include "flowfixture.h"

#include <cstring>
#include <vector>

#include "present/hiscore.h"

namespace {

class HallScreen : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        std::memcpy(saved, scores, sizeof saved);
        // Black stages, so every lit pixel is text.
        RGBPicture black = MakeRGBPicture(640, 480);
        black.bytes.assign(black.bytes.size(), 0);
        for (int stage = 0; stage < 12; stage++)
            WritePNG(PictureFile(folder, 1001 + 100 * stage, ".png"), black);
        WriteSolidFont(folder, 251);
        InitFont();
    }

    void TearDown() override
    {
        std::memcpy(scores, saved, sizeof saved);
        Press(SDLK_SPACE, false);
        FlowTest::TearDown();
    }

    // The screen at its brightest, as the hall of fame shows it.
    static std::vector<Uint16> Shown()
    {
        static std::vector<Uint16> brightest;
        static int mostWhite;
        brightest.assign(640 * 480, 0);
        mostWhite = -1;
        millisecondSource = [] {
            fakeMilliseconds += 17;
            int white = 0;
            for (int y = 0; y < 480; y++)
                for (int x = 0; x < 640; x++)
                    white += WordAt(frontSurface, x, y) == 0xFFFF;
            if (white > mostWhite) {
                mostWhite = white;
                for (int y = 0; y < 480; y++)
                    for (int x = 0; x < 640; x++)
                        brightest[y * 640 + x] = WordAt(frontSurface, x, y);
            }
            return fakeMilliseconds;
        };
        // A key held from the start leaves as soon as the screen is up.
        Press(SDLK_SPACE);
        ShowHiscore();
        StopClock();
        return brightest;
    }

    HighScore saved[kHallOfFameSize];
};

TEST_F(HallScreen, TitleIsCentredAndEveryNameStartsInOneColumn)
{
    for (HighScore& entry : scores)
        std::strcpy(entry.name, "W");
    const std::vector<Uint16> screen = Shown();
    auto lit = [&](int x, int y) { return screen[y * 640 + x] != 0; };

    int left = 640, right = -1;
    for (int y = 20; y < 20 + kFixtureFontHeight; y++)
        for (int x = 0; x < 640; x++)
            if (lit(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "no title";
    EXPECT_NEAR((left + right + 1) / 2.0, 320, 1.5) << left << " to " << right;

    // Each row: the rank, a gap for the space, then the name and its dots.
    std::vector<int> nameStarts;
    for (int rank = 0; rank < kHallOfFameSize; rank++) {
        const int y = 75 + 38 * rank + kFixtureFontHeight / 2;
        int x = 0;
        while (x < 640 && !lit(x, y))
            x++;
        while (x < 640 && lit(x, y))
            x++;
        while (x < 640 && !lit(x, y))
            x++;
        nameStarts.push_back(x);
    }
    EXPECT_EQ(nameStarts, std::vector<int>(kHallOfFameSize, nameStarts.front()));
}

// Scores of every length end at one column, so their digits line up.
TEST_F(HallScreen, ScoresOfEveryLengthEndInOneColumn)
{
    const int points[kHallOfFameSize] = {12345678, 1234567, 123456, 12345, 1234, 123, 12, 1, 90000, 5};
    for (int rank = 0; rank < kHallOfFameSize; rank++) {
        std::strcpy(scores[rank].name, "W");
        scores[rank].score = points[rank];
    }
    const std::vector<Uint16> screen = Shown();
    std::vector<int> ends;
    for (int rank = 0; rank < kHallOfFameSize; rank++) {
        const int y = 75 + 38 * rank + kFixtureFontHeight / 2;
        int x = 639;
        while (x > 0 && screen[y * 640 + x] == 0)
            x--;
        ends.push_back(x);
    }
    EXPECT_EQ(ends, std::vector<int>(kHallOfFameSize, ends.front()));
}

}  // namespace
