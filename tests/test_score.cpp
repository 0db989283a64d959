// The score window: its count-up and its glyphs.
#include "boardfixture.h"

namespace {

class Score : public BoardTest {
protected:
    // Glyph i of the strip is a solid word i + 1, drawn wherever its mask is set.
    static void PaintGlyphs()
    {
        for (int y = 0; y < numberSurface->h; y++) {
            for (int x = 0; x < numberSurface->w; x++)
                SetWordAt(numberSurface, x, y, static_cast<Uint16>(x / 16 + 1));
        }
        std::memset(numberMaskSurface->pixels, 0xFF, static_cast<size_t>(numberMaskSurface->pitch) * numberMaskSurface->h);
    }

    static int GlyphIndex(char c) { return static_cast<int>(std::strchr(characterList, c) - characterList); }
};

TEST_F(Score, CountsUpInStepsThatShrinkWithTheGap)
{
    struct Case {
        int gain;
        int ticks;
        int firstStep;
    };
    const Case cases[] = {{1001, 35, 175}, {10000, 58, 1525}, {40, 2, 25}, {5001, 1 + 15 + 35, 1525}};
    for (const Case& c : cases) {
        ResetBoards();
        score[0] = c.gain;
        Run(1);
        EXPECT_EQ(displayedScore[0], c.firstStep) << c.gain;
        int ticks = 1;
        while (displayedScore[0] < score[0] && ticks < 1000) {
            Run(1);
            ticks++;
        }
        EXPECT_EQ(ticks, c.ticks) << c.gain;
        EXPECT_EQ(displayedScore[0], c.gain);
    }
}

// The count goes by the match's ticks: passes while the clock runs on and no
// tick is stepped (a dialog, a lost focus) move nothing.
TEST_F(Score, CountsOnlyAsTheMatchTicks)
{
    score[1] = 500;
    Run(1);
    EXPECT_EQ(displayedScore[1], 25);
    for (int pass = 0; pass < 30; pass++) {
        fakeMilliseconds += 17;
        HandlePlayers();
    }
    EXPECT_EQ(displayedScore[1], 25);
    Run(1);
    EXPECT_EQ(displayedScore[1], 50);
}

TEST_F(Score, NumberIsRightAlignedBehindTheLabel)
{
    PaintGlyphs();
    displayedScore[0] = 1203;
    ShowScore(0);
    EXPECT_EQ(WordAt(scoreSurface, 2, 10), GlyphIndex('!') + 1);
    EXPECT_EQ(WordAt(scoreSurface, 18, 10), GlyphIndex('"') + 1);
    EXPECT_EQ(WordAt(scoreSurface, 141, 31), GlyphIndex('3') + 1);
    EXPECT_EQ(WordAt(scoreSurface, 142, 31), 0x7FFF);
    EXPECT_EQ(WordAt(scoreSurface, 109, 0), GlyphIndex('0') + 1);
    EXPECT_EQ(WordAt(scoreSurface, 92, 0), GlyphIndex('2') + 1);
    EXPECT_EQ(WordAt(scoreSurface, 75, 0), GlyphIndex('1') + 1);
    // The one-pixel gaps between digits show the board behind.
    EXPECT_EQ(WordAt(scoreSurface, 125, 5), 0x7FFF);
}

TEST_F(Score, CharactersMissingFromTheStripDrawNothing)
{
    PaintGlyphs();
    SDLU_AcquireSurface(scoreSurface);
    const MRect cell = {0, 40, 32, 56};
    DrawCharacter('-', &cell);
    DrawCharacter('a', &cell);
    EXPECT_EQ(WordAt(scoreSurface, 45, 10), 0x7FFF);
    DrawCharacter('$', &cell);
    EXPECT_EQ(WordAt(scoreSurface, 45, 10), GlyphIndex('$') + 1);
    SDLU_ReleaseSurface(scoreSurface);
}

TEST_F(Score, BoardWithoutAPlayerShowsNoScore)
{
    PaintGlyphs();
    control[1] = kNobodyControl;
    displayedScore[1] = 7;
    ShowScore(1);
    EXPECT_EQ(WordAt(scoreSurface, 130, 10), 0x7FFF);
}

}  // namespace
