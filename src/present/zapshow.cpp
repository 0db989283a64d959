/*
 * Draws what a clear looks like on a board's sprite layer: the scattering chunks of each vaporized
 * cell, the gray splash of garbage, the rising score and the bomb blast. Each piece of the effect
 * has a Clean call that wipes where the last step drew and a Draw call that paints the next step.
 * GetZapStyle places every chunk for its piece, step and style. Drawing always sits between
 * acquiring and releasing the player's sprite surface.
 */
#include "present/zapshow.h"

#include <algorithm>

#include "platform/SDLU.h"
#include "present/chaincount.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/zap.h"

DuroveziFont* zapFont;
DuroveziFont* zapOutline;

static const int candyPieces[6] = {-3, -2, -1, 1, 2, 3};
static const int grayPieces[4] = {-2, -1, 1, 2};
static const int kSplatStyle = 4;

void InitZapFonts()
{
    zapFont = GetFont(kZapFont);
    chainFont = GetFont(kBigFont);
    zapOutline = GetFont(kZapOutlineFont);
}

// The cell's rectangle, moved by GetZapStyle for this piece, step and style, which also hands back
// the sprite frame to use.
static MRect ChunkRect(int player, int x, int y, int piece, int step, int style, int* frame)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    GetZapStyle(player, &rect, nullptr, frame, piece, step, style);
    return rect;
}

template <size_t N>
static void CleanPieces(int player, int x, int y, int step, int style, const int (&pieces)[N])
{
    int frame;
    for (int piece : pieces) {
        // Wipes both the previous step's spot and this step's, so a moving chunk leaves no trail.
        // At step kZapSteps only the last drawn spot is wiped, since nothing is drawn at that
        // step.
        if (step > 0) {
            const MRect before = ChunkRect(player, x, y, piece, step - 1, style, &frame);
            CleanSpriteArea(player, &before);
        }
        if (step < kZapSteps) {
            const MRect now = ChunkRect(player, x, y, piece, step, style, &frame);
            CleanSpriteArea(player, &now);
        }
    }
}

void CleanChunks(int player, int x, int y, int step, int style)
{
    CleanPieces(player, x, y, step, style, candyPieces);
}

void DrawChunks(int player, int x, int y, int step, int style)
{
    SDLU_AcquireSurface(playerSpriteSurface[player]);
    for (int piece : candyPieces) {
        int frame;
        const MRect rect = ChunkRect(player, x, y, piece, step, style, &frame);
        // The sprite row is read from the grid cell, so this draws whatever that cell holds when
        // it is called.
        SurfaceDrawSprite(&rect, grid[player][x][y], frame);
    }
    SDLU_ReleaseSurface(playerSpriteSurface[player]);
}

void CleanSplat(int player, int x, int y, int step)
{
    CleanPieces(player, x, y, step, kSplatStyle, grayPieces);
}

void DrawSplat(int player, int x, int y, int step)
{
    // Past the last step the splash is gone, and CleanSplat still wipes its final spot at this
    // step.
    if (step >= kZapSteps)
        return;
    SDLU_AcquireSurface(playerSpriteSurface[player]);
    for (int piece : grayPieces) {
        int frame;
        const MRect rect = ChunkRect(player, x, y, piece, step, kSplatStyle, &frame);
        SurfaceDrawAlpha(&rect, kGray, kGray + 1, frame);
    }
    SDLU_ReleaseSurface(playerSpriteSurface[player]);
}

int FloatingScoreLeft(int left, int width)
{
    // The text's right end stays at least 8 pixels inside the board's width. A left edge that is
    // already far enough in is kept as it is.
    return std::min(left, kBoardWidth - 8 - width);
}

void FloatScoreFrame(int player, int frame)
{
    const int width = GetTextWidth(zapFont, zapScore[player]);
    const int v = zapScorePt[player].v;
    const int h = FloatingScoreLeft(zapScorePt[player].h, width);
    const int risen = scoreTextRise[frame];
    // The wiped band runs from the new top down to 15 pixels below the previous frame's top. It
    // covers the old text and the new spot as long as the rise never shrinks.
    const int risenBefore = frame > 0 ? scoreTextRise[frame - 1] : 0;
    const MRect old = {static_cast<int16_t>(v - risen), static_cast<int16_t>(h),
                       static_cast<int16_t>(v - risenBefore + 15), static_cast<int16_t>(h + width)};
    CleanSpriteArea(player, &old);
    if (frame == kLastScoreFrame)
        return;

    SDLU_AcquireSurface(playerSpriteSurface[player]);
    MPoint textPen = {static_cast<int16_t>(v - risen), static_cast<int16_t>(h)};
    MPoint outlinePen = textPen;
    // Each character goes down twice: in colour, then as a black outline with the same weight. The
    // two pens advance by their own fonts' widths.
    for (const char* c = zapScore[player]; *c != '\0'; c++) {
        const unsigned char glyph = static_cast<unsigned char>(*c);
        SurfaceBlitWeightedCharacter(zapFont, glyph, &textPen, zapScoreR[player], zapScoreG[player],
                                     zapScoreB[player], scoreTextWeight[frame]);
        SurfaceBlitWeightedCharacter(zapOutline, glyph, &outlinePen, 0, 0, 0, scoreTextWeight[frame]);
    }
    SDLU_ReleaseSurface(playerSpriteSurface[player]);
}

void EraseBlast(int player)
{
    CleanSpriteArea(player, &grenadeRect[player]);
}

// The blast strip holds its frames one below the other.
void DrawBlast(int player, int frame)
{
    const MRect source = {static_cast<int16_t>(kBlastSize * frame), 0,
                          static_cast<int16_t>(kBlastSize * frame + kBlastSize), kBlastSize};
    SDL_Surface* sprite = playerSpriteSurface[player];
    SDLU_AcquireSurface(sprite);
    // Where the mask is 0x7FFF the sprite layer keeps its own pixel, and where it is zero the
    // blast frame shows. In between, the two mix per channel.
    SurfaceBlitAlpha(sprite, blastSurface, blastMaskSurface, sprite, &grenadeRect[player], &source, &source,
                     &grenadeRect[player]);
    SDLU_ReleaseSurface(sprite);
}
