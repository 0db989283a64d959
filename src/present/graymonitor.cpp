/*
 * Draws each player's waiting-garbage strip. The board's background is copied into a shared
 * off-screen strip, the waiting count is drawn there as icons, candies and a partial candy, and
 * the strip is then blitted to that player's place on the screen. InitGrayMonitors must open the
 * strip first; until then ShowGrayMonitor draws nothing.
 */
#include "present/graymonitor.h"

#include "platform/SDLU.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/grays.h"
#include "rules/players.h"

MRect grayMonitorZRect;
MRect grayMonitorRect[2];
SDL_Surface* smallGrayDrawSurface = nullptr;
// A false entry makes ShowGrayMonitor return without drawing, so that player's strip keeps what it
// last showed.
bool grayMonitorVisible[2] = {true, true};

namespace {

const int kGraysPerIcon = 24;
const int kGraysPerCandy = 6;
const int kIconColour = 4;
const int kIconShape = 24;
const int kGrayImage = 10;
const int kGrayAlpha = 11;
// The empty strip's hint: the rim of a settled garbage cube, pale and faint.
const int kCubeShape = 0;
const int kHintRed = 28, kHintGreen = 28, kHintBlue = 31;
const int kHintWeight = 8;

// A strip with nothing waiting shows what would wait there.
void DrawEmptyHint(int player, const MRect& piece)
{
    MRect cell;
    CalcBlobRect(kCubeShape, kGrayImage - 1, &cell);
    static const int kShift[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Four copies of the cube's mask, each shifted one pixel left, right, up or down, form a
    // tinted halo around its shape.
    for (const auto& shift : kShift) {
        MRect around = piece;
        OffsetMRect(&around, shift[0], shift[1]);
        SurfaceBlitColor(maskSurface, smallGrayDrawSurface, &cell, &around, kHintRed, kHintGreen, kHintBlue,
                         kHintWeight);
    }
    // Inside the cube's shape the board shows again, leaving only its rim.
    SurfaceBlitMask(boardSurface[player], maskSurface, smallGrayDrawSurface, &piece, &cell, &piece);
}

}  // namespace

void InitGrayMonitors()
{
    smallGrayDrawSurface = OpenBoardStrips(&grayMonitorZRect, grayMonitorRect, 0.11);
}

void ShowGrayMonitor(short player)
{
    // The rules also run without a screen (the match runner), where no strip exists.
    if (smallGrayDrawSurface == nullptr || !grayMonitorVisible[player] || control[player] == kNobodyControl)
        return;

    SDLU_AcquireSurface(smallGrayDrawSurface);

    SDL_Rect from, to;
    SDLU_MRectToSDLRect(&grayMonitorZRect, &from);
    to = from;
    // The board's background under the strip's area is copied in first, which clears the previous
    // frame's pieces.
    SDLU_BlitSurface(boardSurface[player], &from, smallGrayDrawSurface, &to);

    int count = unallocatedGrays[player];
    MRect piece = {4, 4, 28, 28};
    if (count == 0)
        DrawEmptyHint(player, piece);
    // The count is spent greedily: 24 per icon, then 6 per full candy, and 1 to 5 left over become
    // a two-cell candy at frames 2 * count + 6 and 2 * count + 7. For example, 59 gives two icons,
    // one candy, then frames 16 and 17.
    for (; count >= kGraysPerIcon; count -= kGraysPerIcon) {
        SurfaceDrawSprite(&piece, kIconColour, kIconShape);
        OffsetMRect(&piece, kBlobSize, 0);
    }
    for (; count >= kGraysPerCandy; count -= kGraysPerCandy) {
        SurfaceDrawAlpha(&piece, kGrayImage, kGrayAlpha, 0);
        OffsetMRect(&piece, kBlobSize, 0);
    }
    if (count > 0) {
        SurfaceDrawAlpha(&piece, kGrayImage, kGrayAlpha, 2 * count + 6);
        OffsetMRect(&piece, kBlobSize, 0);
        SurfaceDrawAlpha(&piece, kGrayImage, kGrayAlpha, 2 * count + 7);
    }

    SDLU_ReleaseSurface(smallGrayDrawSurface);
    // The strip is copied from its own rectangle on the off-screen surface into the player's
    // rectangle on the front surface.
    SDLU_MRectToSDLRect(&grayMonitorZRect, &from);
    SDLU_MRectToSDLRect(&grayMonitorRect[player], &to);
    SDLU_BlitFrontSurface(smallGrayDrawSurface, &from, &to);
}
