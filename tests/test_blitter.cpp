/*
 * Tests the 15-bit blitter routines: colour tints, 1-bit masks, clipping, two-source alpha mixes,
 * gradient blends, glyph drawing, and the per-cell copy of a player's board to the screen. Each
 * test builds small surfaces with the helpers below and fills them with one value or with a
 * pattern that differs at every pixel. It then calls one routine and reads pixels back with WordAt
 * to compare them with values worked out in the test itself. The Glyphs and CellUpdates fixtures
 * set up shared surfaces and globals in SetUp and undo them in TearDown, so every test starts from
 * the same state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "flow/level.h"
#include "headless.h"
#include "platform/SDLU.h"
#include "present/screen.h"
#include "present/stage.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/players.h"
#include "shell/main.h"

namespace {

// Packs three 5-bit channels with red in bits 10–14, green in bits 5–9 and blue in bits 0–4.
// Nothing masks the inputs, so callers keep each channel in 0..31 or it spills into the next
// channel.
Uint16 Pixel15(int r, int g, int b)
{
    // Example: Pixel15(28, 28, 28) is 28·1024 + 28·32 + 28 = 0x739C, the expected value of the
    // first tint case.
    return static_cast<Uint16>((r << 10) | (g << 5) | b);
}

// Makes a 16-bit surface through SDLU_InitSurface. The tests read and write its words as 15-bit
// values only. Width and height are narrowed to Uint16 to fit SDL_Rect.
SDL_Surface* Surface15(int width, int height)
{
    SDL_Rect rect = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    return SDLU_InitSurface(&rect, 16);
}

// Writes pixel by pixel through SetWordAt, so it covers only the w by h area and leaves any pitch
// padding as it was.
void Fill(SDL_Surface* surface, Uint16 value)
{
    for (int y = 0; y < surface->h; y++)
        for (int x = 0; x < surface->w; x++)
            SetWordAt(surface, x, y, value);
}

// Every pixel different, so a read from the wrong place shows.
void FillDistinct(SDL_Surface* surface, int seed)
{
    // The seed term shifts the whole pattern, so two surfaces filled with different seeds differ.
    // The 0x7FFF mask keeps every value within 15 bits. For example, (1, 0) with seed 1 gives 37 +
    // 7919 = 7956.
    for (int y = 0; y < surface->h; y++)
        for (int x = 0; x < surface->w; x++)
            SetWordAt(surface, x, y, static_cast<Uint16>((x * 37 + y * 1021 + seed * 7919) & 0x7FFF));
}

// A 1-bit mask whose bits are all set, or all clear.
SDL_Surface* Mask(int width, int height, bool set)
{
    SDL_Rect rect = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    // Depth 1 packs eight pixels per byte, so a row holds pitch bytes rather than width bytes.
    SDL_Surface* mask = SDLU_InitSurface(&rect, 1);
    for (int y = 0; y < height; y++)
        std::memset(static_cast<Uint8*>(mask->pixels) + y * mask->pitch, set ? 0xFF : 0x00, mask->pitch);
    return mask;
}

// A surface freed when the test that made it ends, whichever way it ends.
class OwnedSurface {
public:
    // Takes over the surface, which the destructor frees. A const OwnedSurface still hands out a
    // non-const SDL_Surface*, so tests draw into const TestSurface objects.
    explicit OwnedSurface(SDL_Surface* surface) : surface_(surface) {}
    ~OwnedSurface() { SDL_FreeSurface(surface_); }
    // Copying is deleted so that exactly one owner frees each surface.
    OwnedSurface(const OwnedSurface&) = delete;
    OwnedSurface& operator=(const OwnedSurface&) = delete;
    // The implicit conversion lets a TestSurface or TestMask go straight into the blitter calls
    // and the SDL calls.
    operator SDL_Surface*() const { return surface_; }
    SDL_Surface* operator->() const { return surface_; }

private:
    SDL_Surface* surface_;
};

// A 15-bit surface of the given size, freed at the end of its scope.
struct TestSurface : OwnedSurface {
    TestSurface(int width, int height) : OwnedSurface(Surface15(width, height)) {}
};

struct TestMask : OwnedSurface {
    TestMask(int width, int height, bool set) : OwnedSurface(Mask(width, height, set)) {}
};

// Byte indexes within row y. Each byte covers eight pixels, and the most significant bit is the
// leftmost, as the MaskBits tests rely on.
void SetMaskByte(SDL_Surface* mask, int byte, int y, Uint8 bits)
{
    static_cast<Uint8*>(mask->pixels)[y * mask->pitch + byte] = bits;
}

// MRect takes top, left, bottom, right, unlike SDL_Rect's x, y, w, h. The bottom and right edges
// are exclusive, so Rect(0, 0, 2, 8) covers 8 × 2 pixels.
MRect Rect(int top, int left, int bottom, int right)
{
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
            static_cast<int16_t>(right)};
}

}  // namespace

// ---------------------------------------------------------------------------
// Tints

TEST(Tint, ChannelsWeighInThirtySeconds)
{
    // The weight counts in 32nds: each channel becomes (before·(32−weight) + colour·weight) >> 5.
    // For the averaging case, green is (10·16 + 21·16) >> 5 = 15.
    struct Case {
        Uint16 before;
        int r, g, b, weight;
        Uint16 after;
    };
    const Case cases[] = {
        {0x7FFF, 0, 0, 0, 3, 0x739C},                        // 31 x 29 >> 5 = 28 in each channel
        {Pixel15(5, 17, 30), 31, 0, 0, 0, Pixel15(5, 17, 30)},  // weight 0 leaves the pixel
        {Pixel15(5, 17, 30), 31, 0, 0, 32, 0x7C00},             // weight 32 is the colour
        {Pixel15(31, 10, 1), 0, 21, 2, 16, Pixel15(15, 15, 1)}, // weight 16 averages, rounding down
        {Pixel15(31, 31, 31), 31, 31, 31, 7, 0x7FFF},  // toward itself: no loss
        {Pixel15(0, 31, 0), 31, 0, 31, 31, Pixel15(30, 0, 30)},
    };
    // Each case checks both tints. SurfaceBlitColor changes dest in place through an all-set mask,
    // and SurfaceBlitColorOver reads source and writes the result into a separate surface.
    for (const Case& c : cases) {
        const TestSurface dest(8, 2);
        const TestSurface source(8, 2);
        const TestMask mask(8, 2, true);
        Fill(dest, c.before);
        Fill(source, c.before);
        const MRect rect = Rect(0, 0, 2, 8);
        SurfaceBlitColor(mask, dest, &rect, &rect, c.r, c.g, c.b, c.weight);
        EXPECT_EQ(WordAt(dest, 3, 1), c.after) << "mask tint, weight " << c.weight;

        const TestSurface over(8, 2);
        // The over surface is fresh and never filled, so its checked pixel depends only on source
        // and the tint.
        SurfaceBlitColorOver(source, over, &rect, &rect, c.r, c.g, c.b, c.weight);
        EXPECT_EQ(WordAt(over, 5, 0), c.after) << "tint over, weight " << c.weight;
    }
}

// Weight 0 turns the call into a plain copy. This shows where the source is read for each
// destination pixel.
TEST(Tint, OverReadsTheSourceAtItsOwnCorner)
{
    const TestSurface source(16, 16);
    const TestSurface dest(16, 16);
    FillDistinct(source, 1);
    Fill(dest, 0x1234);
    // The source rectangle starts 4 rows and 5 columns further than the destination one, 5−1 and
    // 7−2. So dest (x, y) shows source (x+5, y+4) over a 3 × 4 area.
    const MRect from = Rect(5, 7, 9, 10), to = Rect(1, 2, 5, 5);
    SurfaceBlitColorOver(source, dest, &from, &to, 0, 0, 0, 0);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            const bool inside = y >= 1 && y < 5 && x >= 2 && x < 5;
            EXPECT_EQ(WordAt(dest, x, y), inside ? WordAt(source, x + 5, y + 4) : 0x1234) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------
// Masks

TEST(MaskBits, MostSignificantBitFirstFromTheByteHoldingTheLeftEdge)
{
    // Mask byte 0 = 0xA0 sets pixels 0 and 2, and byte 1 = 0x01 sets pixel 15. The source and
    // destination rectangles stay at columns 0..7, and only the mask rectangle moves.
    const TestSurface source(16, 1);
    const TestSurface dest(16, 1);
    const TestMask mask(16, 1, false);
    FillDistinct(source, 2);
    SetMaskByte(mask, 0, 0, 0xA0);  // pixels 0 and 2
    SetMaskByte(mask, 1, 0, 0x01);  // pixel 15

    struct Case {
        int maskLeft;
        int drawn[2];
    };
    // A mask rectangle starting at 3 reads from bit 0; one at 9 from bit 8.
    const Case cases[] = {{0, {0, 2}}, {3, {0, 2}}, {9, {7, -1}}};
    for (const Case& c : cases) {
        Fill(dest, 0);
        const MRect from = Rect(0, 0, 1, 8), maskRect = Rect(0, c.maskLeft, 1, c.maskLeft + 8), to = Rect(0, 0, 1, 8);
        SurfaceBlitMask(source, mask, dest, &from, &maskRect, &to);
        for (int x = 0; x < 8; x++) {
            const bool drawn = x == c.drawn[0] || x == c.drawn[1];
            EXPECT_EQ(WordAt(dest, x, 0), drawn ? WordAt(source, x, 0) : 0) << "mask left " << c.maskLeft << " x " << x;
        }
    }
}

TEST(MaskBits, RunsCrossWordBoundariesAndStopAtTheAreaEdge)
{
    // 96 columns span three 32-bit words. Bits 28..35 straddle the first word boundary and 63/64
    // straddle the second.
    const int width = 96;
    const TestSurface source(width, 1);
    const TestSurface dest(width, 1);
    const TestMask mask(width, 1, false);
    FillDistinct(source, 3);
    // Set bits 28..35 (across the first word boundary), 63, 64 and 90..95.
    bool set[width] = {};
    for (int x = 28; x <= 35; x++) set[x] = true;
    set[63] = set[64] = true;
    for (int x = 90; x < width; x++) set[x] = true;
    // Sets bit x % 8, counted from the most significant bit, in byte x / 8. Row 0 starts at byte
    // 0, so no pitch is needed.
    for (int x = 0; x < width; x++)
        if (set[x])
            static_cast<Uint8*>(mask->pixels)[x / 8] |= static_cast<Uint8>(0x80 >> (x % 8));

    Fill(dest, 0);
    // Right edge 93 ends inside the run 90..95, so pixels 93..95 must stay 0 though their mask
    // bits are set.
    const MRect all = Rect(0, 0, 1, 93);  // stops inside the last run
    SurfaceBlitMask(source, mask, dest, &all, &all, &all);
    for (int x = 0; x < width; x++)
        EXPECT_EQ(WordAt(dest, x, 0), set[x] && x < 93 ? WordAt(source, x, 0) : 0) << "x " << x;
}

TEST(MaskBits, TintTouchesOnlyMaskedPixels)
{
    const TestSurface dest(8, 2);
    const TestMask mask(8, 2, false);
    Fill(dest, 0x7FFF);
    // Only row 1 gets bits, and 0x81 marks its first and last pixel. At weight 32 those two become
    // pure red and all other pixels stay white.
    SetMaskByte(mask, 0, 1, 0x81);
    const MRect rect = Rect(0, 0, 2, 8);
    SurfaceBlitColor(mask, dest, &rect, &rect, 31, 0, 0, 32);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(WordAt(dest, x, y), y == 1 && (x == 0 || x == 7) ? 0x7C00 : 0x7FFF) << x << "," << y;
}

// ---------------------------------------------------------------------------
// Clipping

struct ClipCase {
    // Names the case for the generated test name and failure messages.
    const char* name;
    MRect destRect;
    // A case with all four bounds 0 expects nothing drawn anywhere.
    int firstX, firstY, endX, endY;  // the drawn part, in destination pixels
};

class Clipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clipping, DrawsInsideTheClipRectangleReadingTheMatchingSourcePixels)
{
    const ClipCase& c = GetParam();
    const TestSurface source(32, 32);
    const TestSurface dest(32, 32);
    const TestMask mask(32, 32, true);
    FillDistinct(source, 4);
    Fill(dest, 0x0421);
    // SDL_Rect is x, y, w, h, so the clip covers x 4..23 and y 6..21. Every case draws the 8 × 8
    // source block at 8,8 through an all-set mask.
    SDL_Rect clip = {4, 6, 20, 16};  // x 4..23, y 6..21
    SDL_SetClipRect(dest, &clip);
    const MRect from = Rect(8, 8, 16, 16);
    SurfaceBlitMask(source, mask, dest, &from, &from, &c.destRect);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            const bool drawn = x >= c.firstX && x < c.endX && y >= c.firstY && y < c.endY;
            const Uint16 expected =
                drawn ? WordAt(source, 8 + x - c.destRect.left, 8 + y - c.destRect.top) : Uint16(0x0421);
            ASSERT_EQ(WordAt(dest, x, y), expected) << c.name << " at " << x << "," << y;
        }
    }
}

// The cases place the rectangle inside the clip, across each clip edge, across a corner, and
// wholly outside it. For example, "corner" spans rows 2..9 and columns 0..7 and is trimmed to x
// 4..7 and y 6..9.
INSTANTIATE_TEST_SUITE_P(
    Blitter, Clipping,
    ::testing::Values(ClipCase{"inside", Rect(8, 8, 16, 16), 8, 8, 16, 16},
                      ClipCase{"half left", Rect(10, 0, 18, 8), 4, 10, 8, 18},
                      ClipCase{"half above", Rect(2, 10, 10, 18), 10, 6, 18, 10},
                      ClipCase{"half right", Rect(10, 20, 18, 28), 20, 10, 24, 18},
                      ClipCase{"half below", Rect(18, 10, 26, 18), 10, 18, 18, 22},
                      ClipCase{"corner", Rect(2, 0, 10, 8), 4, 6, 8, 10},
                      ClipCase{"touching the top edge", Rect(-2, -3, 6, 5), 0, 0, 0, 0},
                      ClipCase{"touching the right edge", Rect(10, 24, 18, 32), 0, 0, 0, 0},
                      ClipCase{"wholly below", Rect(25, 10, 33, 18), 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ClipCase>& info) {
        // gtest names may hold only letters, digits and underscores, so spaces become underscores.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// ---------------------------------------------------------------------------
// Alpha mixes

TEST(Alpha, WhiteKeepsTheFirstSourceBlackTakesTheSecondGreysMixPerChannel)
{
    // With alpha channel α, each channel becomes (a·α + b·(31−α)) >> 5. An all-white alpha gives a
    // exactly and an all-black one gives b exactly. For 0x4210, red is (31·16 + 1·15) >> 5 = 15.
    const Uint16 a = Pixel15(31, 20, 3), b = Pixel15(1, 10, 29);
    struct Case {
        Uint16 alpha, expected;
    };
    const Case cases[] = {
        {0x7FFF, a},
        {0x0000, b},
        {0x4210, Pixel15((31 * 16 + 1 * 15) >> 5, (20 * 16 + 10 * 15) >> 5, (3 * 16 + 29 * 15) >> 5)},
        // 31 in one channel is no special case unless all three are.
        {Pixel15(31, 0, 8), Pixel15((31 * 31) >> 5, (10 * 31) >> 5, (3 * 8 + 29 * 23) >> 5)},
    };
    for (const Case& c : cases) {
        // Eleven wide: eight pixels go together, three one by one.
        const TestSurface sa(11, 2);
        const TestSurface sb(11, 2);
        const TestSurface alpha(11, 2);
        const TestSurface dest(11, 2);
        Fill(sa, a);
        Fill(sb, b);
        Fill(alpha, c.alpha);
        const MRect rect = Rect(0, 0, 2, 11);
        SurfaceBlitAlpha(sa, sb, alpha, dest, &rect, &rect, &rect, &rect);
        // Checks row 1 only. Every pixel of the row must match, whichever path drew it.
        for (int x = 0; x < 11; x++)
            EXPECT_EQ(WordAt(dest, x, 1), c.expected) << std::hex << "alpha " << c.alpha << " x " << x;
    }
}

TEST(Alpha, WeightedDualScalesTheAlphaAndDrawsOnlyThroughTheMask)
{
    // The scaled alpha is (α·weight) >> 5, and it picks the second source: each channel is (b·s +
    // a·(31−s)) >> 5. At weight 31 with α 31, s is 30, so red is (1·30 + 31·1) >> 5 = 1.
    const Uint16 a = Pixel15(31, 20, 3), b = Pixel15(1, 10, 29), untouched = Pixel15(7, 7, 7);
    struct Case {
        Uint16 alpha;
        int weight;
        Uint16 expected;
    };
    const Case cases[] = {
        {0x7FFF, 0, a},   // weight 0 scales every alpha to 0: the first source
        {0x7FFF, 32, b},  // all three scaled channels at 31: the second source
        {0x7FFF, 31, Pixel15((1 * 30 + 31 * 1) >> 5, (10 * 30 + 20 * 1) >> 5, (29 * 30 + 3 * 1) >> 5)},
        {0x4210, 16, Pixel15((1 * 8 + 31 * 23) >> 5, (10 * 8 + 20 * 23) >> 5, (29 * 8 + 3 * 23) >> 5)},
        {0x0000, 32, a},
    };
    for (const Case& c : cases) {
        const TestSurface sa(16, 2);
        const TestSurface sb(16, 2);
        const TestSurface alpha(16, 2);
        const TestSurface dest(16, 2);
        const TestMask mask(16, 2, false);
        // Row 0 is masked over columns 0..10 (0xFF then 0xE0). Row 1 has no mask bits, so pixel
        // (1, 1) must stay untouched.
        SetMaskByte(mask, 0, 0, 0xFF);  // a run of eleven: eight together, three alone
        SetMaskByte(mask, 1, 0, 0xE0);
        Fill(sa, a);
        Fill(sb, b);
        Fill(alpha, c.alpha);
        Fill(dest, untouched);
        const MRect rect = Rect(0, 0, 2, 16);
        SurfaceBlitWeightedDualAlpha(sa, sb, mask, alpha, dest, &rect, &rect, &rect, &rect, &rect, c.weight);
        for (int x = 0; x < 16; x++)
            EXPECT_EQ(WordAt(dest, x, 0), x < 11 ? c.expected : untouched) << "weight " << c.weight << " x " << x;
        EXPECT_EQ(WordAt(dest, 1, 1), untouched);
    }
}

// ---------------------------------------------------------------------------
// Gradient tint

namespace {

struct Gradient {
    // Each corner is an r, g, b triple in 0..31, and the weight counts in 32nds.
    int corners[4][3];  // top-left, top-right, bottom-left, bottom-right
    int weight;
};

void BlendOver(SDL_Surface* source, SDL_Surface* dest, const MRect* from, const MRect* to, const Gradient& g)
{
    // Unpacks the four corners into the routine's twelve channel arguments.
    const int(*c)[3] = g.corners;
    SurfaceBlitBlendOver(source, dest, from, to, c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0],
                         c[2][1], c[2][2], c[3][0], c[3][1], c[3][2], g.weight);
}

int RedAt(const SDL_Surface* surface, int x, int y)
{
    // Red sits in bits 10–14.
    return (WordAt(surface, x, y) >> 10) & 31;
}

// Blends the gradient over the whole of a source of the destination's size
// that holds one value everywhere.
void BlendOverFilled(SDL_Surface* dest, Uint16 sourceValue, const Gradient& gradient)
{
    // The temporary source is freed when the function returns, after the blend has read it.
    const TestSurface source(dest->w, dest->h);
    Fill(source, sourceValue);
    const MRect rect = Rect(0, 0, dest->h, dest->w);
    BlendOver(source, dest, &rect, &rect, gradient);
}

}  // namespace

TEST(BlendOver, EvenColourDithersTwoByTwoWithTheOddLastPixelLikeTheEvenOnes)
{
    const TestSurface dest(5, 2);
    // A flat colour at weight 32 over black shows only the dither. The odd width puts a lone last
    // pixel in each row.
    BlendOverFilled(dest, 0, {{{10, 20, 30}, {10, 20, 30}, {10, 20, 30}, {10, 20, 30}}, 32});
    // Half a step lower on even pixels of even rows and odd pixels of odd rows.
    const Uint16 low = Pixel15(9, 19, 29), full = Pixel15(10, 20, 30);
    // Row 0 lowers x 0, 2 and 4, and row 1 lowers x 1 and 3. The fifth pixel follows its row's
    // even pixels.
    const Uint16 expected[2][5] = {{low, full, low, full, low}, {full, low, full, low, full}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(WordAt(dest, x, y), expected[y][x]) << x << "," << y;
}

TEST(BlendOver, MixesWithTheSourceByWeight)
{
    const TestSurface dest(2, 2);
    // Red at pixel (1, 0) is (31·16 + 1·16) / 32 = 16. At the dithered pixel (0, 0), half the
    // weight, 8, comes off the numerator: red (496 + 16 − 8) / 32 = 15 and blue (256 − 8) / 32 =
    // 7.
    BlendOverFilled(dest, Pixel15(31, 0, 8), {{{1, 31, 8}, {1, 31, 8}, {1, 31, 8}, {1, 31, 8}}, 16});
    // (source x 16 + colour x 16) / 32, less a quarter where dithered.
    EXPECT_EQ(WordAt(dest, 1, 0), Pixel15(16, 15, 8));
    EXPECT_EQ(WordAt(dest, 0, 0), Pixel15((31 * 16 + 16 - 8) / 32, (31 * 16 - 8) / 32, (8 * 32 - 8) / 32));
}

TEST(BlendOver, VerticalGradientStepsPerRow)
{
    const TestSurface dest(2, 4);
    BlendOverFilled(dest, 0, {{{0, 0, 0}, {0, 0, 0}, {31, 31, 31}, {31, 31, 31}}, 32});
    // Rows start at 0, 31/4, 31/2 and 3 x 31/4 of full strength.
    const int expected[4][2] = {{0, 0}, {7, 7}, {15, 15}, {23, 22}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(RedAt(dest, x, y), expected[y][x]) << x << "," << y;
}

TEST(BlendOver, HorizontalGradientAdvancesByPairs)
{
    const TestSurface dest(4, 1);
    BlendOverFilled(dest, 0, {{{0, 0, 0}, {31, 31, 31}, {0, 0, 0}, {31, 31, 31}}, 32});
    // Each of the two accumulators advances by (31·2)/4 = 15.5 per pair. Row 0's even one starts
    // at max(0, −0.5) = 0, then reaches 15.5 at x 2. The odd one gives 0 at x 1 and 15.5 at x 3.
    const int expected[4] = {0, 0, 15, 15};
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(RedAt(dest, x, 0), expected[x]) << x;
}

TEST(BlendOver, WideAreaFollowsTheFixedPointRecipe)
{
    // Every corner differs and the width is odd, so whole groups of pixels,
    // single pairs and the last pixel all take part.
    const int width = 21, height = 5, weight = 20;
    const TestSurface source(width, height);
    const TestSurface dest(width, height);
    FillDistinct(source, 6);
    const Gradient g = {{{31, 0, 5}, {0, 31, 9}, {12, 3, 31}, {31, 31, 0}}, weight};
    const MRect rect = Rect(0, 0, height, width);
    BlendOver(source, dest, &rect, &rect, g);

    // Channels are fixed point scaled by weight·65536. A shift by 21 divides by 65536·32 and gives
    // the output channel; source channels carry 32−weight.
    const int whole = weight * 65536;
    int left[3], right[3], leftStep[3], rightStep[3];
    for (int c = 0; c < 3; c++) {
        left[c] = g.corners[0][c] * whole;
        right[c] = g.corners[1][c] * whole;
        // The row steps divide the corner difference by the height with C++ truncation toward
        // zero, the same as the recipe being matched.
        leftStep[c] = (g.corners[2][c] * whole - left[c]) / height;
        rightStep[c] = (g.corners[3][c] * whole - right[c]) / height;
    }
    for (int y = 0; y < height; y++) {
        int even[3], odd[3], step[3];
        for (int c = 0; c < 3; c++) {
            even[c] = odd[c] = left[c];
            // Even and odd pixels keep separate accumulators. Each moves by twice the per-pixel
            // step, once for every pixel of its own parity.
            step[c] = (right[c] - left[c]) * 2 / width;
            int& lowered = y % 2 == 0 ? even[c] : odd[c];
            // Half a weight comes off the even accumulator on even rows and off the odd one on odd
            // rows. It is clamped at 0 before any stepping.
            lowered = std::max(0, lowered - whole / 2);
        }
        for (int x = 0; x < width; x++) {
            // The odd width leaves x 20 as the last pixel, and it reads the even accumulator.
            int* accumulator = x % 2 == 0 || x == width - 1 ? even : odd;
            const Uint16 p = WordAt(source, x, y);
            const int channels[3] = {(p >> 10) & 31, (p >> 5) & 31, p & 31};
            int out[3];
            for (int c = 0; c < 3; c++)
                out[c] = std::max(0, (channels[c] * 65536 * (32 - weight) + accumulator[c]) >> 21);
            ASSERT_EQ(WordAt(dest, x, y), Pixel15(out[0], out[1], out[2])) << x << "," << y;
            // The last pixel does not step the even accumulator, and the next row restarts from
            // left anyway.
            if (x % 2 == 0 && x != width - 1)
                for (int c = 0; c < 3; c++) even[c] += step[c];
            else if (x % 2 == 1)
                for (int c = 0; c < 3; c++) odd[c] += step[c];
        }
        for (int c = 0; c < 3; c++) {
            left[c] += leftStep[c];
            right[c] += rightStep[c];
        }
    }
}

TEST(BlendOver, RowParityCountsFromTheRectangleEvenWhenItsTopIsClipped)
{
    const TestSurface source(4, 4);
    const TestSurface dest(4, 4);
    Fill(source, 0);
    Fill(dest, 0x7FFF);
    // The clip keeps rows 1 and 2 only. Row 0 must stay white.
    SDL_Rect clip = {0, 1, 4, 3};
    SDL_SetClipRect(dest, &clip);
    const Gradient g = {{{10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}}, 32};
    const MRect rect = Rect(0, 0, 4, 4);
    BlendOver(source, dest, &rect, &rect, g);
    EXPECT_EQ(WordAt(dest, 0, 0), 0x7FFF);
    // Row 1 is odd: its odd pixels carry the dither.
    EXPECT_EQ(RedAt(dest, 0, 1), 10);
    EXPECT_EQ(RedAt(dest, 1, 1), 9);
    EXPECT_EQ(RedAt(dest, 0, 2), 9);
    EXPECT_EQ(RedAt(dest, 1, 2), 10);
}

TEST(BlendOver, GradientTowardBlackNeverWrapsAChannel)
{
    // From 1 to 0 over eight pixels, the dithered accumulator of the last
    // even pixel falls below zero; the channel must stop at black.
    const TestSurface dest(8, 2);
    // The step is −whole/4 per pair. Row 0's even accumulator runs 0.5, 0.25, 0, −0.25, and the
    // −0.25 at x 6 must give 0. Row 1's odd one starts at 0.5 and gives 0 at x 1.
    BlendOverFilled(dest, 0, {{{1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}}, 32});
    const int expected[2][8] = {{0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(WordAt(dest, x, y), Pixel15(expected[y][x], expected[y][x], expected[y][x])) << x << "," << y;
}

// ---------------------------------------------------------------------------
// Glyphs

namespace {

// A font of two glyphs: 'a' 3 x 2 with full, no and half ink; 'b' 2 x 2 full.
class Glyphs : public ::testing::Test {
protected:
    // The font strip is 8 × 2 at 8 bits of ink per pixel. Glyph 'a' sits at strip columns 1..3 and
    // 'b' at 5..6, matching their across values. Every other code gets width 0.
    void SetUp() override
    {
        SDL_Rect rect = {0, 0, 8, 2};
        font.surface = SDLU_InitSurface(&rect, 8);
        for (int code = 0; code < 256; code++)
            font.width[code] = font.across[code] = 0;
        font.width['a'] = 3;
        font.across['a'] = 1;
        font.width['b'] = 2;
        font.across['b'] = 5;
        const Uint8 ink[2][8] = {{0, 255, 0, 128, 0, 255, 255, 0}, {0, 255, 255, 255, 0, 255, 255, 0}};
        for (int y = 0; y < 2; y++)
            std::memcpy(static_cast<Uint8*>(font.surface->pixels) + y * font.surface->pitch, ink[y], 8);
        // SurfaceBlitCharacter takes no destination, so the glyph tests draw into dest because it
        // is acquired here. TearDown releases it before freeing it.
        dest = Surface15(12, 8);
        Fill(dest, background);
        SDLU_AcquireSurface(dest);
    }
    void TearDown() override
    {
        SDLU_ReleaseSurface(dest);
        SDL_FreeSurface(dest);
        SDL_FreeSurface(font.surface);
    }

    DuroveziFont font;
    SDL_Surface* dest = nullptr;
    const Uint16 background = Pixel15(20, 20, 20);
};

}  // namespace

TEST_F(Glyphs, InkWritesTheColourBlendsOrLeavesAndThePenAdvances)
{
    // MPoint lists v before h, so this pen is at row 1, column 2. After the draw h has advanced by
    // the width 3 to 5, and v is unchanged.
    MPoint pen = {1, 2};
    SurfaceBlitCharacter(&font, 'a', &pen, 31, 0, 0, 0);
    EXPECT_EQ(pen.h, 5);
    EXPECT_EQ(pen.v, 1);
    // Ink >> 3 gives the 32nds. Ink 255 reaches 31 and writes the colour exactly, with no blend.
    EXPECT_EQ(WordAt(dest, 2, 1), 0x7C00);      // ink 255: the colour
    EXPECT_EQ(WordAt(dest, 3, 1), background);  // ink 0: left alone
    // ink 128 is 16 of 32: (20 x 16 + 31 x 16) >> 5 red, 20 x 16 >> 5 others
    EXPECT_EQ(WordAt(dest, 4, 1), Pixel15(25, 10, 10));
    EXPECT_EQ(WordAt(dest, 3, 2), 0x7C00);
    EXPECT_EQ(WordAt(dest, 1, 1), background);
}

TEST_F(Glyphs, ShadowDarkensBelowRightAndStaysUnderTheGlyph)
{
    MPoint pen = {1, 1};
    // Shadow 1 draws a black copy one pixel down and right, before the glyph itself. Full ink
    // there is exact black.
    SurfaceBlitCharacter(&font, 'b', &pen, 0, 0, 31, 1);
    // Glyph b covers (1..2, 1..2); its shadow (2..3, 2..3), black where ink is full.
    EXPECT_EQ(WordAt(dest, 1, 1), 0x001F);
    EXPECT_EQ(WordAt(dest, 2, 2), 0x001F);  // glyph over its own shadow
    EXPECT_EQ(WordAt(dest, 3, 2), 0);
    EXPECT_EQ(WordAt(dest, 3, 3), 0);
    EXPECT_EQ(WordAt(dest, 2, 3), 0);
    EXPECT_EQ(WordAt(dest, 3, 1), background);
    EXPECT_EQ(WordAt(dest, 4, 4), background);
}

TEST_F(Glyphs, HalfInkShadowHalvesThePixel)
{
    MPoint pen = {0, 0};
    // Shadow 2 offsets by two pixels. The ink-128 column lands at (4, 2), where 20·16 >> 5 = 10
    // keeps half the background.
    SurfaceBlitCharacter(&font, 'a', &pen, 0, 0, 31, 2);
    // 'a' pixel (2, 0) has ink 128: its shadow at (4, 2) keeps 16 of 32.
    EXPECT_EQ(WordAt(dest, 4, 2), Pixel15(10, 10, 10));
}

TEST_F(Glyphs, ShadowOutsideTheClipIsNotDrawn)
{
    // The clip is x 0..3, y 0..2. The glyph fits, but its shadow's lower row at y 3 does not.
    SDL_Rect clip = {0, 0, 4, 3};
    SDL_SetClipRect(dest, &clip);
    MPoint pen = {1, 1};
    SurfaceBlitCharacter(&font, 'b', &pen, 0, 0, 31, 1);
    EXPECT_EQ(WordAt(dest, 1, 1), 0x001F);
    // The shadow is clipped pixel by pixel: its row 2 appears and its row 3 does not.
    EXPECT_EQ(WordAt(dest, 3, 2), 0);           // inside the clip
    EXPECT_EQ(WordAt(dest, 3, 3), background);  // below the clip
    EXPECT_EQ(WordAt(dest, 2, 3), background);
}

TEST_F(Glyphs, GlyphCrossingTheClipIsSkippedButThePenMoves)
{
    // This clip ends at x 3 while 'a' spans x 2..4. The whole glyph is dropped, unlike its clipped
    // shadow, and the pen still moves.
    SDL_Rect clip = {0, 0, 4, 8};
    SDL_SetClipRect(dest, &clip);
    MPoint pen = {0, 2};
    SurfaceBlitCharacter(&font, 'a', &pen, 31, 0, 0, 0);  // x 2..4 crosses x = 4
    EXPECT_EQ(pen.h, 5);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 12; x++)
            ASSERT_EQ(WordAt(dest, x, y), background) << x << "," << y;
}

TEST_F(Glyphs, MissingCharacterNeitherDrawsNorMoves)
{
    // 'z' has width 0, so nothing is drawn and the pen moves by 0.
    MPoint pen = {0, 0};
    SurfaceBlitCharacter(&font, 'z', &pen, 31, 0, 0, 2);
    EXPECT_EQ(pen.h, 0);
    EXPECT_EQ(WordAt(dest, 0, 0), background);
}

TEST_F(Glyphs, WeightedCharacter)
{
    MPoint pen = {0, 0};
    // Weight 0 returns before drawing or advancing.
    SurfaceBlitWeightedCharacter(&font, 'a', &pen, 31, 0, 0, 0);
    EXPECT_EQ(pen.h, 0);  // weight 0 does not even move the pen
    EXPECT_EQ(WordAt(dest, 0, 0), background);

    // These expectations treat weight 31 like the unweighted draw: full ink writes the colour
    // exactly and ink 128 takes 16 of 32 (red 25).
    SurfaceBlitWeightedCharacter(&font, 'a', &pen, 31, 0, 0, 31);
    EXPECT_EQ(pen.h, 3);
    EXPECT_EQ(WordAt(dest, 0, 0), 0x7C00);  // weight 31 is full strength
    EXPECT_EQ(WordAt(dest, 2, 0), Pixel15(25, 10, 10));

    // The scaled ink is ((ink >> 3)·weight) >> 5. Full ink gives (31·16) >> 5 = 15 and ink 128
    // gives (16·16) >> 5 = 8. The glyph starts at column 3 because the pen is at 3.
    SurfaceBlitWeightedCharacter(&font, 'a', &pen, 31, 0, 0, 16);
    EXPECT_EQ(pen.h, 6);
    // Full ink at weight 16 is 15 of 32; half ink 8 of 32.
    EXPECT_EQ(WordAt(dest, 3, 0), Pixel15((20 * 17 + 31 * 15) >> 5, (20 * 17) >> 5, (20 * 17) >> 5));
    EXPECT_EQ(WordAt(dest, 5, 0), Pixel15((20 * 24 + 31 * 8) >> 5, (20 * 24) >> 5, (20 * 24) >> 5));

    // Weight 32 has no special case for full ink: 31 of 32.
    SurfaceBlitWeightedCharacter(&font, 'b', &pen, 0, 0, 0, 32);
    EXPECT_EQ(WordAt(dest, 6, 1), Pixel15(0, 0, 0));
    EXPECT_EQ(pen.h, 8);
    SurfaceBlitWeightedCharacter(&font, 'b', &pen, 31, 31, 31, 32);
    EXPECT_EQ(WordAt(dest, 8, 0), Pixel15((20 + 31 * 31) >> 5, (20 + 31 * 31) >> 5, (20 + 31 * 31) >> 5));
}

TEST(WideGlyphs, EveryInkLevelFollowsTheGlyphAndShadowRules)
{
    // 19 columns: eight together twice, then three one by one; the ink runs
    // through every level, full and empty included.
    const int width = 19, height = 3;
    SDL_Rect stripSize = {0, 0, 24, height};
    DuroveziFont font;
    // The glyph starts at strip column 2 (across 2), and the 24-wide strip leaves room on both
    // sides.
    font.surface = SDLU_InitSurface(&stripSize, 8);
    for (int code = 0; code < 256; code++)
        font.width[code] = font.across[code] = 0;
    font.width['w'] = width;
    font.across['w'] = 2;
    Uint8 ink[height][width];
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // The formula spreads ink over 0..255 and caps anything above 255. The two writes
            // below force one full and one empty pixel so both end cases occur.
            ink[y][x] = static_cast<Uint8>((x * 53 + y * 97) % 263 > 255 ? 255 : (x * 53 + y * 97) % 263);
            static_cast<Uint8*>(font.surface->pixels)[y * font.surface->pitch + 2 + x] = ink[y][x];
        }
    }
    ink[1][4] = 255;
    ink[2][9] = 0;
    static_cast<Uint8*>(font.surface->pixels)[1 * font.surface->pitch + 2 + 4] = 255;
    static_cast<Uint8*>(font.surface->pixels)[2 * font.surface->pitch + 2 + 9] = 0;

    // The reference blend, in 32nds, for channel weight a between pixel p and colour r, g, b.
    const auto mix = [](Uint16 p, int a, int r, int g, int b) {
        return Pixel15((((p >> 10) & 31) * (32 - a) + r * a) >> 5, (((p >> 5) & 31) * (32 - a) + g * a) >> 5,
                       ((p & 31) * (32 - a) + b * a) >> 5);
    };
    struct Case {
        int weight;  // -1: SurfaceBlitCharacter with shadow 2
    };
    for (const Case c : {Case{-1}, Case{20}, Case{32}}) {
        const TestSurface dest(24, 8);
        FillDistinct(dest, 7);
        const TestSurface expected(24, 8);
        // The expected surface starts as a copy of dest, so pixels outside the glyph and shadow
        // must match unchanged.
        SDL_BlitSurface(dest, nullptr, expected, nullptr);
        const int left = 1, top = 1, r = 31, g = 12, b = 3;
        if (c.weight < 0) {
            // In the unweighted case the shadow is applied first, two pixels down and right, in
            // black. Full ink writes exact 0.
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++) {
                    const int a = ink[y][x] >> 3;
                    const Uint16 p = WordAt(expected, left + x + 2, top + y + 2);
                    SetWordAt(expected, left + x + 2, top + y + 2, a == 31 ? 0 : mix(p, a, 0, 0, 0));
                }
        }
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                // The glyph pass reads expected after the shadow pass, so the glyph blends over
                // its own shadow. Only the unweighted path writes the colour exactly at 31.
                const int a = c.weight < 0 ? ink[y][x] >> 3 : ((ink[y][x] >> 3) * c.weight) >> 5;
                const Uint16 p = WordAt(expected, left + x, top + y);
                SetWordAt(expected, left + x, top + y, c.weight < 0 && a == 31 ? Pixel15(r, g, b) : mix(p, a, r, g, b));
            }
        // The draw routines take no destination, so dest is acquired just for the call and
        // released before it is read.
        SDLU_AcquireSurface(dest);
        // The pen goes in as row then column, and the check below needs h advanced by the full
        // width.
        MPoint pen = {top, left};
        if (c.weight < 0)
            SurfaceBlitCharacter(&font, 'w', &pen, r, g, b, 2);
        else
            SurfaceBlitWeightedCharacter(&font, 'w', &pen, r, g, b, c.weight);
        SDLU_ReleaseSurface(dest);
        EXPECT_EQ(pen.h, left + width);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 24; x++)
                ASSERT_EQ(WordAt(dest, x, y), WordAt(expected, x, y)) << "weight " << c.weight << " at " << x << "," << y;
    }
    SDL_FreeSurface(font.surface);
}

// ---------------------------------------------------------------------------
// Changed cells

class CellUpdates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // InitBlitter comes first so the update and refresh flags start cleared. The screen is 640
        // × 480 in 5-6-5 format and all white, so any write shows.
        InitBlitter();
        frontSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_FillRect(frontSurface, nullptr, 0xFFFF);
        // The board is 144 × 312, 24 rows taller than the 288-row window rectangle. The window
        // spans rows 96..383 and columns 416..559 of the screen.
        SDL_Rect board = {0, 0, 144, 312};
        playerSpriteSurface[1] = SDLU_InitSurface(&board, 16);
        FillDistinct(playerSpriteSurface[1], 5);
        control[1] = kPlayerControl;
        playerWindowVisible[1] = true;
        playerWindowRect[1] = Rect(96, 416, 384, 560);
    }
    void TearDown() override
    {
        SDL_FreeSurface(playerSpriteSurface[1]);
        SDL_FreeSurface(frontSurface);
        frontSurface = nullptr;
    }

    // The screen pixel that shows board pixel (x, y) of player 1.
    Uint16 ScreenAt(int x, int y) { return WordAt(frontSurface, 416 + x, 96 - 24 + y); }
    // Converts the board's 5-5-5 pixel to the screen's 5-6-5. Blue stays, red and green shift up
    // one bit, and green's top bit is copied into the new low bit. For example, 0x7FFF becomes
    // 0xFFFF.
    Uint16 BoardAt(int x, int y)
    {
        const Uint16 c = WordAt(playerSpriteSurface[1], x, y);
        return static_cast<Uint16>((c & 0x1F) | ((c << 1) & 0xFFC0) | ((c >> 4) & 0x0020));
    }
};

TEST_F(CellUpdates, MarksEveryCellTheRectangleTouches)
{
    struct Case {
        MRect rect;
        int firstColumn, endColumn, firstRow, endRow;
    };
    // Cells are 24 pixels square. Rect(20, 30, 50, 50) touches columns 30/24 = 1 through 49/24 = 2
    // and rows 0 through 2. Negative edges clamp to cell 0, and areas past the board clamp to the
    // last cell, column 5 and row 12.
    const Case cases[] = {
        {Rect(20, 30, 50, 50), 1, 3, 0, 3},
        {Rect(24, 24, 48, 48), 1, 2, 1, 2},
        {Rect(-2, -2, 32, 32), 0, 2, 0, 2},
        {Rect(300, 130, 340, 170), 5, 6, 12, 13},
        {Rect(400, 200, 420, 220), 5, 6, 12, 13},  // wholly beyond: the last cell
    };
    for (const Case& c : cases) {
        // Resets the flags so each case sees only its own marks.
        InitBlitter();
        SetUpdateRect(0, &c.rect);
        EXPECT_TRUE(refresh[0]);
        EXPECT_FALSE(refresh[1]);
        for (int column = 0; column < kGridAcross; column++)
            for (int row = 0; row < kGridDown; row++)
                EXPECT_EQ(update[0][column][row], column >= c.firstColumn && column < c.endColumn &&
                                                      row >= c.firstRow && row < c.endRow)
                    << "rect " << c.rect.top << "," << c.rect.left << " cell " << column << "," << row;
    }
}

TEST_F(CellUpdates, SendsTheUnionOfChangedCellsAndClearsTheirFlags)
{
    // The first rectangle marks cell (1, 1) and the second marks cell (3, 2).
    const MRect first = Rect(24, 24, 48, 48), second = Rect(48, 72, 72, 96);
    SetUpdateRect(1, &first);
    SetUpdateRect(1, &second);
    UpdatePlayerWindow(1);
    for (int y = 24; y < 312; y += 3) {
        for (int x = 0; x < 144; x += 3) {
            // The expectations cover the whole box x 24..95, y 24..71, including unmarked cells
            // between the two marked ones. Everything else stays white.
            const bool sent = y < 72 && x >= 24 && x < 96;
            ASSERT_EQ(ScreenAt(x, y), sent ? BoardAt(x, y) : 0xFFFF) << x << "," << y;
        }
    }
    for (int column = 0; column < kGridAcross; column++)
        for (int row = 0; row < kGridDown; row++)
            EXPECT_FALSE(update[1][column][row]);
}

TEST_F(CellUpdates, RowZeroIsNeverSentNorCleared)
{
    // This marks cell (0, 0). Board row 0 would land on screen row 72, above the window.
    const MRect top = Rect(0, 0, 10, 10);
    SetUpdateRect(1, &top);
    UpdatePlayerWindow(1);
    EXPECT_TRUE(update[1][0][0]);
    EXPECT_EQ(ScreenAt(0, 24), 0xFFFF);
    // Screen (416, 72) is where board pixel (0, 0) would go, and it stays white.
    EXPECT_EQ(WordAt(frontSurface, 416, 72), 0xFFFF);
}

TEST_F(CellUpdates, HiddenOrUnmarkedBoardsSendNothing)
{
    const MRect cell = Rect(24, 0, 48, 24);
    // With nothing marked, nothing is sent.
    UpdatePlayerWindow(1);  // nothing marked since start
    EXPECT_EQ(ScreenAt(0, 24), 0xFFFF);

    SetUpdateRect(1, &cell);
    // A board under kNobodyControl sends nothing for its marked cell.
    control[1] = kNobodyControl;
    UpdatePlayerWindow(1);
    EXPECT_EQ(ScreenAt(0, 24), 0xFFFF);

    control[1] = kAIControl;
    playerWindowVisible[1] = false;
    UpdatePlayerWindow(1);
    EXPECT_EQ(ScreenAt(0, 24), 0xFFFF);
    // A hidden window sends nothing and keeps the mark, so the later visible update still sends
    // the cell.
    EXPECT_TRUE(update[1][0][1]);

    playerWindowVisible[1] = true;
    UpdatePlayerWindow(1);
    EXPECT_EQ(ScreenAt(0, 24), BoardAt(0, 24));
}

TEST_F(CellUpdates, RefreshSendsTheWholeWindowOrMasksAMissingBoard)
{
    // A refresh sends every board row from 24 down, marked or not, and leaves the pixels just left
    // of and above the window white.
    RefreshPlayerWindow(1);
    for (int y = 24; y < 312; y += 7)
        for (int x = 0; x < 144; x += 5)
            ASSERT_EQ(ScreenAt(x, y), BoardAt(x, y)) << x << "," << y;
    EXPECT_EQ(ScreenAt(143, 311), BoardAt(143, 311));
    EXPECT_EQ(WordAt(frontSurface, 415, 200), 0xFFFF);
    EXPECT_EQ(WordAt(frontSurface, 416, 95), 0xFFFF);

    SDL_Rect screen = {0, 0, 640, 480};
    backdropSurface = SDLU_InitSurface(&screen, 16);
    FillDistinct(backdropSurface, 9);
    // Under kNobodyControl a refresh copies the backdrop's own window area, converted to 5-6-5,
    // instead of the board.
    control[1] = kNobodyControl;
    RefreshPlayerWindow(1);
    for (int y = 96; y < 384; y += 7) {
        for (int x = 416; x < 560; x += 5) {
            const Uint16 c = WordAt(backdropSurface, x, y);
            ASSERT_EQ(WordAt(frontSurface, x, y), (c & 0x1F) | ((c << 1) & 0xFFC0) | ((c >> 4) & 0x0020));
        }
    }
    EXPECT_EQ(WordAt(frontSurface, 560, 200), 0xFFFF);
    // The backdrop is a global, so it is freed and set back to null before any other test runs.
    SDL_FreeSurface(backdropSurface);
    backdropSurface = nullptr;
}
