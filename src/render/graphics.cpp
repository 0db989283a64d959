/*
 * Draws candy cells from the sheet onto the current surface in layers: the board picture first,
 * then the candy, then an optional scorch blended through a mask. Each player has a settled
 * surface and a sprite surface; CleanSpriteArea copies the settled one into the sprite one and
 * flags the area for the screen. Also loads and shows the backdrop, fades the screen in 32 bands
 * or by brightness, and places rectangles by screen fraction.
 */
#include "render/graphics.h"

#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "render/blitter.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/players.h"

// Set by InitBackdrop; DrawBackdrop and ShowTextBox copy from it.
SDL_Surface* backdropSurface;

void CalcBlobRect(int column, int row, MRect* out)
{
    // Cells are 24 pixels square: column 2, row 3 gives left 48, top 72, right 72, bottom 96.
    out->top = static_cast<int16_t>(24 * row);
    out->left = static_cast<int16_t>(24 * column);
    out->bottom = static_cast<int16_t>(out->top + 24);
    out->right = static_cast<int16_t>(out->left + 24);
}

// The sheet cell of a colour (1 and up) in one shape.
static MRect SheetCell(int colour, int shape)
{
    MRect cell;
    // Colour picks the sheet row and shape the column: colour 3, shape 5 gives left 120, top 48.
    CalcBlobRect(shape, colour - 1, &cell);
    return cell;
}

void SurfaceDrawSprite(const MRect* rect, int colour, int shape)
{
    if (colour < 1)
        return;
    const MRect cell = SheetCell(colour, shape);
    SurfaceBlitBlob(&cell, rect);
}

void SurfaceDrawShadow(const MRect* rect, int colour, int shape)
{
    if (colour < 1)
        return;
    // Four faint passes around the outline compound into a soft halo.
    static const int kShift[4][2] = {{0, -2}, {-2, 0}, {0, 2}, {2, 0}};
    const MRect cell = SheetCell(colour, shape);
    SDL_Surface* dest = SDLU_GetCurrentSurface();
    for (const auto& shift : kShift) {
        MRect shifted = *rect;
        OffsetMRect(&shifted, shift[0], shift[1]);
        // Each pass is black at weight 3 through maskSurface's cell, offset two pixels along one
        // axis.
        SurfaceBlitColor(maskSurface, dest, &cell, &shifted, 0, 0, 0, 3);
    }
}

void SurfaceDrawColor(const MRect* rect, int colour, int shape, int r, int g, int b, int weight)
{
    if (colour < 1)
        return;
    const MRect cell = SheetCell(colour, shape);
    SurfaceBlitColor(charMaskSurface, SDLU_GetCurrentSurface(), &cell, rect, r, g, b, weight);
}

void SurfaceDrawAlpha(const MRect* rect, int imageColour, int alphaColour, int shape)
{
    if (imageColour < 1)
        return;
    const MRect image = SheetCell(imageColour, shape);
    const MRect alpha = SheetCell(alphaColour, shape);
    SDL_Surface* dest = SDLU_GetCurrentSurface();
    // The current surface is both first source and destination, so the image cell blends over what
    // is already drawn, with the alphaColour cell as alpha.
    SurfaceBlitAlpha(dest, blobSurface, blobSurface, dest, rect, &image, &alpha, rect);
}

void SurfaceDrawBoard(int player, const MRect* rect)
{
    // Row 0 is never shown, and the board picture starts with row 1.
    if (rect->bottom <= 24)
        return;
    MRect area = *rect;
    // The source lies 24 rows higher because the picture starts at row 1: screen top 48 reads
    // picture row 24.
    if (area.top < 24)
        area.top = 24;
    SDL_Rect from, to;
    SDLU_MRectToSDLRect(&area, &to);
    from = to;
    from.y = static_cast<Sint16>(from.y - 24);
    SDLU_BlitSurface(boardSurface[player], &from, SDLU_GetCurrentSurface(), &to);
}

void SurfaceDrawBlob(int player, const MRect* rect, int colour, int shape, int charred)
{
    // The board goes down first, so candy and scorch are drawn over a clean cell.
    SurfaceDrawBoard(player, rect);
    if (colour < 1)
        return;
    SurfaceDrawSprite(rect, colour, shape);
    // Only the low byte counts: its low four bits pick the scorch frame (0 is none) and its high
    // four bits, doubled, the weight; 0x35 gives frame 5 at weight 6.
    const int scorch = charred & 0xFF;
    if ((scorch & 15) == 0)
        return;
    const MRect candy = SheetCell(colour, shape);
    const MRect overlay = SheetCell(kGrenadeTop, scorch & 15);
    const MRect alpha = SheetCell(kGrenadeBottom, scorch & 15);
    SDL_Surface* dest = SDLU_GetCurrentSurface();
    SurfaceBlitWeightedDualAlpha(dest, blobSurface, charMaskSurface, blobSurface, dest, rect, &overlay, &candy,
                                 &alpha, rect, 2 * (scorch >> 4));
}

