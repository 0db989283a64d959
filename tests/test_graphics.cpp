/*
 * Checks the candy drawing routines pixel by pixel against expectations the tests recompute from
 * the loaded sheet, masks and board pictures, once with small fixture pictures and once with the
 * generator's artwork. Cell tests draw onto a 72 by 72 target made current with
 * SDLU_AcquireSurface. Falling-pair tests build the expected sprite surface from clean-up blits,
 * then shadows, then candies. Fades, opening screens and the title run on a fake clock that moves
 * with every reading and scripts the mouse button, the space key and the quit flag. The loaded
 * surfaces and the resource path are globals, so Cells loads each artwork kind once and frees what
 * was loaded before switching.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "flow/run.h"
#include "headless.h"
#include "pictures.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/tweak.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/players.h"
#include "shell/main.h"
#include "shell/opening.h"

namespace {

// Channels of a 15-bit word: five bits each of red, green and blue from the top down, with the top
// bit unused; Pixel15 packs them back, so 31, 0, 0 gives 0x7C00.
int Red(Uint16 p) { return (p >> 10) & 31; }
int Green(Uint16 p) { return (p >> 5) & 31; }
int Blue(Uint16 p) { return p & 31; }
Uint16 Pixel15(int r, int g, int b) { return static_cast<Uint16>((r << 10) | (g << 5) | b); }

// Reads a one-bit-per-pixel mask, most significant bit first in each byte: x 9 is bit 0x40 of byte
// 1 in its row.
bool MaskBit(const SDL_Surface* mask, int x, int y)
{
    return (static_cast<const Uint8*>(mask->pixels)[y * mask->pitch + x / 8] & (0x80 >> (x % 8))) != 0;
}

// A new 16-bit surface of the same size holding a blit of the given one, used as the before
// picture or the expectation; the caller frees it.
SDL_Surface* Copy(SDL_Surface* surface)
{
    SDL_Rect rect = {0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
    SDL_Surface* copy = SDLU_InitSurface(&rect, 16);
    SDL_BlitSurface(surface, nullptr, copy, nullptr);
    return copy;
}

// Neighbouring pixels get different values, so a pixel copied from the wrong place shows; masking
// with 0x7FFF keeps each word to 15 bits, and the seed shifts the pattern, so pixel (1, 0) is 131
// at seed 0.
void FillDistinct(SDL_Surface* surface, int seed)
{
    for (int y = 0; y < surface->h; y++)
        for (int x = 0; x < surface->w; x++)
            SetWordAt(surface, x, y, static_cast<Uint16>((x * 131 + y * 977 + seed * 7919) & 0x7FFF));
}

// A drawing target of distinct pixels, current for the drawing under test.
SDL_Surface* AcquiredTarget(int width, int height, int seed)
{
    SDL_Rect rect = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_Surface* target = SDLU_InitSurface(&rect, 16);
    FillDistinct(target, seed);
    // Left acquired so that the drawing calls under test write to it; ReleaseTarget releases it
    // before freeing it.
    SDLU_AcquireSurface(target);
    return target;
}

void ReleaseTarget(SDL_Surface* target)
{
    SDLU_ReleaseSurface(target);
    SDL_FreeSurface(target);
}

// The first pixel where two surfaces differ, as "x,y", or "" when they agree.
std::string FirstDifference(const SDL_Surface* a, const SDL_Surface* b)
{
    // Walks the size of a in reading order, so b must be at least as large.
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (WordAt(a, x, y) != WordAt(b, x, y))
                return std::to_string(x) + "," + std::to_string(y);
    return "";
}

// Builds an MRect in its top, left, bottom, right order, narrowed to 16 bits: Rect(30, 17, 54, 41)
// is the 24-pixel cell with its corner at x 17, y 30.
MRect Rect(int top, int left, int bottom, int right)
{
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
            static_cast<int16_t>(right)};
}

// Where the candy sheet, its masks and the boards come from: small patterned
// pictures written by the tests (every blend case guaranteed to occur), or
// the generator's own artwork, which the build writes beside the executable.
enum class Artwork { kFixture, kGenerated };

// Each cell-drawing test runs with both artwork kinds. The sheet, masks and boards are globals
// shared by every test, and fixtureFolder and loaded record what they hold between tests.
class Cells : public ::testing::TestWithParam<Artwork> {
protected:
    static void TearDownTestSuite()
    {
        // Removing the folder and forgetting the loaded kind makes a later suite write and load
        // fresh pictures rather than read from a deleted folder.
        if (!fixtureFolder.empty())
            RemoveFolder(fixtureFolder);
        fixtureFolder.clear();
        loaded = -1;
    }
    void SetUp() override
    {
        Load(GetParam());
        InitBlitter();
        // 72 by 72 is three cells of 24 each way, so a cell can have neighbours on every side.
        dest = AcquiredTarget(72, 72, 1);
    }
    void TearDown() override { ReleaseTarget(dest); }

    // Loading takes a while, so each kind is loaded once for its run of tests.
    static void Load(Artwork which)
    {
        // Only a change of kind reloads; consecutive tests with the same parameter keep what is
        // loaded.
        if (loaded == static_cast<int>(which))
            return;
        // The surfaces of the kind loaded before are freed before the loaders replace them.
        for (SDL_Surface* old : {boardSurface[0], boardSurface[1], blobSurface, maskSurface, charMaskSurface,
                                 blastSurface, blastMaskSurface, playerSurface[0], playerSurface[1],
                                 playerSpriteSurface[0], playerSpriteSurface[1]})
            SDL_FreeSurface(old);
        if (which == Artwork::kFixture) {
            // The fixture pictures are written once per suite and reused when the kind switches
            // back to them.
            if (fixtureFolder.empty()) {
                fixtureFolder = MakeTemporaryFolder();
                WriteStartupPictures(fixtureFolder, true);
            }
            // The resource path ends with a slash, and file names follow it directly.
            std::snprintf(sugarquakeResources, kPathSize, "%s/", fixtureFolder.c_str());
        } else {
            std::snprintf(sugarquakeResources, kPathSize, "Sugarquake-Data/");
        }
        GetBlobGraphics();
        InitPlayerWorlds();
        InitTweak();
        // Recorded only after every loader has returned.
        loaded = static_cast<int>(which);
    }

    // In the candy sheet, the cell of colour c and shape s starts at x 24 × s, y 24 × (c − 1).
    static Uint16 Sheet(int x, int y) { return WordAt(blobSurface, x, y); }

    // Path of the written fixture pictures, empty until they are first needed.
    static std::string fixtureFolder;
    // The Artwork value now loaded, as an int, or -1 when none is.
    static int loaded;
    SDL_Surface* dest = nullptr;
};

std::string Cells::fixtureFolder;
int Cells::loaded = -1;

// Names the instantiations Fixture and Generated in the test list.
std::string SheetName(const ::testing::TestParamInfo<Artwork>& info)
{
    return info.param == Artwork::kFixture ? "Fixture" : "Generated";
}

// A garbage candy at (left, top) of a surface that held `before`: the sheet's
// image mixed with the board by the sheet's per-channel alpha. Counts the
// pixels that kept the board, took the image, and mixed the two.
void ExpectGarbage(SDL_Surface* expected, const SDL_Surface* before, int left, int top, int counts[3])
{
    for (int cy = 0; cy < 24; cy++) {
        for (int cx = 0; cx < 24; cx++) {
            const Uint16 board = WordAt(before, left + cx, top + cy);
            // The garbage image sits in sheet row 9 and its alpha in row 10, both read at the same
            // offset within the cell.
            const Uint16 image = WordAt(blobSurface, cx, 9 * 24 + cy), alpha = WordAt(blobSurface, cx, 10 * 24 + cy);
            Uint16 p;
            // An alpha of 0x7FFF, which is 31 in every channel, keeps the board; an alpha of 0
            // takes the image.
            if (alpha == 0x7FFF) {
                p = board;
                counts[0]++;
            } else if (alpha == 0) {
                p = image;
                counts[1]++;
            } else {
                // Any other alpha mixes each channel as board × a + image × (31 − a), shifted down
                // by 5: board red 31, image red 0 and alpha red 16 give 496 >> 5 = 15.
                p = Pixel15((Red(board) * Red(alpha) + Red(image) * (31 - Red(alpha))) >> 5,
                            (Green(board) * Green(alpha) + Green(image) * (31 - Green(alpha))) >> 5,
                            (Blue(board) * Blue(alpha) + Blue(image) * (31 - Blue(alpha))) >> 5);
                counts[2]++;
            }
            SetWordAt(expected, left + cx, top + cy, p);
        }
    }
}

// A settled candy at board cell (left, top): background, the candy through
// its mask, and the scorch overlay through the second mask. Returns how many
// pixels the overlay changed.
int ExpectSettledCandy(SDL_Surface* expected, int player, int left, int top, int colour, int shape, int charred)
{
    // Only the low byte of charred counts, so -9 reads as 0xF7: the low nibble 7 picks the scorch
    // column and twice the high nibble, 30, is the weight. A low nibble of 0 sets the weight to
    // -1, which turns the overlay off.
    const int scorch = charred & 0xFF, column = scorch & 15, weight = column != 0 ? 2 * (scorch >> 4) : -1;
    int overlaid = 0;
    for (int cy = 0; cy < 24; cy++) {
        for (int cx = 0; cx < 24; cx++) {
            // The candy comes from sheet column shape and row colour − 1; the background comes
            // from the player's board picture one cell higher, because that picture begins at
            // board row 1.
            const int sx = shape * 24 + cx, sy = (colour - 1) * 24 + cy;
            Uint16 p = WordAt(boardSurface[player], left + cx, top - 24 + cy);
            if (MaskBit(maskSurface, sx, sy))
                p = WordAt(blobSurface, sx, sy);
            if (weight >= 0 && MaskBit(charMaskSurface, sx, sy)) {
                // The scorch picture lies in sheet row 7 and its alpha in row 8, in the column
                // picked by the low nibble.
                const Uint16 over = WordAt(blobSurface, column * 24 + cx, 7 * 24 + cy);
                const Uint16 a = WordAt(blobSurface, column * 24 + cx, 8 * 24 + cy);
                // Each alpha channel is scaled by weight / 32, so red 31 at weight 30 gives 930 >>
                // 5 = 29; a pixel whose scaled alpha is zero in every channel keeps the candy and
                // is not counted.
                const int ar = Red(a) * weight >> 5, ag = Green(a) * weight >> 5, ab = Blue(a) * weight >> 5;
                if (ar || ag || ab) {
                    p = Pixel15((Red(over) * ar + Red(p) * (31 - ar)) >> 5,
                                (Green(over) * ag + Green(p) * (31 - ag)) >> 5,
                                (Blue(over) * ab + Blue(p) * (31 - ab)) >> 5);
                    overlaid++;
                }
            }
            SetWordAt(expected, left + cx, top + cy, p);
        }
    }
    return overlaid;
}

}  // namespace

TEST_P(Cells, SpriteCopiesTheSheetCellThroughItsMask)
{
    SDL_Surface* before = Copy(dest);
    // Colour 2, shape 3 at x 17, y 30: the rectangle straddles the target's cells, so an error in
    // the destination offset shows.
    const MRect rect = Rect(30, 17, 54, 41);
    SurfaceDrawSprite(&rect, 2, 3);  // sheet cell x 72, y 24
    int drawn = 0;
    for (int y = 0; y < 72; y++) {
        for (int x = 0; x < 72; x++) {
            const int cx = x - 17, cy = y - 30;
            // Inside the 24-pixel cell and set in the mask, the sheet pixel is expected;
            // everywhere else the target keeps its earlier pixel.
            const bool inside = cx >= 0 && cx < 24 && cy >= 0 && cy < 24 && MaskBit(maskSurface, 72 + cx, 24 + cy);
            drawn += inside;
            ASSERT_EQ(WordAt(dest, x, y), inside ? Sheet(72 + cx, 24 + cy) : WordAt(before, x, y)) << x << "," << y;
        }
    }
    // Guards against a mask so sparse that the comparison would prove little.
    EXPECT_GT(drawn, 100);

    const MRect other = Rect(0, 0, 24, 24);
    // Colour 0 draws nothing, checked at the cell's centre.
    SurfaceDrawSprite(&other, 0, 3);
    EXPECT_EQ(WordAt(dest, 12, 12), WordAt(before, 12, 12));
    SDL_FreeSurface(before);
}

TEST_P(Cells, ShadowCompoundsFourFaintPassesAroundTheOutline)
{
    for (int left : {24, 0}) {  // the second lies against the surface's edge
        FillDistinct(dest, left);
        SDL_Surface* expected = Copy(dest);
        const MRect rect = Rect(24, left, 48, left + 24);
        // Each pass is shifted 2 pixels up, left, down and right in turn and darkens what lies
        // under the mask by 29/32, so overlapping passes compound: red 31 becomes 28 after one
        // pass and 25 after two.
        const int shifts[4][2] = {{0, -2}, {-2, 0}, {0, 2}, {2, 0}};
        for (const auto& shift : shifts) {
            for (int cy = 0; cy < 24; cy++) {
                for (int cx = 0; cx < 24; cx++) {
                    const int x = left + cx + shift[0], y = 24 + cy + shift[1];
                    // The mask of colour 4, shape 5 is at sheet x 120, y 72; shifted pixels that
                    // land off the 72 by 72 surface are skipped, which the run against the left
                    // edge exercises.
                    if (!MaskBit(maskSurface, 5 * 24 + cx, 3 * 24 + cy) || x < 0 || y < 0 || x >= 72 || y >= 72)
                        continue;
                    const Uint16 p = WordAt(expected, x, y);
                    SetWordAt(expected, x, y, Pixel15(Red(p) * 29 >> 5, Green(p) * 29 >> 5, Blue(p) * 29 >> 5));
                }
            }
        }
        SurfaceDrawShadow(&rect, 4, 5);
        EXPECT_EQ(FirstDifference(dest, expected), "") << "left " << left;
        SDL_FreeSurface(expected);
    }
}

TEST_P(Cells, ColourTintGoesThroughTheSecondMask)
{
    SDL_Surface* before = Copy(dest);
    const MRect rect = Rect(0, 0, 24, 24);
    // Colour 6, shape 2 with red 31 and a last argument of 32 must turn every pixel under the
    // second mask (sheet x 48, y 120) into pure red 0x7C00 and leave the rest untouched.
    SurfaceDrawColor(&rect, 6, 2, 31, 0, 0, 32);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++)
            ASSERT_EQ(WordAt(dest, x, y), MaskBit(charMaskSurface, 48 + x, 120 + y) ? 0x7C00 : WordAt(before, x, y))
                << x << "," << y;
    SDL_FreeSurface(before);
}

TEST_P(Cells, GarbageCandyShowsTheBoardThroughItsAlpha)
{
    SDL_Surface* expected = Copy(dest);
    int counts[3] = {0, 0, 0};
    // Computed from dest before drawing, so the expectation mixes with the board as it was.
    ExpectGarbage(expected, dest, 24, 24, counts);
    const MRect rect = Rect(24, 24, 48, 48);
    SurfaceDrawAlpha(&rect, kGray, kGray + 1, 0);
    EXPECT_EQ(FirstDifference(dest, expected), "");
    EXPECT_GT(counts[0] + counts[2], 0);  // the board shows through somewhere
    // Only the fixture pictures are made to contain all three kinds of alpha; the generated
    // garbage candy need only let the board through somewhere.
    if (GetParam() == Artwork::kFixture) {
        EXPECT_GT(counts[0], 0);  // kept the board
        EXPECT_GT(counts[1], 0);  // took the image
        EXPECT_GT(counts[2], 0);  // mixed
    }
    SDL_FreeSurface(expected);
}

TEST_P(Cells, BoardBackgroundStartsAtRowOne)
{
    SDL_Surface* before = Copy(dest);
    const MRect rowZero = Rect(0, 0, 24, 24);
    // A rectangle in row 0, above where the board picture begins, must leave the target untouched.
    SurfaceDrawBoard(0, &rowZero);
    EXPECT_EQ(FirstDifference(dest, before), "");

    const MRect rowsZeroAndOne = Rect(0, 24, 48, 48);
    // Across rows 0 and 1, only the row 1 half is restored, from board picture y − 24.
    SurfaceDrawBoard(1, &rowsZeroAndOne);
    for (int y = 0; y < 72; y++) {
        for (int x = 0; x < 72; x++) {
            const bool restored = y >= 24 && y < 48 && x >= 24 && x < 48;
            ASSERT_EQ(WordAt(dest, x, y), restored ? WordAt(boardSurface[1], x, y - 24) : WordAt(before, x, y))
                << x << "," << y;
        }
    }
    SDL_FreeSurface(before);
}

TEST_P(Cells, SettledCandyWithScorchMarks)
{
    struct Case {
        int charred;
        bool overlay;
    };
    // 0x10 has no scorch picture; 0xF7 is picture 7 at weight 30, 0x37 at
    // weight 6; the grid stores 0xF7 as a negative byte.
    const Case cases[] = {{0x10, false}, {0xF7, true}, {0x37, true}, {static_cast<signed char>(0xF7), true}};
    const MRect rect = Rect(24, 24, 48, 48);
    for (const Case& c : cases) {
        // Each case gets a different seed, so a result left over from the previous case cannot
        // pass.
        FillDistinct(dest, c.charred);
        SDL_Surface* expected = Copy(dest);
        // Player 0, colour 3, shape 5, with the cell corner at x 24, y 24.
        const int overlaid = ExpectSettledCandy(expected, 0, 24, 24, 3, 5, c.charred);
        SurfaceDrawBlob(0, &rect, 3, 5, c.charred);
        EXPECT_EQ(FirstDifference(dest, expected), "") << "charred " << c.charred;
        // Confirms that each case did or did not exercise the overlay, so the pixel match proves
        // something.
        EXPECT_EQ(overlaid > 0, c.overlay) << "charred " << c.charred;
        SDL_FreeSurface(expected);
    }
}

TEST_P(Cells, EmptyCellIsOnlyTheBackground)
{
    const MRect rect = Rect(48, 0, 72, 24);
    // Colour 0 is an empty cell: even with a heavy scorch only the board shows, taken from board
    // picture y 24 for target row 48.
    SurfaceDrawBlob(1, &rect, 0, 5, 0xF7);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++)
            ASSERT_EQ(WordAt(dest, x, 48 + y), WordAt(boardSurface[1], x, 24 + y));
}

// ---------------------------------------------------------------------------
// The generator's own pictures, as the game loads them

namespace {

// Loads the generator's artwork once per suite; each test then draws on a fresh acquired target.
class GeneratedPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The build writes them beside the executable; tests run from there.
        std::snprintf(sugarquakeResources, kPathSize, "Sugarquake-Data/");
        InitBackdrop();
        GetBlobGraphics();
        InitFont();
    }
    void SetUp() override
    {
        // 144 by 312 holds six columns and thirteen rows of 24-pixel cells.
        dest = AcquiredTarget(144, 312, 11);
    }
    void TearDown() override { ReleaseTarget(dest); }

    SDL_Surface* dest = nullptr;
};

}  // namespace

TEST_F(GeneratedPictures, EveryFontHasAGlyphForEveryCharacterOfItsList)
{
    for (int number = kFirstFont; number < kFirstFont + kFontCount; number++) {
        DuroveziFont* font = GetFont(number);
        for (const unsigned char* c = kFontCharacters[number - kFirstFont]; *c != 0; c++) {
            // Every listed character needs a glyph of positive width that lies wholly inside its
            // strip.
            EXPECT_GT(font->width[*c], 0) << "font " << number << " code " << int(*c);
            EXPECT_LE(font->across[*c] + font->width[*c], font->surface->w) << "font " << number;
        }
    }
    // The backdrop must be the full 640 by 480 picture.
    EXPECT_EQ(backdropSurface->w, 640);
    EXPECT_EQ(backdropSurface->h, 480);
}

TEST_F(GeneratedPictures, EveryCandyJoinAndScorchDrawsFromTheSheet)
{
    // No scorch plus three scorch bytes with different columns and weights, taken by shape in
    // turn.
    const int scorches[] = {0, 0xF6, 0xFE, 0x3A};
    for (int colour = 1; colour <= 7; colour++) {
        for (int shape = 0; shape < 16; shape++) {
            const int charred = scorches[shape % 4];
            // Cells wander over columns 0–5 and rows 1–12, since row 0 lies above the board
            // picture; colour 1, shape 0 lands at column 0, row 2.
            const int column = shape % 6, row = 1 + (colour + shape) % 12;
            SDL_Surface* expected = Copy(dest);
            ExpectSettledCandy(expected, 1, column * 24, row * 24, colour, shape, charred);
            MRect rect;
            // The rectangle comes from CalcBlobRect, so the expectation's placement at column ×
            // 24, row × 24 also checks that mapping.
            CalcBlobRect(column, row, &rect);
            SurfaceDrawBlob(1, &rect, colour, shape, charred);
            // ASSERT stops at the first mismatch rather than report every later cell.
            ASSERT_EQ(FirstDifference(dest, expected), "") << "colour " << colour << " shape " << shape;
            SDL_FreeSurface(expected);
        }
    }
}

// ---------------------------------------------------------------------------
// The falling pair

namespace {

// Builds on Cells, so both artwork kinds run, and sets up player 0's pair: colours 2 and 5 at
// column 2, row 5, facing right, not halfway, no grenade, a shadow depth of 6 and no tweaks.
class FallingPair : public Cells {
protected:
    void SetUp() override
    {
        Cells::SetUp();
        // Distinct patterns on the settled board and on the sprite surface make any pixel taken
        // from the wrong one show.
        FillDistinct(playerSurface[0], 7);
        FillDistinct(playerSpriteSurface[0], 8);  // stale sprites from an earlier frame
        colorA[0] = 2;
        colorB[0] = 5;
        blobX[0] = 2;
        blobY[0] = 5;
        blobR[0] = 0;
        halfway[0] = 0;
        grenade[0] = 0;
        shadowDepth[0] = 6;
        xTweak[0] = yTweak[0] = rTweak[0] = 0;
    }

    // The sprite surface as it must look: the grown areas cleaned from the
    // settled board, then both shadows, then both candies.
    SDL_Surface* Expected(const MRect& first, const MRect& second, int firstColour, int secondColour,
                          int firstShape, int secondShape)
    {
        SDL_Surface* expected = Copy(playerSpriteSurface[0]);
        for (const MRect* candy : {&first, &second}) {
            // Each area starts 2 pixels above and left of its candy and spans 34 pixels: the
            // 24-pixel cell, the 6-pixel shadow offset and the shadow's 2-pixel spread on each
            // side.
            SDL_Rect area = {static_cast<Sint16>(candy->left - 2), static_cast<Sint16>(candy->top - 2), 34, 34};
            // SDL writes the clipped rectangle back into its destination argument, so a copy is
            // passed.
            SDL_Rect to = area;
            SDL_BlitSurface(playerSurface[0], &area, expected, &to);
        }
        // The expectation is drawn on the acquired copy with the same sprite and shadow calls
        // already checked cell by cell above.
        SDLU_AcquireSurface(expected);
        // Shadows go first so that the candies cover them.
        MRect shadow = first;
        OffsetMRect(&shadow, shadowDepth[0], shadowDepth[0]);
        SurfaceDrawShadow(&shadow, firstColour, firstShape);
        shadow = second;
        OffsetMRect(&shadow, shadowDepth[0], shadowDepth[0]);
        SurfaceDrawShadow(&shadow, secondColour, secondShape);
        SurfaceDrawSprite(&first, firstColour, firstShape);
        SurfaceDrawSprite(&second, secondColour, secondShape);
        SDLU_ReleaseSurface(expected);
        return expected;
    }
};

}  // namespace

TEST_P(FallingPair, FramesFollowTheAnimationTablesAndTheirMarkers)
{
    struct Case {
        const char* name;
        int style, animBefore, grenadePair;
        int firstShape, secondShape, animAfter;
    };
    // Each row gives the drawing style, the frame counter before drawing, whether the pair is a
    // grenade, the shapes expected for the two candies and the frame the rules settle on next.
    const Case cases[] = {
        {"style 0 plain", 0, 3, 0, 0, 0, 3},
        {"style 0 highlighted", 0, 12, 0, 27, 0, 12},
        {"style 0 wraps at 24", 0, 24, 0, 0, 0, 0},
        {"style 1 squash", 0 + 1, 3, 0, 18, 18, 3},
        {"style 1 holds at 9", 1, 9, 0, 0, 0, 8},
        {"style 2 chooser", 2, 5, 0, 25, 25, 5},
        {"style 2 wraps at 8", 2, 8, 0, 24, 24, 0},
        {"grenade falls in style 3", 0, 1, 1, 1, 1, 1},
        {"grenade wraps at 3", 0, 3, 1, 0, 0, 0},
        {"grenade jiggle is style 4", 1, 2, 1, 5, 5, 2},
        {"grenade never animates in the chooser", 2, 4, 1, 0, 0, 4},
    };
    for (const Case& c : cases) {
        FillDistinct(playerSpriteSurface[0], 8);
        grenade[0] = static_cast<signed char>(c.grenadePair);
        // A grenade pair uses the grenade's bottom and top colours.
        colorA[0] = c.grenadePair ? kGrenadeBottom : 2;
        colorB[0] = c.grenadePair ? kGrenadeTop : 5;
        anim[0] = static_cast<signed char>(c.animBefore);
        // Column 2, row 5 put the first candy at x 48, y 120; facing right puts the second at x
        // 72.
        const MRect first = Rect(120, 48, 144, 72), second = Rect(120, 72, 144, 96);
        SDL_Surface* expected = Expected(first, second, colorA[0], colorB[0], c.firstShape, c.secondShape);
        DrawSpriteBlobs(0, c.style);
        // The drawing settles the frame for itself; the rules keep the counter.
        EXPECT_EQ(anim[0], c.animBefore) << c.name;
        // A grenade pair's style is passed to SettledAnimationFrame raised by 3.
        EXPECT_EQ(SettledAnimationFrame(c.grenadePair ? c.style + 3 : c.style, c.animBefore), c.animAfter) << c.name;
        EXPECT_EQ(FirstDifference(playerSpriteSurface[0], expected), "") << c.name;
        SDL_FreeSurface(expected);
    }
    EXPECT_EQ(s_acquireHead, 0);  // only the fixture's own surface is still acquired
}

TEST_P(FallingPair, PositionHalfwayTweaksAndShadowDepth)
{
    struct Case {
        const char* name;
        int orientation, half, shadow, slide, slideDirection, swing;
        MRect first, second;
    };
    // Rectangles are top, left, bottom, right; facing down with halfway set puts the first candy
    // 12 pixels lower, at y 132.
    const Case cases[] = {
        {"right, shadow 6", 0, 0, 6, 0, 1, 0, Rect(120, 48, 144, 72), Rect(120, 72, 144, 96)},
        {"below, halfway", 1, 1, 6, 0, 1, 0, Rect(132, 48, 156, 72), Rect(156, 48, 180, 72)},
        {"above, shadow 0", 3, 0, 0, 0, 1, 0, Rect(120, 48, 144, 72), Rect(96, 48, 120, 72)},
        {"left, sliding right", 2, 0, 6, 5, 1, 0, Rect(120, 36, 144, 60), Rect(120, 12, 144, 36)},
        {"swinging to the right", 0, 0, 6, 0, 1, 3, Rect(120, 48, 144, 72), Rect(108, 69, 132, 93)},
    };
    for (const Case& c : cases) {
        FillDistinct(playerSpriteSurface[0], 8);
        // Frame 0 keeps both shapes at 0, so only the position varies between cases.
        anim[0] = 0;
        blobR[0] = static_cast<signed char>(c.orientation);
        halfway[0] = static_cast<signed char>(c.half);
        shadowDepth[0] = c.shadow;
        xTweak[0] = c.slide;
        xDirection[0] = c.slideDirection;
        rTweak[0] = c.swing;
        SDL_Surface* expected = Expected(c.first, c.second, 2, 5, 0, 0);
        DrawSpriteBlobs(0, 0);
        EXPECT_EQ(FirstDifference(playerSpriteSurface[0], expected), "") << c.name;
        SDL_FreeSurface(expected);
    }
}

TEST_P(FallingPair, EraseRestoresTheSettledBoardAndMarksTheCells)
{
    anim[0] = 0;
    blobY[0] = 0;
    blobR[0] = 3;  // the second candy stands above the board
    DrawSpriteBlobs(0, 0);
    InitBlitter();
    // The drawn frame; outside the areas the erase cleans, it must stay as it is.
    SDL_Surface* drawn = Copy(playerSpriteSurface[0]);
    EraseSpriteBlobs(0);
    for (int y = 0; y < 312; y++) {
        for (int x = 0; x < 144; x++) {
            // Column 2 gives x 46 to 79, the 34-pixel clean-up width; the first candy at row 0
            // cleans from y −2, clipped to the top, down to 31, and the second candy's area above
            // the board falls within those rows.
            const bool cleaned = x >= 46 && x < 80 && y < 32;
            ASSERT_EQ(WordAt(playerSpriteSurface[0], x, y),
                      cleaned ? WordAt(playerSurface[0], x, y) : WordAt(drawn, x, y))
                << x << "," << y;
        }
    }
    EXPECT_TRUE(refresh[0]);
    // The marked cells are those the cleaned pixels touch: columns 46 / 24 = 1 to 79 / 24 = 3 and
    // rows 0 to 31 / 24 = 1.
    for (int column = 0; column < kGridAcross; column++)
        for (int row = 0; row < kGridDown; row++)
            EXPECT_EQ(update[0][column][row], column >= 1 && column <= 3 && row <= 1) << column << "," << row;
    SDL_FreeSurface(drawn);
}

// Both suites run once on the fixture pictures and once on the generated ones.
INSTANTIATE_TEST_SUITE_P(Sheets, Cells, ::testing::Values(Artwork::kFixture, Artwork::kGenerated), SheetName);
INSTANTIATE_TEST_SUITE_P(Sheets, FallingPair, ::testing::Values(Artwork::kFixture, Artwork::kGenerated), SheetName);

// ---------------------------------------------------------------------------
// Fades

TEST(Fades, BandedFadeDarkensBandByBand)
{
    // The clock moves 20 ms on every reading, so the fade runs all its steps without waiting.
    UseFakeClock(0);
    millisecondSource = [] { return fakeMilliseconds += 20; };
    // The fade's last frame goes to frontSurface, a 5-6-5 screen, while source and work are
    // 15-bit.
    frontSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Rect whole = {0, 0, 640, 480};
    SDL_Surface* source = SDLU_InitSurface(&whole, 16);
    SDL_Surface* work = SDLU_InitSurface(&whole, 16);
    FillDistinct(source, 3);

    // A darkness of d keeps (32 − d) / 32 of each channel: red 31 at d 16 gives 15.
    const auto darkened = [&](int x, int y, int d) {
        const Uint16 p = WordAt(source, x, y);
        return Pixel15(Red(p) * (32 - d) >> 5, Green(p) * (32 - d) >> 5, Blue(p) * (32 - d) >> 5);
    };
    struct Case {
        int from, to;
        std::function<int(int band)> darkness;
    };
    // Each case fades from one darkness to another, and its function gives the darkness each band
    // of 15 rows must hold at the end.
    const Case cases[] = {
        {31, -32, [](int) { return 0; }},                           // fading in ends on the picture
        {-31, 32, [](int) { return 31; }},                          // fading out ends black
        {31, 0, [](int band) { return band == 0 ? 31 : 32 - band; }},  // the bottom band clears first
        {-31, 0, [](int band) { return band; }},                    // the bottom band darkens first
    };
    for (const Case& c : cases) {
        FadeScreen(source, work, c.from, c.to);
        for (int band = 0; band < 32; band++) {
            const int d = c.darkness(band);
            // Every seventh row and every thirteenth column are sampled in each of the 32 bands of
            // 15 rows, which together cover the 480 rows.
            for (int y = band * 15; y < band * 15 + 15; y += 7) {
                for (int x = 0; x < 640; x += 13) {
                    // 0 and 31 are the two ends: the picture untouched, and black.
                    const Uint16 expected = d == 0 ? WordAt(source, x, y) : d == 31 ? 0 : darkened(x, y, d);
                    ASSERT_EQ(WordAt(work, x, y), expected) << c.from << " to " << c.to << " at " << x << "," << y;
                }
            }
        }
    }
    // The last frame reached the screen.
    const Uint16 last = WordAt(work, 5, 470);
    // The 15-bit word widens to 5-6-5: red and green move up one bit and green's top bit fills the
    // new low bit, so a green of 31 becomes 63 and 0 stays 0.
    EXPECT_EQ(WordAt(frontSurface, 5, 470),
              static_cast<Uint16>((last & 0x1F) | ((last << 1) & 0xFFC0) | ((last >> 4) & 0x0020)));
    SDL_FreeSurface(work);
    SDL_FreeSurface(source);
    SDL_FreeSurface(frontSurface);
    // Cleared, with the real clock restored, so that later tests do not find this screen or this
    // clock.
    frontSurface = nullptr;
    UseRealClock();
}

// ---------------------------------------------------------------------------
// Opening screens

namespace {

// A clock that runs by itself, and a mouse button or key that a script holds
// between two tick counts. Every reading moves the clock, so the fades take
// about twice their real 25 ticks here; the bounds below allow for that.
struct InputScript {
    bool mouse = false;
    bool key = false;
    // Ticks at which the button or key goes down and comes up; it is held while pressAt ≤ tick <
    // releaseAt.
    uint32_t pressAt = 0, releaseAt = 0;
    uint32_t quitAt = 0xFFFFFFFF;  // when the window system asks the game to end
};

InputScript script;

// Each reading adds 17 ms and converts to 60 ticks a second, about one tick a reading. It then
// sets the mouse button and the space key for that tick, and raises finished once quitAt is
// reached.
uint32_t ScriptedClock()
{
    fakeMilliseconds += 17;
    const uint32_t tick = static_cast<uint32_t>(fakeMilliseconds * 0.06);
    const bool held = tick >= script.pressAt && tick < script.releaseAt;
    s_mouseButton = script.mouse && held ? 1 : 0;
    SDL_GetKeyState(nullptr)[SDLK_SPACE] = script.key && held ? 1 : 0;
    if (tick >= script.quitAt)
        finished = true;
    return fakeMilliseconds;
}

class Opening : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTemporaryFolder();
        // Pictures that a test writes into the temporary folder are found through the resource
        // path.
        std::snprintf(sugarquakeResources, kPathSize, "%s/", folder.c_str());
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        frontSurface = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
        ASSERT_NE(frontSurface, nullptr);
        // The clock starts at zero and the script is reset, so the ticks each test scripts count
        // from its start.
        fakeMilliseconds = 0;
        millisecondSource = ScriptedClock;
        script = InputScript();
    }
    void TearDown() override
    {
        // Every global the clock or the script touched is put back before SDL shuts down.
        UseRealClock();
        finished = false;
        SDL_GetKeyState(nullptr)[SDLK_SPACE] = 0;
        s_mouseButton = 0;
        SDL_FreeSurface(frontSurface);
        frontSurface = nullptr;
        SDL_Quit();
        RemoveFolder(folder);
    }

    // Runs a screen and returns how many ticks it stayed.
    static uint32_t Ticks(void (*screen)())
    {
        const uint32_t start = MTickCount();
        screen();
        return MTickCount() - start;
    }

    std::string folder;
};

}  // namespace

TEST_F(Opening, ClickEndsAScreenOnceReleased)
{
    RGBPicture picture = MakeRGBPicture(640, 480);
    // A blank 640 by 480 picture numbered 1313 is written for the story screen to show.
    WritePNG(PictureFile(folder, 1313, ".png"), picture);
    script.mouse = true;
    // Pressed at tick 200 and released at 260: the screen must end after the release and not at
    // the press.
    script.pressAt = 200;
    script.releaseAt = 260;
    const uint32_t ticks = Ticks(ShowStory);
    EXPECT_GE(ticks, 260u);
    EXPECT_LT(ticks, 400u);  // against 3013 without the click
    // It leaves a black screen behind, fully faded out.
    EXPECT_EQ(WordAt(frontSurface, 320, 240), 0);
    EXPECT_LT(s_brightness, 0.01f);
}

TEST_F(Opening, HeldKeyDoesNotEndAScreen)
{
    script.key = true;
    // Space goes down 100 ticks in and stays down through tick 2000, yet the screen must run its
    // full 3013 ticks, with 150 more allowed for the slowed fades.
    script.pressAt = 100;
    script.releaseAt = 2000;
    const uint32_t ticks = Ticks(ShowStory);
    EXPECT_GE(ticks, 3013u);
    EXPECT_LT(ticks, 3013u + 150u);
}

TEST_F(Opening, QuitRequestCutsAScreenShort)
{
    // finished goes true at tick 300, and the screen must end within 100 ticks after that.
    script.quitAt = 300;
    const uint32_t ticks = Ticks(ShowAuthorsIntro);
    EXPECT_GE(ticks, 300u);
    EXPECT_LT(ticks, 400u);  // against 3013
}

TEST_F(Opening, ScreensKeepTheirDisplayTimes)
{
    struct Case {
        void (*screen)();
        uint32_t ticks;
    };
    // The least number of ticks each screen must stay; 150 more are allowed for the fades, which
    // run slow on this clock.
    const Case cases[] = {{ShowTaviksCredits, 1013}, {ShowWindowsPicture, 1005}, {ShowAuthorsIntro, 3013},
                          {ShowTaviksPicture, 1005}, {ShowControlsPicture, 1005}};
    for (const Case& c : cases) {
        const uint32_t ticks = Ticks(c.screen);
        EXPECT_GE(ticks, c.ticks);
        EXPECT_LT(ticks, c.ticks + 150u);
    }
}

TEST_F(Opening, TitleEndsWhenLoadingIsDoneUnlessTheButtonIsHeld)
{
    WriteStartupPictures(folder, false);
    // Loading takes the sound effects too: the generator's, from beside the tests.
    for (int n = 128; n < 144; n++) {
        const std::string name = "snd_" + std::to_string(n) + ".wav";
        // copy_file throws if the source is missing or the target already exists, so each test's
        // folder must start without these files.
        std::filesystem::copy_file("Sugarquake-Data/" + name, folder + "/" + name);
    }
    // With nothing held, the title must end as soon as RetrieveResources has finished.
    const uint32_t quick = Ticks([] { ShowTitle(RetrieveResources); });
    EXPECT_LT(quick, 150u);  // against 1013 when held
    // Loading must have filled the backdrop, font 258 and the second player's sprite surface.
    ASSERT_NE(backdropSurface, nullptr);
    ASSERT_NE(GetFont(258)->surface, nullptr);
    ASSERT_NE(playerSpriteSurface[1], nullptr);

    // The clock goes back to zero so that the button, held from tick 0 to 600, is down from the
    // title's first tick.
    fakeMilliseconds = 0;
    script.mouse = true;
    script.pressAt = 0;
    script.releaseAt = 600;
    const uint32_t held = Ticks([] { ShowTitle(RetrieveResources); });
    EXPECT_GE(held, 600u);
    EXPECT_LT(held, 750u);
}

TEST_F(Opening, MonitorGetsItsIconFromTwoPictures)
{
    WriteStartupPictures(folder, false);
    // The screen made in SetUp is freed, so ReserveMonitor must open its own, 640 wide.
    SDL_FreeSurface(frontSurface);
    frontSurface = nullptr;
    ReserveMonitor();
    ASSERT_NE(frontSurface, nullptr);
    EXPECT_EQ(frontSurface->w, 640);

    // With picture 10001 removed, the same call must exit with code 1 and name that picture.
    std::remove(PictureFile(folder, 10001, ".png").c_str());
    EXPECT_EXIT(ReserveMonitor(), ::testing::ExitedWithCode(1), "Picture 10001 \\(PICT_10001\\) is missing");
}
