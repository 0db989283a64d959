// The generated pictures, checked for what the game's loaders rely on:
// sizes and formats, masks that match their pictures, font strips whose
// marker rows yield their character lists, and repeatable output.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "datagen.h"
#include "flow/startmenu.h"
#include "pictures_common.h"
#include "render/picture_numbers.h"
#include "headless.h"

namespace {

const char* const kData = "Sugarquake-Data";

struct SurfaceDeleter {
    // unique_ptr does not call the deleter for a null pointer, so a picture that failed to load is
    // simply empty.
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface LoadPicture(int number)
{
    const std::string path = std::string(kData) + "/PICT_" + std::to_string(number) + ".png";
    // A missing or unreadable file gives a null Surface. Some tests treat that as an optional
    // picture being absent.
    return Surface(IMG_Load(path.c_str()));
}

struct Colour {
    int r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

Colour PixelOf(SDL_Surface* s, int x, int y)
{
    // Rows step by pitch, which may include padding, and columns step by bytes per pixel.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    for (int i = 0; i < s->format->BytesPerPixel; i++)
        value |= static_cast<Uint32>(p[i]) << (8 * i);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

bool IsWhite(SDL_Surface* s, int x, int y)
{
    return PixelOf(s, x, y) == Colour{255, 255, 255};
}

bool IsBlack(SDL_Surface* s, int x, int y)
{
    return PixelOf(s, x, y) == Colour{0, 0, 0};
}

// Colour pictures are checked as 24-bit without alpha, and grey ones as 8-bit with a palette.
enum Kind { kColour, kGrey };

struct Expected {
    int number, width, height;
    Kind kind;
};

std::vector<Expected> RequiredPictures()
{
    std::vector<Expected> table = {
        {200, 672, 264, kColour}, {201, 672, 264, kGrey},  {202, 672, 264, kGrey},   {203, 656, 32, kColour},
        {204, 656, 32, kGrey},    {205, 72, 1008, kColour}, {206, 72, 1008, kColour}, {300, 640, 480, kColour},
        {301, 640, 480, kColour}, {302, 640, 480, kColour}, {303, 640, 480, kColour}, {311, 640, 480, kColour}, {500, 246, 111, kColour},
        {501, 246, 111, kColour}, {502, 246, 111, kGrey},   {777, 640, 480, kColour}, {1313, 640, 480, kColour},
        {1976, 640, 480, kColour}, {1980, 640, 480, kColour}, {19761980, 640, 480, kColour},
        {19762005, 640, 480, kColour}, {10000, 32, 32, kColour}, {10001, 32, 32, kGrey},
        {3020, 640, 480, kGrey},
    };
    // Pages 304 to 310 share a size of 640 by 730.
    for (int page = 304; page <= 310; page++)
        table.push_back({page, 640, 730, kColour});
    // There are thirteen sets, numbered 0 to 11 and 13. Each adds six pictures; set 3, for
    // example, adds 1300, 1301, 1302, 1304, 5003 and 5103.
    const int sets[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};
    for (int n : sets) {
        table.push_back({1000 + 100 * n, 144, 288, kColour});
        table.push_back({1001 + 100 * n, 640, 480, kColour});
        table.push_back({1002 + 100 * n, 32, 72, kColour});
        table.push_back({1004 + 100 * n, 144, 288, kColour});
        table.push_back({5000 + n, 960, 64, kColour});
        table.push_back({5100 + n, 960, 192, kGrey});
    }
    return table;
}

TEST(GeneratedPictures, EveryRequiredPictureHasItsSizeAndFormat)
{
    for (const Expected& e : RequiredPictures()) {
        SCOPED_TRACE("picture " + std::to_string(e.number));
        Surface s = LoadPicture(e.number);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, e.width);
        EXPECT_EQ(s->h, e.height);
        if (e.kind == kColour) {
            // 24-bit without alpha, so the loader takes the dithered path.
            EXPECT_EQ(s->format->BitsPerPixel, 24);
            EXPECT_EQ(s->format->Amask, 0u);
        } else {
            EXPECT_EQ(s->format->BitsPerPixel, 8);
            EXPECT_NE(s->format->palette, nullptr);
        }
    }
}

TEST(GeneratedPictures, OptionalRightBoardsMatchTheBoardSize)
{
    int found = 0;
    // Sets 0 to 13 are all tried, and missing pictures are skipped, but at least one right board
    // must exist.
    for (int n = 0; n <= 13; n++) {
        Surface s = LoadPicture(1005 + 100 * n);
        if (s == nullptr)
            continue;
        found++;
        EXPECT_EQ(s->w, 144);
        EXPECT_EQ(s->h, 288);
        EXPECT_EQ(s->format->BitsPerPixel, 24);
    }
    EXPECT_GT(found, 0);
}

TEST(GeneratedPictures, MasksHoldOnlyBlackAndWhite)
{
    std::vector<int> masks = {201, 202, 204, 502, 3020, 10001};
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13})
        masks.push_back(5100 + n);
    for (int number : masks) {
        SCOPED_TRACE("mask " + std::to_string(number));
        Surface s = LoadPicture(number);
        ASSERT_NE(s, nullptr);
        int black = 0;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                // Every pixel must be pure black or pure white, so any softened edge fails.
                ASSERT_TRUE(IsBlack(s.get(), x, y) || IsWhite(s.get(), x, y)) << "at " << x << "," << y;
                black += IsBlack(s.get(), x, y);
            }
        // At least one black pixel is required, so an all-white mask fails.
        EXPECT_GT(black, 0);
    }
}

class CandySheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = LoadPicture(200);
        mask = LoadPicture(201);
        charMask = LoadPicture(202);
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(mask, nullptr);
        ASSERT_NE(charMask, nullptr);
    }
    // Cells are 24 by 24, and cell (column, row) starts at column * 24, row * 24 of mask 201.
    bool Masked(int column, int row, int x, int y) { return IsBlack(mask.get(), column * 24 + x, row * 24 + y); }
    // Side 0 is the top row, 1 the right column, 2 the bottom row and 3 the left column. k walks
    // along that edge.
    bool EdgeTouched(int column, int row, int side)
    {
        for (int k = 0; k < 24; k++) {
            const int x = side == 1 ? 23 : (side == 3 ? 0 : k);
            const int y = side == 0 ? 0 : (side == 2 ? 23 : k);
            if (Masked(column, row, x, y))
                return true;
        }
        return false;
    }
    Surface sheet, mask, charMask;
};

// A joined candy reaches the cell edge exactly on its joined sides, which is
// what makes neighbours fuse and single candies stand apart.
TEST_F(CandySheet, JoinShapesReachExactlyTheJoinedEdges)
{
    for (int row = 0; row < 7; row++)
        for (int shape = 0; shape < 16; shape++)
            for (int side = 0; side < 4; side++) {
                SCOPED_TRACE("colour " + std::to_string(row + 1) + " shape " + std::to_string(shape));
                // Bit n of the shape number marks side n as joined. Shape 5 has bits 0 and 2, so
                // it must reach the top and bottom edges but neither the left nor the right.
                EXPECT_EQ(EdgeTouched(shape, row, side), (shape & (1 << side)) != 0) << "side " << side;
            }
}

