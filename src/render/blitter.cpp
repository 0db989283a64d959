#include "render/blitter.h"

#include <cstring>

#include "platform/SDLU.h"
#include "render/gworld.h"
#include "rules/stage.h"

bool update[2][kGridAcross][kGridDown];
bool refresh[2];

namespace {

// The part of a w x h area that lies inside the destination's clip rectangle,
// relative to the rectangles' top-left corners: x0 <= x < x1, y0 <= y < y1.
struct Area {
    int x0, y0, x1, y1;
};

bool ClipArea(const SDL_Surface* dest, const MRect* destRect, int width, int height, Area* area)
{
    const SDL_Rect& clip = dest->clip_rect;
    const int clipLeft = clip.x, clipTop = clip.y;
    const int clipRight = clip.x + clip.w, clipBottom = clip.y + clip.h;
    const int left = destRect->left, top = destRect->top;
    const int right = left + width, bottom = top + height;
    if (left > clipRight || right < clipLeft || top > clipBottom || bottom < clipTop)
        return false;
    area->x0 = left < clipLeft ? clipLeft - left : 0;
    area->y0 = top < clipTop ? clipTop - top : 0;
    area->x1 = right > clipRight ? width - (right - clipRight) : width;
    area->y1 = bottom > clipBottom ? height - (bottom - clipBottom) : height;
    return area->x0 < area->x1 && area->y0 < area->y1;
}

inline Uint16* PixelRow(SDL_Surface* surface, int y)
{
    return reinterpret_cast<Uint16*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
}

inline const Uint8* ByteRow(const SDL_Surface* surface, int y)
{
    return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
}

// Three channels side by side with ten bits of room each (blue 0-9, red
// 10-19, green 21-30), so one multiply weighs all three: 31 x 32 never
// carries into the next channel.
const Uint32 kSpreadMask = 0x03E07C1F;

inline Uint32 Spread(Uint32 pixel)
{
    return (pixel | (pixel << 16)) & kSpreadMask;
}

inline Uint16 Pack(Uint32 spread)
{
    return static_cast<Uint16>((spread & 0x7C1F) | ((spread >> 16) & 0x03E0));
}

// (pixel x keep + colour term) >> 5 in every channel.
inline Uint16 Weigh(Uint32 pixel, Uint32 keep, Uint32 colourTerm)
{
    return Pack(((Spread(pixel) * keep + colourTerm) >> 5) & kSpreadMask);
}

inline int Red(Uint32 pixel) { return (pixel >> 10) & 31; }
inline int Green(Uint32 pixel) { return (pixel >> 5) & 31; }
inline int Blue(Uint32 pixel) { return pixel & 31; }

inline Uint16 Compose(int r, int g, int b)
{
    return static_cast<Uint16>((r << 10) | (g << 5) | b);
}

// Eight pixels side by side, so the per-channel alpha mixes run eight at a
// time in 16-bit lanes (31 x 31 + 31 x 31 fits); the compiler maps these onto
// whatever vector unit the machine has.
typedef Uint16 Pixels8 __attribute__((vector_size(16)));
const int kLanes = 8;

inline Pixels8 Load8(const Uint16* from)
{
    Pixels8 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

inline void Store8(Uint16* to, Pixels8 v)
{
    std::memcpy(to, &v, sizeof v);
}

// eight(x) for each whole group of eight columns from `from`, then one(x)
// for each column left before `to`.
template <typename Eight, typename One>
inline void EightsThenOnes(int from, int to, Eight eight, One one)
{
    int x = from;
    for (; x + kLanes <= to; x += kLanes)
        eight(x);
    for (; x < to; x++)
        one(x);
}

// (first x w + second x (31 - w)) >> 5 in every channel, w per channel.
inline Pixels8 Mix8(Pixels8 first, Pixels8 second, Pixels8 wr, Pixels8 wg, Pixels8 wb)
{
    const Pixels8 r = (((first >> 10) & 31) * wr + ((second >> 10) & 31) * (31 - wr)) >> 5;
    const Pixels8 g = (((first >> 5) & 31) * wg + ((second >> 5) & 31) * (31 - wg)) >> 5;
    const Pixels8 b = ((first & 31) * wb + (second & 31) * (31 - wb)) >> 5;
    return (r << 10) | (g << 5) | b;
}

// Lanes where the condition holds take one value, the others the other.
inline Pixels8 Choose(Pixels8 condition, Pixels8 whenTrue, Pixels8 whenFalse)
{
    return (whenTrue & condition) | (whenFalse & ~condition);
}

inline Pixels8 AlphaMix8(Pixels8 a, Pixels8 b, Pixels8 alpha)
{
    const Pixels8 mixed = Mix8(a, b, (alpha >> 10) & 31, (alpha >> 5) & 31, alpha & 31);
    const Pixels8 white = reinterpret_cast<Pixels8>(alpha == 0x7FFF);
    const Pixels8 black = reinterpret_cast<Pixels8>(alpha == 0);
    return Choose(white, a, Choose(black, b, mixed));
}

inline Pixels8 DualAlphaMix8(Pixels8 a, Pixels8 b, Pixels8 alpha, Uint16 weight)
{
    const Pixels8 wr = (((alpha >> 10) & 31) * weight) >> 5;
    const Pixels8 wg = (((alpha >> 5) & 31) * weight) >> 5;
    const Pixels8 wb = ((alpha & 31) * weight) >> 5;
    const Pixels8 mixed = Mix8(b, a, wr, wg, wb);
    const Pixels8 none = reinterpret_cast<Pixels8>((wr | wg | wb) == 0);
    const Pixels8 all = reinterpret_cast<Pixels8>((wr & wg & wb) == 31);
    return Choose(none, a, Choose(all, b, mixed));
}

// Eight glyph pixels: ink bytes widened to lanes and cut to 0-31.
typedef Uint8 Bytes8 __attribute__((vector_size(8)));

inline Pixels8 Ink8(const Uint8* from)
{
    Bytes8 bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    return __builtin_convertvector(bytes, Pixels8) >> 3;
}

// (pixel x (32 - a) + colour x a) >> 5 in every channel, a per lane.
inline Pixels8 Tint8(Pixels8 pixels, Pixels8 a, Uint16 r, Uint16 g, Uint16 b)
{
    const Pixels8 keep = 32 - a;
    const Pixels8 red = (((pixels >> 10) & 31) * keep + r * a) >> 5;
    const Pixels8 green = (((pixels >> 5) & 31) * keep + g * a) >> 5;
    const Pixels8 blue = ((pixels & 31) * keep + b * a) >> 5;
    return (red << 10) | (green << 5) | blue;
}

// The mask word holding an absolute bit position, its bytes combined most
// significant first so the bit order is the same on every machine. Rows are
// padded to four bytes, so the word never reaches past its row.
inline Uint32 MaskWord(const Uint8* row, int bit)
{
    const Uint8* bytes = row + ((bit >> 5) << 2);
    return (Uint32(bytes[0]) << 24) | (Uint32(bytes[1]) << 16) | (Uint32(bytes[2]) << 8) | bytes[3];
}

// One row of a 1-bit mask, walked as runs of set bits, a word at a time.
// Positions are relative pixels; base is the absolute bit of pixel 0.
struct MaskRun {
    const Uint8* row;
    int base;
    int end;
    int x;

    MaskRun(const SDL_Surface* mask, const MRect* maskRect, int y, int x0, int x1)
        : row(ByteRow(mask, maskRect->top + y)), base(8 * (maskRect->left / 8)), end(x1), x(x0)
    {
    }

    // The next run [*first, *last) of set bits, or false when the row is done.
    bool Next(int* first, int* last)
    {
        int bit = base + x;
        const int stop = base + end;
        while (bit < stop) {
            const Uint32 word = MaskWord(row, bit) << (bit & 31);
            if (word != 0) {
                bit += __builtin_clz(word);
                break;
            }
            bit = (bit | 31) + 1;
        }
        if (bit >= stop)
            return false;
        const int start = bit;
        while (bit < stop) {
            const int offset = bit & 31;
            // Inverted, the set bits lead as zeros; the bits shifted in below
            // the word's end become ones and stop the count there.
            const Uint32 clear = ~(MaskWord(row, bit) << offset);
            const int run = clear == 0 ? 32 : __builtin_clz(clear);
            bit += run;
            if (run < 32 - offset)
                break;
        }
        *first = start - base;
        *last = (bit < stop ? bit : stop) - base;
        x = *last;
        return true;
    }
};

inline int Width(const MRect* rect) { return rect->right - rect->left; }
inline int Height(const MRect* rect) { return rect->bottom - rect->top; }

// row(y, out, area) for each row of a width x height area at destRect that
// lies inside the destination's clip rectangle; out is the row's pixel 0 of
// the area, whose columns area.x0 to area.x1 lie inside. Inlined, so the
// compositing loops stay as tight as if written out each time.
template <typename Row>
inline void ForEachClippedRow(SDL_Surface* dest, const MRect* destRect, int width, int height, Row row)
{
    Area area;
    if (!ClipArea(dest, destRect, width, height, &area))
        return;
    for (int y = area.y0; y < area.y1; y++)
        row(y, PixelRow(dest, destRect->top + y) + destRect->left, area);
}

// run(first, last) for each run of set mask bits in row y of the area.
template <typename Run>
inline void ForEachMaskRun(const SDL_Surface* mask, const MRect* maskRect, int y, const Area& area, Run run)
{
    MaskRun runs(mask, maskRect, y, area.x0, area.x1);
    int first, last;
    while (runs.Next(&first, &last))
        run(first, last);
}

}  // namespace

void SurfaceBlitMask(SDL_Surface* source, SDL_Surface* mask, SDL_Surface* dest,
                     const MRect* sourceRect, const MRect* maskRect, const MRect* destRect)
{
    ForEachClippedRow(dest, destRect, Width(sourceRect), Height(sourceRect), [&](int y, Uint16* out, const Area& area) {
        const Uint16* in = PixelRow(source, sourceRect->top + y) + sourceRect->left;
        ForEachMaskRun(mask, maskRect, y, area, [&](int first, int last) {
            std::memcpy(out + first, in + first, (last - first) * sizeof(Uint16));
        });
    });
}

void SurfaceBlitBlob(const MRect* sourceRect, const MRect* destRect)
{
    SurfaceBlitMask(blobSurface, maskSurface, SDLU_GetCurrentSurface(), sourceRect, sourceRect, destRect);
}

void SurfaceBlitColor(SDL_Surface* mask, SDL_Surface* dest, const MRect* maskRect, const MRect* destRect,
                      int r, int g, int b, int weight)
{
    const Uint32 keep = 32 - weight;
    const Uint32 colourTerm = Spread(Compose(r, g, b)) * weight;
    const Pixels8 weights = Pixels8{} + static_cast<Uint16>(weight);
    ForEachClippedRow(dest, destRect, Width(maskRect), Height(maskRect), [&](int y, Uint16* out, const Area& area) {
        ForEachMaskRun(mask, maskRect, y, area, [&](int first, int last) {
            EightsThenOnes(
                first, last,
                [&](int x) {
                    Store8(out + x, Tint8(Load8(out + x), weights, static_cast<Uint16>(r), static_cast<Uint16>(g),
                                          static_cast<Uint16>(b)));
                },
                [&](int x) { out[x] = Weigh(out[x], keep, colourTerm); });
        });
    });
}

void SurfaceBlitColorOver(SDL_Surface* source, SDL_Surface* dest, const MRect* sourceRect, const MRect* destRect,
                          int r, int g, int b, int weight)
{
    const Uint32 keep = 32 - weight;
    const Uint32 colourTerm = Spread(Compose(r, g, b)) * weight;
    ForEachClippedRow(dest, destRect, Width(destRect), Height(destRect), [&](int y, Uint16* out, const Area& area) {
        const Uint16* in = PixelRow(source, sourceRect->top + y) + sourceRect->left;
        for (int x = area.x0; x < area.x1; x++)
            out[x] = Weigh(in[x], keep, colourTerm);
    });
}

void SurfaceBlitAlpha(SDL_Surface* sourceA, SDL_Surface* sourceB, SDL_Surface* alpha, SDL_Surface* dest,
                      const MRect* rectA, const MRect* rectB, const MRect* alphaRect, const MRect* destRect)
{
    ForEachClippedRow(dest, destRect, Width(rectB), Height(rectB), [&](int y, Uint16* out, const Area& area) {
        const Uint16* inA = PixelRow(sourceA, rectA->top + y) + rectA->left;
        const Uint16* inB = PixelRow(sourceB, rectB->top + y) + rectB->left;
        const Uint16* weights = PixelRow(alpha, alphaRect->top + y) + alphaRect->left;
        EightsThenOnes(
            area.x0, area.x1,
            [&](int x) { Store8(out + x, AlphaMix8(Load8(inA + x), Load8(inB + x), Load8(weights + x))); },
            [&](int x) {
                const Uint32 a = weights[x];
                if (a == 0x7FFF) {
                    out[x] = inA[x];
                } else if (a == 0) {
                    out[x] = inB[x];
                } else {
                    const Uint32 pa = inA[x], pb = inB[x];
                    const int ar = Red(a), ag = Green(a), ab = Blue(a);
                    out[x] = Compose((Red(pa) * ar + Red(pb) * (31 - ar)) >> 5,
                                     (Green(pa) * ag + Green(pb) * (31 - ag)) >> 5,
                                     (Blue(pa) * ab + Blue(pb) * (31 - ab)) >> 5);
                }
            });
    });
}

void SurfaceBlitWeightedDualAlpha(SDL_Surface* sourceA, SDL_Surface* sourceB, SDL_Surface* mask,
                                  SDL_Surface* alpha, SDL_Surface* dest, const MRect* rectA, const MRect* rectB,
                                  const MRect* maskRect, const MRect* alphaRect, const MRect* destRect, int weight)
{
    ForEachClippedRow(dest, destRect, Width(rectB), Height(rectB), [&](int y, Uint16* out, const Area& area) {
        const Uint16* inA = PixelRow(sourceA, rectA->top + y) + rectA->left;
        const Uint16* inB = PixelRow(sourceB, rectB->top + y) + rectB->left;
        const Uint16* weights = PixelRow(alpha, alphaRect->top + y) + alphaRect->left;
        ForEachMaskRun(mask, maskRect, y, area, [&](int first, int last) {
            int x = first;
            for (; x + kLanes <= last; x += kLanes)
                Store8(out + x, DualAlphaMix8(Load8(inA + x), Load8(inB + x), Load8(weights + x), weight));
            // A short end of a run still goes eight at a time while the eight
            // lie inside the area, the lanes past the run keeping their pixels.
            if (x < last && x + kLanes <= area.x1) {
                const Pixels8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
                const Pixels8 pastRun = reinterpret_cast<Pixels8>(lane >= static_cast<Uint16>(last - x));
                const Pixels8 mixed = DualAlphaMix8(Load8(inA + x), Load8(inB + x), Load8(weights + x), weight);
                Store8(out + x, Choose(pastRun, Load8(out + x), mixed));
                x = last;
            }
            for (; x < last; x++) {
                const Uint32 a = weights[x];
                const int ar = (Red(a) * weight) >> 5;
                const int ag = (Green(a) * weight) >> 5;
                const int ab = (Blue(a) * weight) >> 5;
                if ((ar | ag | ab) == 0) {
                    out[x] = inA[x];
                } else if (ar == 31 && ag == 31 && ab == 31) {
                    out[x] = inB[x];
                } else {
                    const Uint32 pa = inA[x], pb = inB[x];
                    out[x] = Compose((Red(pb) * ar + Red(pa) * (31 - ar)) >> 5,
                                     (Green(pb) * ag + Green(pa) * (31 - ag)) >> 5,
                                     (Blue(pb) * ab + Blue(pa) * (31 - ab)) >> 5);
                }
            }
        });
    });
}

namespace {

// A colour of the gradient: three channels in 16.16 fixed point, weight included.
struct Channels {
    int r, g, b;
};

inline Channels Scaled(int r, int g, int b, int scale)
{
    return {r * scale, g * scale, b * scale};
}

inline void Advance(Channels* colour, const Channels& step)
{
    colour->r += step.r;
    colour->g += step.g;
    colour->b += step.b;
}

inline int Lowered(int value, int by)
{
    return value > by ? value - by : 0;
}

// A gradient falling toward black can take an accumulator below zero; a
// channel never goes below black.
inline int NotBelowBlack(int channel)
{
    return channel < 0 ? 0 : channel;
}

inline Uint16 Blended(Uint32 pixel, int keep, const Channels& colour)
{
    return Compose(NotBelowBlack((Red(pixel) * keep + colour.r) >> 21),
                   NotBelowBlack((Green(pixel) * keep + colour.g) >> 21),
                   NotBelowBlack((Blue(pixel) * keep + colour.b) >> 21));
}

// Eight pixels of the gradient at once. With keep = (32 - weight) x 65536,
// (source x keep + accumulator) >> 21 equals
// (source x (32 - weight) + (accumulator >> 16)) >> 5 exactly, because the
// low 16 bits of the accumulator can never carry past bit 21; so the
// channels fit 16-bit lanes once the accumulators are cut to their whole part.
typedef Sint32 Accumulators8 __attribute__((vector_size(32)));
typedef Sint16 Channel8 __attribute__((vector_size(16)));

// The whole parts of the accumulators of four pairs, even and odd pixels alternating.
inline Channel8 PairLanes(int even, int odd, int step)
{
    const Accumulators8 pairIndex = {0, 0, 1, 1, 2, 2, 3, 3};
    const Accumulators8 start = {even, odd, even, odd, even, odd, even, odd};
    return __builtin_convertvector((start + pairIndex * step) >> 16, Channel8);
}

inline Channel8 BlendedChannel8(Pixels8 source, Sint16 keep, Channel8 whole)
{
    const Channel8 value = (reinterpret_cast<Channel8>(source) * keep + whole) >> 5;
    return value & ~(value >> 15);
}

inline Pixels8 Blended8(Pixels8 pixels, Sint16 keep, const Channels& even, const Channels& odd,
                        const Channels& step)
{
    const Channel8 r = BlendedChannel8((pixels >> 10) & 31, keep, PairLanes(even.r, odd.r, step.r));
    const Channel8 g = BlendedChannel8((pixels >> 5) & 31, keep, PairLanes(even.g, odd.g, step.g));
    const Channel8 b = BlendedChannel8(pixels & 31, keep, PairLanes(even.b, odd.b, step.b));
    return (reinterpret_cast<Pixels8>(r) << 10) | (reinterpret_cast<Pixels8>(g) << 5) | reinterpret_cast<Pixels8>(b);
}

}  // namespace

void SurfaceBlitBlendOver(SDL_Surface* source, SDL_Surface* dest, const MRect* sourceRect, const MRect* destRect,
                          int r1, int g1, int b1, int r2, int g2, int b2,
                          int r3, int g3, int b3, int r4, int g4, int b4, int weight)
{
    Area area;
    if (!ClipArea(dest, destRect, Width(destRect), Height(destRect), &area))
        return;
    // 16.16 fixed point: every colour carries the weight already, so a
    // channel comes out as (source x (32 - weight) + colour x weight) / 32.
    const int whole = weight * 65536;
    const int dither = whole / 2;
    const int keep = (32 - weight) * 65536;
    const int width = area.x1 - area.x0, height = area.y1 - area.y0;

    Channels left = Scaled(r1, g1, b1, whole), right = Scaled(r2, g2, b2, whole);
    const Channels bottomLeft = Scaled(r3, g3, b3, whole), bottomRight = Scaled(r4, g4, b4, whole);
    const Channels leftStep = {(bottomLeft.r - left.r) / height, (bottomLeft.g - left.g) / height,
                               (bottomLeft.b - left.b) / height};
    const Channels rightStep = {(bottomRight.r - right.r) / height, (bottomRight.g - right.g) / height,
                                (bottomRight.b - right.b) / height};
    const int pairs = width / 2;

    for (int y = area.y0; y < area.y1; y++) {
        const Channels step = {((right.r - left.r) * 2) / width, ((right.g - left.g) * 2) / width,
                               ((right.b - left.b) * 2) / width};
        // The half-weight offset alternates between the two pixels of a pair
        // from row to row: a 2 x 2 dither that hides the 5-bit banding.
        Channels even = left, odd = left;
        Channels* lowered = (y & 1) == 0 ? &even : &odd;
        *lowered = {Lowered(lowered->r, dither), Lowered(lowered->g, dither), Lowered(lowered->b, dither)};

        const Uint16* in = PixelRow(source, sourceRect->top + y) + sourceRect->left + area.x0;
        Uint16* out = PixelRow(dest, destRect->top + y) + destRect->left + area.x0;
        int pair = 0;
        const Channels fourSteps = {4 * step.r, 4 * step.g, 4 * step.b};
        for (; pair + kLanes / 2 <= pairs; pair += kLanes / 2, in += kLanes, out += kLanes) {
            Store8(out, Blended8(Load8(in), static_cast<Sint16>(32 - weight), even, odd, step));
            Advance(&even, fourSteps);
            Advance(&odd, fourSteps);
        }
        for (; pair < pairs; pair++, in += 2, out += 2) {
            out[0] = Blended(in[0], keep, even);
            out[1] = Blended(in[1], keep, odd);
            Advance(&even, step);
            Advance(&odd, step);
        }
        if ((width & 1) != 0)
            *out = Blended(*in, keep, even);
        Advance(&left, leftStep);
        Advance(&right, rightStep);
    }
}

namespace {

// The glyph of a character at the pen, when it lies wholly inside the clip
// rectangle of the current surface.
bool GlyphFits(const DuroveziFont* font, int width, const MPoint* pen, const SDL_Surface* dest)
{
    const SDL_Rect& clip = dest->clip_rect;
    return pen->h >= clip.x && pen->v >= clip.y && pen->h + width <= clip.x + clip.w &&
           pen->v + font->surface->h <= clip.y + clip.h;
}

// row(ink, out) for each of the first `rows` rows of the character's glyph
// with its top-left corner at (left, top) of the destination.
template <typename Row>
inline void ForEachInkRow(const DuroveziFont* font, unsigned char character, SDL_Surface* dest, int left, int top,
                          int rows, Row row)
{
    for (int y = 0; y < rows; y++)
        row(ByteRow(font->surface, y) + font->across[character], PixelRow(dest, top + y) + left);
}

void DrawShadow(const DuroveziFont* font, unsigned char character, const MPoint* pen, SDL_Surface* dest,
                int shadow)
{
    const SDL_Rect& clip = dest->clip_rect;
    const int width = font->width[character], height = font->surface->h;
    const int left = pen->h + shadow, top = pen->v + shadow;
    // The glyph fits, so only the right and bottom of its shadow can fall outside.
    const int columns = left + width <= clip.x + clip.w ? width : clip.x + clip.w - left;
    const int rows = top + height <= clip.y + clip.h ? height : clip.y + clip.h - top;
    // Full ink keeps (channel x 1) >> 5 of a pixel: black, as it should be.
    ForEachInkRow(font, character, dest, left, top, rows, [&](const Uint8* ink, Uint16* out) {
        EightsThenOnes(
            0, columns, [&](int x) { Store8(out + x, Tint8(Load8(out + x), Ink8(ink + x), 0, 0, 0)); },
            [&](int x) {
                const Uint32 a = ink[x] >> 3;
                if (a != 0)
                    out[x] = Weigh(out[x], 32 - a, 0);
            });
    });
}

}  // namespace

void SurfaceBlitCharacter(DuroveziFont* font, unsigned char character, MPoint* pen, int r, int g, int b,
                          int shadow)
{
    SDL_Surface* dest = SDLU_GetCurrentSurface();
    const int width = font->width[character];
    if (GlyphFits(font, width, pen, dest)) {
        // Every shadow pixel lies right of and below the glyph pixel that
        // casts it, so darkening first keeps the glyph on top of its shadow.
        if (shadow > 0)
            DrawShadow(font, character, pen, dest, shadow);
        const Uint16 colour = Compose(r, g, b);
        const Uint32 colourSpread = Spread(colour);
        ForEachInkRow(font, character, dest, pen->h, pen->v, font->surface->h, [&](const Uint8* ink, Uint16* out) {
            EightsThenOnes(
                0, width,
                [&](int x) {
                    const Pixels8 a = Ink8(ink + x);
                    const Pixels8 full = reinterpret_cast<Pixels8>(a == 31);
                    Store8(out + x, Choose(full, Pixels8{} + colour, Tint8(Load8(out + x), a, r, g, b)));
                },
                [&](int x) {
                    const Uint32 a = ink[x] >> 3;
                    if (a == 31)
                        out[x] = colour;
                    else if (a != 0)
                        out[x] = Weigh(out[x], 32 - a, colourSpread * a);
                });
        });
    }
    pen->h = static_cast<int16_t>(pen->h + width);
}

void SurfaceBlitWeightedCharacter(DuroveziFont* font, unsigned char character, MPoint* pen, int r, int g, int b,
                                  int weight)
{
    if (weight == 0)
        return;
    if (weight == 31) {
        SurfaceBlitCharacter(font, character, pen, r, g, b, 0);
        return;
    }
    SDL_Surface* dest = SDLU_GetCurrentSurface();
    const int width = font->width[character];
    if (GlyphFits(font, width, pen, dest)) {
        const Uint32 colourSpread = Spread(Compose(r, g, b));
        ForEachInkRow(font, character, dest, pen->h, pen->v, font->surface->h, [&](const Uint8* ink, Uint16* out) {
            EightsThenOnes(
                0, width,
                [&](int x) {
                    const Pixels8 a = (Ink8(ink + x) * static_cast<Uint16>(weight)) >> 5;
                    Store8(out + x, Tint8(Load8(out + x), a, r, g, b));
                },
                [&](int x) {
                    const Uint32 a = ((ink[x] >> 3) * weight) >> 5;
                    if (a != 0)
                        out[x] = Weigh(out[x], 32 - a, colourSpread * a);
                });
        });
    }
    pen->h = static_cast<int16_t>(pen->h + width);
}

static int Limit(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

void SetUpdateRect(int player, const MRect* rect)
{
    const int firstColumn = Limit(rect->left / 24, 0, kGridAcross - 1);
    const int endColumn = Limit((rect->right + 23) / 24, 0, kGridAcross);
    const int firstRow = Limit(rect->top / 24, 0, kGridDown - 1);
    const int endRow = Limit((rect->bottom + 23) / 24, 0, kGridDown);
    for (int column = firstColumn; column < endColumn; column++) {
        for (int row = firstRow; row < endRow; row++)
            update[player][column][row] = true;
    }
    refresh[player] = true;
}

void UpdatePlayerWindow(int player)
{
    if (control[player] == kNobodyControl || !playerWindowVisible[player] || !refresh[player])
        return;
    bool dirty = false;
    MRect changed = {0, 0, 0, 0};
    for (int column = 0; column < kGridAcross; column++) {
        // Row 0 is above the window: its flags are never sent or cleared.
        for (int row = 1; row < kGridDown; row++) {
            if (!update[player][column][row])
                continue;
            update[player][column][row] = false;
            const MRect cell = {static_cast<int16_t>(row * 24), static_cast<int16_t>(column * 24),
                                static_cast<int16_t>(row * 24 + 24), static_cast<int16_t>(column * 24 + 24)};
            if (dirty)
                UnionMRect(&changed, &cell, &changed);
            else
                changed = cell;
            dirty = true;
        }
    }
    if (!dirty)
        return;
    MRect onScreen = changed;
    OffsetMRect(&onScreen, playerWindowRect[player].left, playerWindowRect[player].top - 24);
    SDL_Rect from, to;
    SDLU_MRectToSDLRect(&changed, &from);
    SDLU_MRectToSDLRect(&onScreen, &to);
    SDLU_BlitFrontSurface(playerSpriteSurface[player], &from, &to);
}

void InitBlitter()
{
    std::memset(update, 0, sizeof update);
    std::memset(refresh, 0, sizeof refresh);
}