void CleanSpriteArea(int player, const MRect* rect)
{
    SDL_Rect from, to;
    SDLU_MRectToSDLRect(rect, &from);
    to = from;
    // The sprite layer restarts from the settled board in this area before the area is flagged for
    // the screen.
    SDLU_BlitSurface(playerSurface[player], &from, playerSpriteSurface[player], &to);
    SetUpdateRect(player, rect);
}

void InitBackdrop()
{
    backdropSurface = LoadRequiredPICT(BackdropPicture(0), 16, kPictureWidth, kPictureHeight);
}

void DrawBackdrop()
{
    SDL_Rect from = {0, 0, kPictureWidth, kPictureHeight}, to = from;
    SDLU_BlitFrontSurface(backdropSurface, &from, &to);
}

void FadeScreen(SDL_Surface* source, SDL_Surface* work, int from, int to)
{
    const int kBands = 32, kBandHeight = 15;
    const int step = from < to ? 1 : -1;
    const int topBandOffset = from < to ? 0 : 32;

    Uint32 deadline = MTickCount() + 1;
    // Start on a fresh tick so the first frame gets a whole one.
    while (MTickCount() < deadline)
        SDLU_Yield();
    int frameStep = 1;
    for (int level = from;; level += step) {
        deadline += frameStep;
        for (int band = 0; band < kBands; band++) {
            // Each band's darkness is the level shifted by the band: fading with from < to, level
            // 5 gives band 10 darkness 15 and band 30 darkness 35, clamped to 31.
            int darkness = topBandOffset + step * band + level;
            darkness = darkness < 0 ? 0 : darkness > 31 ? 31 : darkness;
            const MRect rows = {static_cast<int16_t>(band * kBandHeight), 0,
                                static_cast<int16_t>(band * kBandHeight + kBandHeight), kPictureWidth};
            SDL_Rect in, out;
            SDLU_MRectToSDLRect(&rows, &in);
            out = in;
            if (darkness == 0)
                SDLU_BlitSurface(source, &in, work, &out);
            else if (darkness == 31)
                SDL_FillRect(work, &out, 0);
            else
                SurfaceBlitColorOver(source, work, &rows, &rows, 0, 0, 0, darkness);
        }
        SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight}, screen = whole;
        SDLU_BlitFrontSurface(work, &whole, &screen);
        // Falling behind, the fade takes two levels' time per frame.
        if (MTickCount() < deadline) {
            frameStep = 1;
            while (MTickCount() < deadline)
                SDLU_Yield();
        } else {
            frameStep = 2;
        }
        // Levels always move by one, so the loop reaches `to`; equal from and to show a single
        // frame.
        if (level == to)
            break;
    }
}

static void RampBrightness(float from, float to)
{
    // Each step waits for the tick count to change, so a full ramp in steps of 0.04 takes about 25
    // ticks.
    const float step = to > from ? 0.04f : -0.04f;
    float brightness = from;
    for (;;) {
        const bool reached = step > 0 ? brightness >= to : brightness <= to;
        if (reached)
            break;
        SDLU_SetBrightness(brightness);
        const uint32_t tick = MTickCount();
        do {
            SDLU_Yield();
        } while (MTickCount() == tick);
        brightness += step;
    }
    SDLU_SetBrightness(brightness);
}

void QuickFadeIn()
{
    RampBrightness(0.0f, 1.0f);
}

void QuickFadeOut()
{
    RampBrightness(1.0f, 0.0f);
}

void CenterRectOnScreen(MRect* rect, double fractionH, double fractionV)
{
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    // The left edge is rounded down to a multiple of 4: with 496 pixels of room, 0.16 gives 79,
    // then 76.
    const int left = static_cast<int>((kPictureWidth - width) * fractionH) & ~3;
    const int top = static_cast<int>((kPictureHeight - height) * fractionV);
    rect->left = static_cast<int16_t>(left);
    rect->top = static_cast<int16_t>(top);
    rect->right = static_cast<int16_t>(left + width);
    rect->bottom = static_cast<int16_t>(top + height);
}

void RedrawBoardBackground(int player)
{
    // The settled surface is drawn first; CleanSpriteArea then copies it into the sprite surface
    // and flags the whole board.
    SDLU_AcquireSurface(playerSurface[player]);
    SurfaceDrawBoard(player, &kWholeBoard);
    SDLU_ReleaseSurface(playerSurface[player]);
    CleanSpriteArea(player, &kWholeBoard);
}

SDL_Surface* OpenBoardStrips(MRect* zRect, MRect rects[2], double fractionV)
{
    *zRect = {0, 0, 32, 144};
    rects[0] = rects[1] = *zRect;
    CenterRectOnScreen(&rects[0], 0.16, fractionV);
    CenterRectOnScreen(&rects[1], 0.84, fractionV);

    SDL_Rect strip = {0, 0, 144, 32};
    SDL_Surface* surface = SDLU_InitSurface(&strip, 16);
    DrawPICTInSurface(surface, BoardPicture(0));
    return surface;
}