TEST_F(CandySheet, MaskedCellsAreExactlyTheDrawnOnes)
{
    struct Cell {
        int column, row;
        bool drawn;
    };
    std::vector<Cell> cells;
    for (int row = 0; row < 7; row++)
        for (int column = 0; column < 28; column++)
            cells.push_back({column, row, true});
    for (int column = 0; column < 6; column++) {
        cells.push_back({column, 7, true});  // the bomb's two halves
        cells.push_back({column, 8, true});
    }
    // Row 9 lists its drawn and undrawn columns separately, and the undrawn ones must have no
    // black in the mask. Cells not listed are not checked.
    for (int column : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 25, 26})
        cells.push_back({column, 9, true});
    for (int column : {4, 5, 6, 7, 18, 23, 24, 27})
        cells.push_back({column, 9, false});
    for (const Cell& c : cells) {
        int black = 0;
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++) {
                black += Masked(c.column, c.row, x, y);
                // Outside its shape a cell is left white.
                if (!Masked(c.column, c.row, x, y)) {
                    EXPECT_TRUE(IsWhite(sheet.get(), c.column * 24 + x, c.row * 24 + y));
                }
            }
        // A cell counts as drawn exactly when its mask has some black.
        EXPECT_EQ(black > 0, c.drawn) << "cell " << c.column << "," << c.row;
    }
}

TEST_F(CandySheet, SecondMaskLiesInsideTheFirst)
{
    // Each pixel black in the second mask must be black in the first, checked over the whole
    // sheet.
    for (int y = 0; y < sheet->h; y++)
        for (int x = 0; x < sheet->w; x++)
            if (IsBlack(charMask.get(), x, y)) {
                ASSERT_TRUE(IsBlack(mask.get(), x, y)) << x << "," << y;
            }
}

// Garbage alphas: white keeps the background, so outside each piece the
// alpha is pure white, and the settled garbage candy lets most of the
// background through.
TEST_F(CandySheet, GarbageAlphaKeepsTheBackgroundOutsideAndShowsThrough)
{
    // For these columns, row 10 must have row 9's shape and be white exactly outside it.
    for (int column : {0, 1, 2, 3, 8, 9, 12, 13, 19, 22})
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++) {
                const bool inside = Masked(column, 9, x, y);
                EXPECT_EQ(inside, Masked(column, 10, x, y));
                EXPECT_EQ(IsWhite(sheet.get(), column * 24 + x, 10 * 24 + y), !inside);
            }
    // This pixel, (12, 14) in the first garbage cell of row 10, must have every channel above 128.
    const Colour centre = PixelOf(sheet.get(), 12, 10 * 24 + 14);
    EXPECT_GT(centre.r, 128);
    EXPECT_GT(centre.g, 128);
    EXPECT_GT(centre.b, 128);
}

// Scorch alphas: white shows the soot, so the side facing the blast is
// lighter than the far side. Picture 11 sits right of the bomb.
TEST_F(CandySheet, ScorchAlphaIsStrongestTowardTheBlast)
{
    // The lambda sums the red channel over a strip six pixels wide. x0 of 0 takes a cell's left
    // edge, and x0 of 18 takes its right edge.
    auto brightness = [&](int column, int x0) {
        int sum = 0;
        for (int y = 0; y < 24; y++)
            for (int x = x0; x < x0 + 6; x++)
                sum += PixelOf(sheet.get(), column * 24 + x, 8 * 24 + y).r;
        return sum;
    };
    EXPECT_GT(brightness(11, 0), brightness(11, 18));
    EXPECT_GT(brightness(10, 18), brightness(10, 0));
}

TEST(GeneratedPictures, BlastFadesToTheBackgroundByItsLastFrame)
{
    Surface alpha = LoadPicture(206);
    ASSERT_NE(alpha, nullptr);
    // The fourteen frames are stacked downward at 72 pixels each, and the lambda counts the
    // non-white pixels of one frame.
    auto covered = [&](int frame) {
        int count = 0;
        for (int y = 0; y < 72; y++)
            for (int x = 0; x < 72; x++)
                count += !IsWhite(alpha.get(), x, frame * 72 + y);
        return count;
    };
    EXPECT_GT(covered(0), 100);
    EXPECT_GT(covered(4), covered(0));
    // Frame 4 must cover more than the first frame, and the last frame less than a quarter of
    // frame 4.
    EXPECT_LT(covered(13), covered(4) / 4);
    for (int frame = 0; frame < 14; frame++)
        EXPECT_TRUE(IsWhite(alpha.get(), 0, frame * 72)) << "frame corner " << frame;
}

