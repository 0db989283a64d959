#include "render/blitter.h"

#include <cstring>

#include "flow/level.h"
#include "platform/SDLU.h"
#include "render/gworld.h"
#include "shell/main.h"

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

}  // namespace

void SurfaceBlitMask(SDL_Surface* source, SDL_Surface* mask, SDL_Surface* dest,
                     const MRect* sourceRect, const MRect* maskRect, const MRect* destRect)
{
    Area area;
    if (!ClipArea(dest, destRect, sourceRect->right - sourceRect->left, sourceRect->bottom - sourceRect->top, &area))
        return;
    for (int y = area.y0; y < area.y1; y++) {
        const Uint16* in = PixelRow(source, sourceRect->top + y) + sourceRect->left;
        Uint16* out = PixelRow(dest, destRect->top + y) + destRect->left;
        MaskRun runs(mask, maskRect, y, area.x0, area.x1);
        int first, last;
        while (runs.Next(&first, &last))
            std::memcpy(out + first, in + first, (last - first) * sizeof(Uint16));
    }
}

void SurfaceBlitBlob(const MRect* sourceRect, const MRect* destRect)
{
    SurfaceBlitMask(blobSurface, maskSurface, SDLU_GetCurrentSurface(), sourceRect, sourceRect, destRect);
}

void SurfaceBlitColor(SDL_Surface* mask, SDL_Surface* dest, const MRect* maskRect, const MRect* destRect,
                      int r, int g, int b, int weight)
{
    Area area;
    if (!ClipArea(dest, destRect, maskRect->right - maskRect->left, maskRect->bottom - maskRect->top, &area))
        return;
    const Uint32 keep = 32 - weight;
    const Uint32 colourTerm = Spread(Compose(r, g, b)) * weight;
    for (int y = area.y0; y < area.y1; y++) {
        Uint16* out = PixelRow(dest, destRect->top + y) + destRect->left;
        MaskRun runs(mask, maskRect, y, area.x0, area.x1);
        int first, last;
        while (runs.Next(&first, &last)) {
            for (int x = first; x < last; x++)
                out[x] = Weigh(out[x], keep, colourTerm);
        }
    }
}

void SurfaceBlitColorOver(SDL_Surface* source, SDL_Surface* dest, const MRect* sourceRect, const MRect* destRect,
                          int r, int g, int b, int weight)
{
    Area area;
    if (!ClipArea(dest, destRect, destRect->right - destRect->left, destRect->bottom - destRect->top, &area))
        return;
    const Uint32 keep = 32 - weight;
    const Uint32 colourTerm = Spread(Compose(r, g, b)) * weight;
    for (int y = area.y0; y < area.y1; y++) {
        const Uint16* in = PixelRow(source, sourceRect->top + y) + sourceRect->left;
        Uint16* out = PixelRow(dest, destRect->top + y) + destRect->left;
        for (int x = area.x0; x < area.x1; x++)
            out[x] = Weigh(in[x], keep, colourTerm);
    }
}

void SurfaceBlitAlpha(SDL_Surface* sourceA, SDL_Surface* sourceB, SDL_Surface* alpha, SDL_Surface* dest,
                      const MRect* rectA, const MRect* rectB, const MRect* alphaRect, const MRect* destRect)
{
    Area area;
    if (!ClipArea(dest, destRect, rectB->right - rectB->left, rectB->bottom - rectB->top, &area))
        return;
    for (int y = area.y0; y < area.y1; y++) {
        const Uint16* inA = PixelRow(sourceA, rectA->top + y) + rectA->left;
        const Uint16* inB = PixelRow(sourceB, rectB->top + y) + rectB->left;
        const Uint16* weights = PixelRow(alpha, alphaRect->top + y) + alphaRect->left;
        Uint16* out = PixelRow(dest, destRect->top + y) + destRect->left;
        for (int x = area.x0; x < area.x1; x++) {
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
        }
    }
}

