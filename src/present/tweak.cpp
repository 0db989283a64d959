#include "present/tweak.h"

#include <cmath>
#include <cstdint>

#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/moving.h"
#include "rules/players.h"
#include "rules/turn.h"

int xTweak[2];
int xDirection[2];
int xTweakTime[2];
int yTweak[2];
int yTweakTime[2];
int rTweak[2];
int rTweakTime[2];
int rDirection[2] = {1, 1};
int lastShadow[2];
// The pair's animation frame last drawn, and the tick its next is due at.
static signed char shownAnim[2];
static int shownAnimTime[2];
int tweakOffsetX[4][11];
int tweakOffsetY[4][11];

// Pixels behind the new place, by countdown; the move ends at 0.
static const int slideOffset[6] = {0, -1, -2, -3, -6, -12};
// Degrees the second candy still lags behind its new orientation, by swing step.
static const int swingAngle[11] = {0, 5, 10, 30, 50, 70, 90, 110, 130, 150, 170};

void InitTweak()
{
    for (int r = 0; r <= 1; r++) {
        for (int k = 0; k <= 10; k++) {
            const double theta = (90 * r - swingAngle[k]) * 0.017453292519943334;
            tweakOffsetX[r][k] = static_cast<int>(std::floor(std::cos(theta) * 24 + 0.5));
            tweakOffsetY[r][k] = static_cast<int>(std::floor(std::sin(theta) * 24 + 0.5));
            tweakOffsetX[r + 2][k] = -tweakOffsetX[r][k];
            tweakOffsetY[r + 2][k] = -tweakOffsetY[r][k];
        }
    }
}

void StartTweak(int player, int xDir, int turns, int fall)
{
    const int now = static_cast<int>(GameTickCount());
    if (fall != 0) {
        yTweak[player] = 3;
        yTweakTime[player] = now + 1;
    }
    if (xDir != 0) {
        xDirection[player] = xDir;
        xTweak[player] = 5;
        xTweakTime[player] = now + 1;
    }
    if (turns != 0) {
        rDirection[player] = turns > 0 ? 1 : -1;
        rTweak[player] = 5 * turns * rDirection[player];
        rTweakTime[player] = now + 1;
    }
}

void TweakFirstBlob(int player, MRect* rect)
{
    if (xTweak[player] > 0)
        OffsetMRect(rect, xDirection[player] * slideOffset[xTweak[player]], 0);
    if (yTweak[player] > 0)
        OffsetMRect(rect, 0, slideOffset[yTweak[player]]);
}

void TweakSecondBlob(int player, MRect* rect)
{
    const int r = blobR[player];
    int dx = tweakOffsetX[r][rTweak[player]];
    int dy = tweakOffsetY[r][rTweak[player]];
    // A turn the other way lags on the other side: the clockwise swing seen
    // in a mirror along the candy's new direction.
    if (rDirection[player] < 0) {
        if (r % 2 == 0)
            dy = -dy;
        else
            dx = -dx;
    }
    OffsetMRect(rect, dx, dy);
}

// Where the two candies of the falling pair are drawn right now.
static void PairRects(int player, MRect* first, MRect* second)
{
    CalcBlobRect(blobX[player], blobY[player], first);
    if (halfway[player])
        OffsetMRect(first, 0, 12);
    TweakFirstBlob(player, first);
    *second = *first;
    TweakSecondBlob(player, second);
}

// A candy's cell with room for the outline of its halo and its shadow's offset.
static void CleanAroundCandy(int player, const MRect* candy)
{
    const MRect area = {static_cast<int16_t>(candy->top - 2), static_cast<int16_t>(candy->left - 2),
                        static_cast<int16_t>(candy->bottom + 8), static_cast<int16_t>(candy->right + 8)};
    CleanSpriteArea(player, &area);
}

bool dropPreview = false;

// Where each board's preview was drawn last, to be wiped before it moves.
static MRect previewDrawn[2][2];
static bool previewShown[2];

// The row a candy dropped down a column comes to rest in, or -1 in a full column.
static int RestingRow(int player, int column)
{
    if (column < 0 || column >= kGridAcross)
        return -1;
    int row = 0;
    while (row < kGridDown && grid[player][column][row] == kEmpty)
        row++;
    return row - 1;
}