TEST(GeneratedPictures, LogoMaskCoversExactlyWhereItsAlphaShowsTheLogo)
{
    Surface alpha = LoadPicture(501), mask = LoadPicture(502);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < 111; y++)
        for (int x = 0; x < 246; x++)
            ASSERT_EQ(IsBlack(mask.get(), x, y), !IsBlack(alpha.get(), x, y)) << x << "," << y;
}

TEST(GeneratedPictures, PictureAndMaskPairsAgree)
{
    struct Pair {
        int picture, mask;
    };
    // Wherever the mask is not black, the picture must be white.
    for (const Pair& pair : {Pair{10000, 10001}, Pair{203, 204}}) {
        Surface picture = LoadPicture(pair.picture), mask = LoadPicture(pair.mask);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(mask, nullptr);
        for (int y = 0; y < picture->h; y++)
            for (int x = 0; x < picture->w; x++)
                if (!IsBlack(mask.get(), x, y)) {
                    ASSERT_TRUE(IsWhite(picture.get(), x, y)) << pair.picture << " at " << x << "," << y;
                }
    }
    // Every one of the 41 score glyphs has ink.
    Surface glyphMask = LoadPicture(204);
    // The 41 glyphs sit 16 by 32 side by side: 41 * 16 = 656, picture 204's width.
    for (int glyph = 0; glyph < 41; glyph++) {
        int black = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 16; x++)
                black += IsBlack(glyphMask.get(), glyph * 16 + x, y);
        EXPECT_GT(black, 10) << "glyph " << glyph;
    }
}

TEST(GeneratedPictures, EveryFaceFrameHasAHeadToFlash)
{
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}) {
        // Fifteen frames of 64 by 64 sit side by side, 960 pixels in all. Each head must cover
        // more than 1024 of a frame's 4096 pixels.
        Surface masks = LoadPicture(5100 + n);
        ASSERT_NE(masks, nullptr);
        for (int frame = 0; frame < 15; frame++) {
            int head = 0;
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++)
                    head += IsBlack(masks.get(), frame * 64 + x, y);
            EXPECT_GT(head, 64 * 64 / 4) << "set " << n << " frame " << frame;
        }
    }
}

// The menu dims and lights each item through its button's shape: every
// shape lies inside the game's rectangle for its item and covers its middle.
TEST(GeneratedPictures, StartMenuButtonShapesLieInsideTheirItems)
{
    // Item rectangles include left and top but exclude right and bottom, as the comparisons below
    // treat them.
    const MRect* items = titleRect;
    Surface shapes = LoadPicture(3020);
    ASSERT_NE(shapes, nullptr);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool inItem = false;
            for (int k = 0; k < kTitleItems; k++) {
                const MRect& item = items[k];
                inItem = inItem || (x >= item.left && x < item.right && y >= item.top && y < item.bottom);
            }
            if (!inItem) {
                // Any pixel outside every item's rectangle must be white.
                ASSERT_TRUE(IsWhite(shapes.get(), x, y)) << x << "," << y;
            }
        }
    for (int k = 0; k < kTitleItems; k++) {
        const MRect& item = items[k];
        EXPECT_TRUE(IsBlack(shapes.get(), (item.left + item.right) / 2, (item.top + item.bottom) / 2));
        // The rounded corners stay clear, so no dark square shows around them.
        EXPECT_TRUE(IsWhite(shapes.get(), item.left, item.top));
        EXPECT_TRUE(IsWhite(shapes.get(), item.right - 1, item.bottom - 1));
    }
}