void SurfaceBlitWeightedDualAlpha(SDL_Surface* sourceA, SDL_Surface* sourceB, SDL_Surface* mask,
                                  SDL_Surface* alpha, SDL_Surface* dest, const MRect* rectA, const MRect* rectB,
                                  const MRect* maskRect, const MRect* alphaRect, const MRect* destRect, int weight)
{
    Area area;
    if (!ClipArea(dest, destRect, rectB->right - rectB->left, rectB->bottom - rectB->top, &area))
        return;
    for (int y = area.y0; y < area.y1; y++) {
        const Uint16* inA = PixelRow(sourceA, rectA->top + y) + rectA->left;
        const Uint16* inB = PixelRow(sourceB, rectB->top + y) + rectB->left;
        const Uint16* weights = PixelRow(alpha, alphaRect->top + y) + alphaRect->left;
        Uint16* out = PixelRow(dest, destRect->top + y) + destRect->left;
        MaskRun runs(mask, maskRect, y, area.x0, area.x1);
        int first, last;
        while (runs.Next(&first, &last)) {
            for (int x = first; x < last; x++) {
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
        }
    }
}

void SurfaceBlitBlendOver(SDL_Surface* source, SDL_Surface* dest, const MRect* sourceRect, const MRect* destRect,
                          int r1, int g1, int b1, int r2, int g2, int b2,
                          int r3, int g3, int b3, int r4, int g4, int b4, int weight)
{
    Area area;
    if (!ClipArea(dest, destRect, destRect->right - destRect->left, destRect->bottom - destRect->top, &area))
        return;
    // 16.16 fixed point: every colour carries the weight already, so a
    // channel comes out as (source x (32 - weight) + colour x weight) / 32.
    const int whole = weight * 65536;
    const int dither = whole / 2;
    const int keep = (32 - weight) * 65536;
    const int width = area.x1 - area.x0, height = area.y1 - area.y0;

    int left[3] = {r1 * whole, g1 * whole, b1 * whole};
    int right[3] = {r2 * whole, g2 * whole, b2 * whole};
    const int bottomLeft[3] = {r3 * whole, g3 * whole, b3 * whole};
    const int bottomRight[3] = {r4 * whole, g4 * whole, b4 * whole};
    int leftStep[3], rightStep[3];
    for (int c = 0; c < 3; c++) {
        leftStep[c] = (bottomLeft[c] - left[c]) / height;
        rightStep[c] = (bottomRight[c] - right[c]) / height;
    }
    const int pairs = width / 2;
    const bool oddWidth = (width & 1) != 0;

    for (int y = area.y0; y < area.y1; y++) {
        int even[3], odd[3], step[3];
        for (int c = 0; c < 3; c++) {
            even[c] = odd[c] = left[c];
            step[c] = ((right[c] - left[c]) * 2) / width;
        }
        // The half-weight offset alternates between the two pixels of a pair
        // from row to row: a 2 x 2 dither that hides the 5-bit banding.
        int* lowered = (y & 1) == 0 ? even : odd;
        for (int c = 0; c < 3; c++)
            lowered[c] = lowered[c] > dither ? lowered[c] - dither : 0;

        const Uint16* in = PixelRow(source, sourceRect->top + y) + sourceRect->left + area.x0;
        Uint16* out = PixelRow(dest, destRect->top + y) + destRect->left + area.x0;
        for (int pair = 0; pair < pairs; pair++) {
            for (int half = 0; half < 2; half++) {
                int* accumulator = half == 0 ? even : odd;
                const Uint32 pixel = *in++;
                // A gradient falling toward black can take an accumulator
                // below zero; a channel never goes below black.
                int red = (Red(pixel) * keep + accumulator[0]) >> 21;
                int green = (Green(pixel) * keep + accumulator[1]) >> 21;
                int blue = (Blue(pixel) * keep + accumulator[2]) >> 21;
                *out++ = Compose(red < 0 ? 0 : red, green < 0 ? 0 : green, blue < 0 ? 0 : blue);
                accumulator[0] += step[0];
                accumulator[1] += step[1];
                accumulator[2] += step[2];
            }
        }
        if (oddWidth) {
            const Uint32 pixel = *in;
            const int red = (Red(pixel) * keep + even[0]) >> 21;
            const int green = (Green(pixel) * keep + even[1]) >> 21;
            const int blue = (Blue(pixel) * keep + even[2]) >> 21;
            *out = Compose(red < 0 ? 0 : red, green < 0 ? 0 : green, blue < 0 ? 0 : blue);
        }
        for (int c = 0; c < 3; c++) {
            left[c] += leftStep[c];
            right[c] += rightStep[c];
        }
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

void DrawShadow(const DuroveziFont* font, unsigned char character, const MPoint* pen, SDL_Surface* dest,
                int shadow)
{
    const SDL_Rect& clip = dest->clip_rect;
    const int width = font->width[character], height = font->surface->h;
    const int left = pen->h + shadow, top = pen->v + shadow;
    // The glyph fits, so only the right and bottom of its shadow can fall outside.
    const int columns = left + width <= clip.x + clip.w ? width : clip.x + clip.w - left;
    const int rows = top + height <= clip.y + clip.h ? height : clip.y + clip.h - top;
    for (int y = 0; y < rows; y++) {
        const Uint8* ink = ByteRow(font->surface, y) + font->across[character];
        Uint16* out = PixelRow(dest, top + y) + left;
        for (int x = 0; x < columns; x++) {
            const Uint32 a = ink[x] >> 3;
            if (a == 31)
                out[x] = 0;
            else if (a != 0)
                out[x] = Weigh(out[x], 32 - a, 0);
        }
    }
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
        for (int y = 0; y < font->surface->h; y++) {
            const Uint8* ink = ByteRow(font->surface, y) + font->across[character];
            Uint16* out = PixelRow(dest, pen->v + y) + pen->h;
            for (int x = 0; x < width; x++) {
                const Uint32 a = ink[x] >> 3;
                if (a == 31)
                    out[x] = colour;
                else if (a != 0)
                    out[x] = Weigh(out[x], 32 - a, colourSpread * a);
            }
        }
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
        for (int y = 0; y < font->surface->h; y++) {
            const Uint8* ink = ByteRow(font->surface, y) + font->across[character];
            Uint16* out = PixelRow(dest, pen->v + y) + pen->h;
            for (int x = 0; x < width; x++) {
                const Uint32 a = ((ink[x] >> 3) * weight) >> 5;
                if (a != 0)
                    out[x] = Weigh(out[x], 32 - a, colourSpread * a);
            }
        }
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
