/*
 * Draws garbage on a player's sprite surface: gray stacks while they fall, and landed columns that
 * squeeze and spring back. A column bounces while its rowBounce frame indexes bounceSpacing. On
 * each frame it is repainted from the board, its cells are restacked from the floor up at that
 * frame's spacing, and its splash is drawn around it.
 */
#include "present/grayfall.h"

#include "platform/SDLU.h"
#include "present/zapshow.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/grays.h"
#include "rules/weigh.h"

// How far apart the cells of a landing column are drawn, frame by frame: the
// stack squeezes toward the floor and springs back.
static const double bounceSpacing[kLastBounceFrame + 1] = {
    -23.17, -22.42, -21.78, -21.24, -20.8, -20.45, -20.2,  -20.05, -20.0, -20.05, -20.2,
    -20.45, -20.8,  -21.24, -21.78, -22.42, -23.17, -24.0, -24.0, -24.0, -24.0};

// The face a loose candy shows while the stack is pressed hardest.
static const int kSquashedShape = 17;

// Gives a rectangle one blob wide in column x and count blobs tall that ends at bottom; for
// example, count 3 gives top = bottom - 3 * kBlobSize.
static MRect StackRect(int x, int bottom, int count)
{
    return {static_cast<int16_t>(bottom - kBlobSize * count), static_cast<int16_t>(kBlobSize * x),
            static_cast<int16_t>(bottom), static_cast<int16_t>(kBlobSize * x + kBlobSize)};
}

void EraseFallingStack(int player, int x, int bottom, int count)
{
    const MRect stack = StackRect(x, bottom, count);
    CleanSpriteArea(player, &stack);
}

void DrawFallingStack(int player, int x, int bottom, int count)
{
    // Starts one cell below the stack, so the offset at the head of the loop lands on the lowest
    // cell first.
    MRect rect = StackRect(x, bottom + kBlobSize, 1);
    SDLU_AcquireSurface(playerSpriteSurface[player]);
    for (int i = 0; i < count; i++) {
        OffsetMRect(&rect, 0, -kBlobSize);
        CleanSpriteArea(player, &rect);
        SurfaceDrawAlpha(&rect, kGray, kGray + 1, 0);
    }
    SDLU_ReleaseSurface(playerSpriteSurface[player]);
}

static bool IsBouncing(int player, int x)
{
    // This also keeps the frame a valid index into bounceSpacing, which has kLastBounceFrame + 1
    // entries.
    return rowBounce[player][x] >= 0 && rowBounce[player][x] <= kLastBounceFrame;
}

static void DrawBouncingColumn(int player, int x, int blink)
{
    const double spacing = bounceSpacing[rowBounce[player][x]];
    const int top = GetRowHeight(player, x);

    // Repaints the board over the column from its top row down to kBoardHeight, which erases the
    // previous frame's cells.
    const MRect column = {static_cast<int16_t>(kBlobSize * top), static_cast<int16_t>(kBlobSize * x),
                          static_cast<int16_t>(kBoardHeight), static_cast<int16_t>(kBlobSize * x + kBlobSize)};
    SurfaceDrawBoard(player, &column);
    SetUpdateRect(player, &column);

    double y = kBoardHeight - kBlobSize;
    MRect rect = {static_cast<int16_t>(y), static_cast<int16_t>(kBlobSize * x),
                  static_cast<int16_t>(kBoardHeight), static_cast<int16_t>(kBlobSize * x + kBlobSize)};
    for (int row = kGridDown - 1; row >= top; row--) {
        const int colour = grid[player][x][row];
        if (colour == kGray) {
            SurfaceDrawAlpha(&rect, kGray, kGray + 1, blink);
        } else {
            int shape = suction[player][x][row];
            // Only frames with spacing above -21.0 (indices 4 through 12) squash candies, and only
            // those that show no joined shape.
            if (IsColor(colour) && shape == 0 && spacing > -21.0)
                shape = kSquashedShape;
            SurfaceDrawBlob(player, &rect, colour, shape, charred[player][x][row]);
        }
        y += spacing;
        // Cells climb from the floor by the size of spacing, so a step of 20.0 presses them closer
        // than 24.0 does; the fraction is dropped when y becomes the top.
        rect.top = static_cast<int16_t>(static_cast<int>(y));
        rect.bottom = static_cast<int16_t>(rect.top + kBlobSize);
    }
}

void DrawBouncingColumns(int player, int blink)
{
    // Splashes are cleaned first and columns drawn next; splashes are drawn last so they land over
    // the columns.
    for (int x = 0; x < kGridAcross; x++) {
        if (IsBouncing(player, x))
            CleanSplat(player, x, splat[player][x], rowBounce[player][x]);
    }

    SDLU_AcquireSurface(playerSpriteSurface[player]);
    for (int x = 0; x < kGridAcross; x++) {
        if (IsBouncing(player, x))
            DrawBouncingColumn(player, x, blink);
    }
    SDLU_ReleaseSurface(playerSpriteSurface[player]);

    for (int x = 0; x < kGridAcross; x++) {
        if (IsBouncing(player, x))
            DrawSplat(player, x, splat[player][x], rowBounce[player][x]);
    }
}