static void WipePreview(int player)
{
    if (!previewShown[player])
        return;
    CleanAroundCandy(player, &previewDrawn[player][0]);
    CleanAroundCandy(player, &previewDrawn[player][1]);
    previewShown[player] = false;
}

// Each candy's shadow where the pair would come to rest dropped straight
// down now: one above the other in one column, or each down its own.
static void DrawPreview(int player, int firstShape, int secondShape)
{
    int dx, dy;
    CalcSecondBlobOffset(player, &dx, &dy);
    int firstRow = RestingRow(player, blobX[player]);
    int secondRow = RestingRow(player, blobX[player] + dx);
    if (dx == 0) {
        firstRow -= dy > 0 ? 1 : 0;
        secondRow -= dy < 0 ? 1 : 0;
    }
    if (firstRow < 0 || secondRow < 0)
        return;
    CalcBlobRect(blobX[player], firstRow, &previewDrawn[player][0]);
    CalcBlobRect(blobX[player] + dx, secondRow, &previewDrawn[player][1]);
    SurfaceDrawShadow(&previewDrawn[player][0], colorA[player], firstShape);
    SurfaceDrawShadow(&previewDrawn[player][1], colorB[player], secondShape);
    previewShown[player] = true;
}

void DrawSpriteBlobs(int player, int style)
{
    if (grenade[player])
        style += 3;
    SDLU_AcquireSurface(playerSpriteSurface[player]);

    // The rules settle the frame as they step it; a pair drawn in another
    // style than it was stepped in is settled for this one, and left as it is.
    const int frame = SettledAnimationFrame(style, anim[player]);
    const int firstShape = blobAnimation[style][0][frame];
    const int secondShape = blobAnimation[style][1][frame];

    MRect first, second;
    PairRects(player, &first, &second);
    WipePreview(player);
    CleanAroundCandy(player, &first);
    CleanAroundCandy(player, &second);
    // Under the pair, which covers it where they meet.
    if (dropPreview)
        DrawPreview(player, firstShape, secondShape);

    MRect firstShadow = first, secondShadow = second;
    OffsetMRect(&firstShadow, shadowDepth[player], shadowDepth[player]);
    OffsetMRect(&secondShadow, shadowDepth[player], shadowDepth[player]);
    SurfaceDrawShadow(&firstShadow, colorA[player], firstShape);
    SurfaceDrawShadow(&secondShadow, colorB[player], secondShape);

    SurfaceDrawSprite(&first, colorA[player], firstShape);
    SurfaceDrawSprite(&second, colorB[player], secondShape);

    SDLU_ReleaseSurface(playerSpriteSurface[player]);
}

void EraseSpriteBlobs(int player)
{
    MRect first, second;
    PairRects(player, &first, &second);
    CleanAroundCandy(player, &first);
    CleanAroundCandy(player, &second);
    WipePreview(player);
}

static bool Due(uint32_t now, int time, int countdown)
{
    return countdown > 0 && now >= static_cast<uint32_t>(time);
}

void UpdateTweak(int player, int style)
{
    const uint32_t now = GameTickCount();

    // The rules step the pair's animation; a frame not yet drawn is drawn.
    const bool animated = anim[player] != shownAnim[player] || animTime[player] != shownAnimTime[player];
    shownAnim[player] = anim[player];
    shownAnimTime[player] = animTime[player];

    const bool slideDue = Due(now, xTweakTime[player], xTweak[player]);
    const bool fallDue = Due(now, yTweakTime[player], yTweak[player]);
    const bool swingDue = Due(now, rTweakTime[player], rTweak[player]);
    if (!slideDue && !fallDue && !swingDue && !animated && shadowDepth[player] == lastShadow[player])
        return;

    // Erase where the pair is drawn now, before the offsets move it.
    EraseSpriteBlobs(player);
    if (slideDue) {
        xTweak[player]--;
        xTweakTime[player]++;
    }
    if (fallDue) {
        yTweak[player]--;
        yTweakTime[player]++;
    }
    if (swingDue) {
        rTweak[player]--;
        rTweakTime[player]++;
    }
    lastShadow[player] = shadowDepth[player];
    DrawSpriteBlobs(player, style);
}