// Relative luminance of an sRGB colour, 0 black to 1 white.
double Luminance(const Colour& c)
{
    // The lambda turns an sRGB channel into linear light, and the weights sum the channels into
    // relative luminance.
    auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double ContrastRatio(double a, double b)
{
    // The ratio runs from 1 to 21; white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Every candy colour stands clear of every board it is played on: the mean
// luminance of the single candy's body (its masked pixels on the sheet)
// against the board picture's mean, as a contrast ratio.
TEST(GeneratedPictures, EveryCandyStandsClearOfEveryBoard)
{
    Surface sheet = LoadPicture(200), mask = LoadPicture(201);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(mask, nullptr);
    // body is indexed by colour number, 1 to 7.
    double body[8] = {};
    for (int colour = 1; colour <= 7; colour++) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++)
                if (IsBlack(mask.get(), x, (colour - 1) * 24 + y)) {
                    sum += Luminance(PixelOf(sheet.get(), x, (colour - 1) * 24 + y));
                    count++;
                }
        ASSERT_GT(count, 0);
        body[colour] = sum / count;
    }
    std::vector<int> boards;
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}) {
        boards.push_back(1000 + 100 * n);
        // A right board is added only when it exists. The Surface from the test is freed at the
        // end of the if statement.
        if (Surface right = LoadPicture(1005 + 100 * n))
            boards.push_back(1005 + 100 * n);
    }
    for (int number : boards) {
        Surface board = LoadPicture(number);
        ASSERT_NE(board, nullptr);
        double sum = 0;
        for (int y = 0; y < board->h; y++)
            for (int x = 0; x < board->w; x++)
                sum += Luminance(PixelOf(board.get(), x, y));
        const double mean = sum / (board->w * board->h);
        EXPECT_GE(mean, pictures::kBoardLuminanceFloor) << "board " << number << " is nearly black";
        for (int colour = 1; colour <= 7; colour++)
            EXPECT_GE(ContrastRatio(body[colour], mean), pictures::kCandyContrastFloor)
                << "colour " << colour << " on board " << number << ": candy " << body[colour] << ", board " << mean;
    }
}

TEST(GeneratedPictures, SplashIsABitmapKeyedByMidGrey)
{
    // The file is read as a BMP whatever its name.
    Surface splash(SDL_LoadBMP((std::string(kData) + "/QXZB-REQUIRED").c_str()));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->format->BitsPerPixel, 24);
    const Colour grey{128, 128, 128};
    EXPECT_EQ(PixelOf(splash.get(), 0, 0), grey);
    EXPECT_EQ(PixelOf(splash.get(), splash->w - 1, splash->h - 1), grey);
    // Both corners must hold the grey key and the centre must not, so the picture cannot be all
    // key.
    EXPECT_FALSE(PixelOf(splash.get(), splash->w / 2, splash->h / 2) == grey);
}

// The font loader's scan of the marker row: a white margin, then per glyph
// a run of marker pixels followed by the glyph's white cell.
struct ScannedGlyph {
    int across, width;
};

std::vector<ScannedGlyph> ScanMarkers(SDL_Surface* strip, size_t wanted, bool* extraMarkers)
{
    // Markers are read from the bottom row. The leading white run sets the margin width.
    const int y = strip->h - 1;
    int x = 0;
    while (x < strip->w && IsWhite(strip, x, y))
        x++;
    const int margin = x;
    std::vector<ScannedGlyph> glyphs;
    while (glyphs.size() < wanted) {
        // The scan skips a run of marker pixels; the white run that follows is the glyph's cell
        // plus its margins.
        while (x < strip->w && !IsWhite(strip, x, y))
            x++;
        if (x >= strip->w)
            break;
        const int start = x;
        while (x < strip->w && IsWhite(strip, x, y))
            x++;
        // A glyph loses half the margin on each side of its white run. With a margin of 4 and
        // white from 10 to 30, it spans 12 with width 16.
        glyphs.push_back({start + margin / 2, x - start - margin});
    }
    *extraMarkers = x < strip->w;
    return glyphs;
}

