/*
 * Loads fonts from picture strips whose bottom row of black and white runs marks where each glyph
 * sits. The tests check the glyph positions, widths and ink the loader derives from strips written
 * into the test folder. A helper builds marker rows from run lengths. Other tests load every font
 * from kFirstFont on out of the startup pictures that WriteStartupPictures writes, then measure
 * and wrap text with them. A bad strip, a missing picture and an out-of-range font number must
 * each end the process with code 1 and a message naming the cause.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "pictures.h"
#include "render/font.h"

namespace {

// Writes strips into the temporary resource folder that ResourceFolderTest provides.
class Fonts : public ResourceFolderTest {
protected:
    // A strip of the given height whose bottom row is made of runs:
    // alternately white and black, starting with white.
    void WriteMarkerStrip(int picture, std::initializer_list<int> runs, int height = 3)
    {
        // The strip is exactly as wide as the runs together, so {4, 2, 10, 2, 7, 1} gives 26
        // columns.
        int width = 0;
        for (int run : runs)
            width += run;
        GreyPicture strip = MakeGreyPicture(width, height);
        int x = 0;
        bool black = false;
        for (int run : runs) {
            for (int i = 0; i < run; i++, x++)
                strip.Set(x, height - 1, black ? 0 : 255);
            black = !black;
        }
        // Some ink above the marker row, so the glyph bytes can be checked.
        for (int column = 0; column < width; column++)
            strip.Set(column, 0, static_cast<uint8_t>(column * 9));
        // Saved under the given picture number, where LoadFont looks for it.
        WritePNG(PictureFile(folder, picture, ".png"), strip);
    }
};

// Gives a character list in the unsigned form that LoadFont and the font tables take.
const unsigned char* Characters(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

}  // namespace

TEST_F(Fonts, MarkerRowGivesEachGlyphItsPlaceAndWidth)
{
    // The runs lay out white 0–3, black 4–5, white 6–15, black 16–17, white 18–24 and black 25,
    // which is room for two glyphs.
    WriteMarkerStrip(256, {4, 2, 10, 2, 7, 1});
    DuroveziFont font;
    EXPECT_EQ(LoadFont(&font, 256, Characters("AB")), &font);
    EXPECT_EQ(font.across['A'], 8);
    EXPECT_EQ(font.width['A'], 6);
    EXPECT_EQ(font.across['B'], 20);
    EXPECT_EQ(font.width['B'], 3);
    // A character left out of the list gets zero for both its width and its place.
    EXPECT_EQ(font.width['C'], 0);
    EXPECT_EQ(font.across['C'], 0);
    ASSERT_EQ(font.surface->format->BitsPerPixel, 8);
    EXPECT_EQ(font.surface->w, 26);
    EXPECT_EQ(font.surface->h, 3);
    // Ink is darkness: a grey of 9 x column reads back as 255 minus it.
    const Uint8* top = static_cast<const Uint8*>(font.surface->pixels);
    // Column 8 was written with ink 8 × 9 = 72, so it must read back as 183, while column 0 had
    // none and reads 255.
    EXPECT_EQ(top[8], 255 - 72);
    EXPECT_EQ(top[0], 255);
}

TEST_F(Fonts, LastCellRunsToTheEndOfTheRow)
{
    // White 0–1, black 2, white 3–7, black 8–10 and white 11–16: after the last marker there is no
    // closing black run, so the cell ends at the row's end.
    WriteMarkerStrip(256, {2, 1, 5, 3, 6});
    DuroveziFont font;
    LoadFont(&font, 256, Characters("xy"));
    EXPECT_EQ(font.across['x'], 4);
    EXPECT_EQ(font.width['x'], 3);
    EXPECT_EQ(font.across['y'], 12);
    EXPECT_EQ(font.width['y'], 4);
}

TEST_F(Fonts, TooFewMarkersIsFatal)
{
    // The same two-glyph strip is asked for three characters.
    WriteMarkerStrip(256, {4, 2, 10, 2, 7, 1});
    DuroveziFont font;
    EXPECT_EXIT(LoadFont(&font, 256, Characters("ABC")), ::testing::ExitedWithCode(1),
                "LoadFont: files are missing or corrupt \\(PICT_256\\)");
}

TEST_F(Fonts, MissingPictureIsFatal)
{
    DuroveziFont font;
    // Picture 257 was never written into the folder.
    EXPECT_EXIT(LoadFont(&font, 257, Characters("*")), ::testing::ExitedWithCode(1),
                "LoadFont: files are missing or corrupt \\(PICT_257\\)");
}

TEST_F(Fonts, AllTenLoadFromTheirStripsAndMeasureText)
{
    WriteStartupPictures(folder, false);
    InitFont();
    for (int number = kFirstFont; number < kFirstFont + kFontCount; number++) {
        DuroveziFont* font = GetFont(number);
        const unsigned char* list = kFontCharacters[number - kFirstFont];
        // The fixture lays each glyph in a cell of 2 + its width + the margin, starting at the
        // margin; the glyph begins 2 + half the margin into its cell.
        int cell = kFixtureFontMargin;
        for (const unsigned char* c = list; *c != 0; c++) {
            EXPECT_EQ(font->width[*c], FixtureGlyphWidth(*c)) << "font " << number << " code " << int(*c);
            EXPECT_EQ(font->across[*c], cell + 2 + kFixtureFontMargin / 2) << "font " << number << " code " << int(*c);
            cell += 2 + FixtureGlyphWidth(*c) + kFixtureFontMargin;
        }
        EXPECT_EQ(font->surface->h, kFixtureFontHeight);
    }
    // Each number must give its own font.
    EXPECT_NE(GetFont(250), GetFont(251));

    DuroveziFont* small = GetFont(250);
    EXPECT_EQ(GetTextWidth(small, ""), 0);
    // Text width is the sum of the glyph widths, with no spacing added between them.
    EXPECT_EQ(GetTextWidth(small, "Ab"), FixtureGlyphWidth('A') + FixtureGlyphWidth('b'));
    // The marker glyph 0xA3 is a code above 127 and measures like any other.
    EXPECT_EQ(GetTextWidth(small, "\xA3 x"),
              FixtureGlyphWidth(0xA3) + FixtureGlyphWidth(' ') + FixtureGlyphWidth('x'));
    // Font 252 has digits only: letters measure nothing.
    EXPECT_EQ(GetTextWidth(GetFont(252), "a1b2"), FixtureGlyphWidth('1') + FixtureGlyphWidth('2'));
}

TEST(FontNumbers, OutsideTheTenIsFatal)
{
    // Numbers either side of the range are fatal.
    EXPECT_EXIT(GetFont(249), ::testing::ExitedWithCode(1), "GetFont: fontID");
    EXPECT_EXIT(GetFont(260), ::testing::ExitedWithCode(1), "GetFont: fontID");
}

namespace {

TEST_F(Fonts, LongTextWrapsAtSpacesWithinTheWidth)
{
    WriteStartupPictures(folder, false);
    InitFont();
    DuroveziFont* font = GetFont(250);
    // Line widths are measured with the font itself, so every case stays valid whatever the glyph
    // widths are.
    const auto width = [font](const char* text) { return GetTextWidth(font, text); };
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"turned away: two versions", width("turned away: two versions"), {"turned away: two versions"}},
        {"turned away: two versions", width("turned away: two versions") - 1, {"turned away: two", "versions"}},
        {"ab ab ab ab ab", width("ab ab"), {"ab ab", "ab ab", "ab"}},
        // A word wider than the line keeps one to itself, whole.
        {"a Sugarquake b", width("Sugar"), {"a", "Sugarquake", "b"}},
        {"two  spaces ", width("two spaces"), {"two spaces"}},
        {"", 100, {""}},
    };
    // A run of spaces and a trailing space add nothing to the lines, and empty text still gives
    // one empty line.
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(font, c.text, c.width), c.lines) << '"' << c.text << "\" in " << c.width;
}

} // namespace