struct FontCase {
    int number;
    size_t glyphs;
    int height;
};

TEST(GeneratedFonts, MarkerRowsYieldEveryCharacterOfTheirLists)
{
    // Each case gives the font's picture number, its glyph count and its height.
    const FontCase cases[] = {{250, 82, 20}, {251, 88, 28}, {252, 10, 72}, {253, 89, 24}, {254, 13, 15},
                              {255, 11, 15}, {256, 2, 24},  {257, 1, 240}, {258, 68, 14}, {259, 1, 8}};
    for (const FontCase& c : cases) {
        SCOPED_TRACE("font " + std::to_string(c.number));
        Surface strip = LoadPicture(c.number);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->h, c.height);
        bool extra = false;
        const std::vector<ScannedGlyph> glyphs = ScanMarkers(strip.get(), c.glyphs, &extra);
        ASSERT_EQ(glyphs.size(), c.glyphs);
        EXPECT_FALSE(extra);
        // Ink only inside the glyphs, never in the margins between them.
        std::vector<bool> inGlyph(strip->w, false);
        for (const ScannedGlyph& g : glyphs) {
            EXPECT_GT(g.width, 0);
            for (int x = g.across; x < g.across + g.width; x++)
                inGlyph[x] = true;
        }
        for (int x = 0; x < strip->w; x++)
            if (!inGlyph[x]) {
                // The bottom row is left out because it holds the markers.
                for (int y = 0; y < strip->h - 1; y++)
                    ASSERT_TRUE(IsWhite(strip.get(), x, y)) << "stray ink at " << x << "," << y;
            }
    }
}

std::vector<ScannedGlyph> Glyphs(int number, size_t count)
{
    Surface strip = LoadPicture(number);
    bool extra = false;
    // A missing strip gives no glyphs, so the callers' size assertions fail instead of crashing.
    return strip == nullptr ? std::vector<ScannedGlyph>{} : ScanMarkers(strip.get(), count, &extra);
}

TEST(GeneratedFonts, PairedGlyphsLineUp)
{
    // Font 255 outlines font 254's digits and "*" cell for cell.
    const std::vector<ScannedGlyph> text = Glyphs(254, 13), outline = Glyphs(255, 11);
    ASSERT_EQ(text.size(), 13u);
    ASSERT_EQ(outline.size(), 11u);
    // Only the outline's eleven glyphs are compared, against the first eleven of the text font.
    for (size_t i = 0; i < outline.size(); i++)
        EXPECT_EQ(outline[i].width, text[i].width) << "glyph " << i;
    // The cursor's outline (176) and fill (162) are drawn at the same point;
    // they are the last glyphs but one of font 250, fill before outline.
    const std::vector<ScannedGlyph> small = Glyphs(250, 79);
    ASSERT_EQ(small.size(), 79u);
    EXPECT_EQ(small[76].width, small[77].width);
    EXPECT_LE(small[77].width, 32);
    // The balloon tail's outline (0xC1) and fill (0xAA) likewise.
    const std::vector<ScannedGlyph> balloon = Glyphs(253, 89);
    ASSERT_EQ(balloon.size(), 89u);
    EXPECT_EQ(balloon[85].width, balloon[86].width);
}

TEST(GeneratedFonts, CreditsPanelStaysOnScreenAtItsRightmostPlace)
{
    const std::vector<ScannedGlyph> panel = Glyphs(257, 1);
    ASSERT_EQ(panel.size(), 1u);
    // Drawn at x 340 and y 230, the panel must end within 640 across and 480 down.
    EXPECT_LE(340 + panel[0].width, 640);
    Surface strip = LoadPicture(257);
    EXPECT_LE(230 + strip->h, 480);
}

bool SameBytes(const std::string& a, const std::string& b)
{
    // If either file cannot be opened the result is false, so a missing file counts as differing.
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb)
        return false;
    const std::string da((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
    const std::string db((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
    return da == db;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // Names that begin with a dot, including . and .., are skipped. Sorting makes two listings
    // comparable whatever order readdir returns. An unreadable folder gives an empty list.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The lettering of the screens' pictures, each picture drawn twice: its text
// left out (an outline stays, as the ground its fill is seen on) and in solid,
// unsmoothed ink. Where the two differ is the fill; each such pixel must
// stand 4.5:1 from the same pixel without it. The start menu's buttons are
// measured lit and at their dimmest too, as the menu shows them.
struct TextFinding {
    // ink counts the pixels that differ between the two renders, and under counts those below
    // 4.5:1. worst starts at 99, above any possible ratio.
    int ink = 0, under = 0;
    double worst = 99;
};

TextFinding MeasureText(SDL_Surface* without, SDL_Surface* with, double kept)
{
    TextFinding found;
    // Dimming scales each channel by kept and truncates; 200 at a kept of 0.5 becomes 100.
    auto dimmed = [kept](Colour c) {
        return Colour{static_cast<int>(c.r * kept), static_cast<int>(c.g * kept), static_cast<int>(c.b * kept)};
    };
    for (int y = 0; y < with->h; y++)
        for (int x = 0; x < with->w; x++) {
            const Colour ground = PixelOf(without, x, y), ink = PixelOf(with, x, y);
            // A pixel the same in both renders is not part of the fill.
            if (ground == ink)
                continue;
            const double ratio = ContrastRatio(Luminance(dimmed(ground)), Luminance(dimmed(ink)));
            found.ink++;
            found.under += ratio < 4.5;
            found.worst = std::min(found.worst, ratio);
        }
    return found;
}

TEST(GeneratedPictures, TextInThePicturesReadsAgainstWhatLiesBehindIt)
{
    const std::string without = MakeTemporaryFolder(), with = MakeTemporaryFolder();
    ASSERT_FALSE(without.empty());
    ASSERT_FALSE(with.empty());
    // DrawTextAs sets a mode the generators read, so each pass selects its ink before generating.
    // The mode is put back to kAsShown afterwards, so later generation in the process draws text
    // normally.
    for (const auto& [folder, ink] : {std::pair{without, pictures::TextInk::kLeftOut}, {with, pictures::TextInk::kSolid}}) {
        pictures::DrawTextAs(ink);
        pictures::BeginOutput(folder);
        pictures::GenerateScreenPictures();
        pictures::GenerateStagePictures();
    }
    pictures::DrawTextAs(pictures::TextInk::kAsShown);

    std::vector<std::string> lettered;
    for (const std::string& name : FilesIn(with)) {
        if (name.rfind("PICT_", 0) != 0)
            continue;
        Surface a(IMG_Load((without + "/" + name).c_str())), b(IMG_Load((with + "/" + name).c_str()));
        ASSERT_TRUE(a && b) << name;
        // Pictures that are not 24-bit, such as the masks, are skipped.
        if (a->format->BitsPerPixel != 24)
            continue;
        // A button at its dimmest keeps (32 - shade) / 32 of its light.
        const bool menu = name == "PICT_" + std::to_string(kMenuPicture) + ".png";
        // For any picture but the menu, both entries are 1.0, so it is measured twice at full
        // light and recorded twice, which the find below allows.
        for (const double kept : {1.0, menu ? (32.0 - kMenuDimmestShade) / 32 : 1.0}) {
            const TextFinding found = MeasureText(a.get(), b.get(), kept);
            if (found.ink == 0)
                continue;
            if (kept == 1.0)
                lettered.push_back(name);
            // At most 1% of ink pixels may fall short. The division is on integers, so a picture
            // with fewer than 100 ink pixels may have none.
            EXPECT_LE(found.under, found.ink / 100)
                << name << (kept < 1 ? " dimmed" : "") << ": " << found.under << " of " << found.ink
                << " ink pixels under 4.5:1, the worst " << found.worst << ":1";
        }
    }
    // The menu, the title and the controls screen are lettered, at the least.
    for (const int number : {kMenuPicture, kTitlePicture, kControlsPicture, kGameOverPicture})
        EXPECT_NE(std::find(lettered.begin(), lettered.end(), "PICT_" + std::to_string(number) + ".png"),
                  lettered.end())
            << number;
    RemoveFolder(without);
    RemoveFolder(with);
}

TEST(GeneratedPictures, TwoRunsWriteIdenticalBytes)
{
    char first[] = "/tmp/sugarquake-pictures-XXXXXX";
    char second[] = "/tmp/sugarquake-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(first), nullptr);
    ASSERT_NE(mkdtemp(second), nullptr);
    GeneratePictures(first);
    GeneratePictures(second);
    const std::vector<std::string> names = FilesIn(first);
    EXPECT_EQ(names, FilesIn(second));
    // The required list only sets a lower bound, and the output must hold more files than it.
    EXPECT_GT(names.size(), RequiredPictures().size());
    for (const std::string& name : names)
        EXPECT_TRUE(SameBytes(std::string(first) + "/" + name, std::string(second) + "/" + name)) << name;
    for (const char* folder : {first, second}) {
        for (const std::string& name : FilesIn(folder))
            std::remove((std::string(folder) + "/" + name).c_str());
        rmdir(folder);
    }
}

// The desktop's icons are the window icon's candy at every size: at 32 pixels
// exactly where the window icon's mask is, and at each size covering the same
// share of the square, so none is drawn unscaled into a corner.
TEST(DesktopIcons, EverySizeShowsTheWindowIconsCandy)
{
    const std::string folder = MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    GenerateIcons(folder);
    const Surface mask = LoadPicture(10001);
    ASSERT_TRUE(mask);
    int maskCovered = 0;
    for (int y = 0; y < mask->h; y++)
        for (int x = 0; x < mask->w; x++)
            maskCovered += IsBlack(mask.get(), x, y) ? 1 : 0;
    // This is the share of the 32-pixel mask that is black, the coverage every size must match.
    const double maskShare = maskCovered / static_cast<double>(mask->w * mask->h);

    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE("icon of " + std::to_string(size) + " pixels");
        const std::string path =
            folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/sugarquake.png";
        const Surface icon(IMG_Load(path.c_str()));
        ASSERT_TRUE(icon);
        ASSERT_EQ(icon->w, size);
        ASSERT_EQ(icon->h, size);
        ASSERT_NE(icon->format->Amask, 0u) << "no transparency";
        ASSERT_EQ(SDL_LockSurface(icon.get()), 0);
        int covered = 0, mismatched = 0;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                // Each pixel is read as four bytes, in the format whose alpha mask was checked
                // above.
                const Uint8* p = static_cast<const Uint8*>(icon->pixels) + y * icon->pitch + x * 4;
                Uint32 value;
                std::memcpy(&value, p, 4);
                Uint8 r, g, b, a;
                SDL_GetRGBA(value, icon->format, &r, &g, &b, &a);
                // Alpha of 128 or more counts as opaque.
                const bool opaque = a >= 128;
                covered += opaque ? 1 : 0;
                // Only the icon as wide as the mask, 32 pixels, is compared pixel by pixel.
                if (size == mask->w && opaque != IsBlack(mask.get(), x, y))
                    mismatched++;
            }
        SDL_UnlockSurface(icon.get());
        EXPECT_EQ(mismatched, 0);
        // Coverage must be within 0.04 of the mask's. If the mask covers half its square, a
        // 16-pixel icon needs between 118 and 138 of its 256 pixels opaque.
        EXPECT_NEAR(covered / static_cast<double>(size * size), maskShare, 0.04);
    }
    RemoveFolder(folder);
}

}  // namespace
