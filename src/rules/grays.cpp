#include "rules/grays.h"

#include "audio/fmodsoundfx.h"
#include "control/ai.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/graymonitor.h"
#include "present/opponent.h"
#include "present/zapshow.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/random.h"
#include "rules/view.h"
#include "rules/zap.h"

int unallocatedGrays[2];
int lockGrays[2];
int grays[2][kGridAcross];
int grayAir[2][kGridAcross];
int rowBounce[2][kGridAcross];
int splat[2][kGridAcross];
int blinkTime[2];
int blinkStage[2];
const int blinkList[6] = {0, 1, 2, 3, 2, 1};
int graysSent[2];

static const int kNotBouncing = -1;
static const int kLastBounceFrame = 20;
static const int kBlinkPause = 120;
static const int kSecondBoardBlinkDelay = 60;

// How far apart the cells of a landing column are drawn, frame by frame: the
// stack squeezes toward the floor and springs back.
static const double bounceSpacing[kLastBounceFrame + 1] = {
    -23.17, -22.42, -21.78, -21.24, -20.8, -20.45, -20.2,  -20.05, -20.0, -20.05, -20.2,
    -20.45, -20.8,  -21.24, -21.78, -22.42, -23.17, -24.0, -24.0, -24.0, -24.0};

static bool IsBouncing(int player, int x)
{
    return rowBounce[player][x] >= 0 && rowBounce[player][x] <= kLastBounceFrame;
}

void InitGrays()
{
    const int now = static_cast<int>(GameTickCount());
    blinkTime[0] = now;
    blinkTime[1] = now + kSecondBoardBlinkDelay;
    for (int player = 0; player < 2; player++) {
        blinkStage[player] = 0;
        unallocatedGrays[player] = 0;
        graysSent[player] = 0;
        for (int x = 0; x < kGridAcross; x++) {
            grays[player][x] = 0;
            rowBounce[player][x] = kNotBouncing;
        }
    }
}

void CalculateGrays(int target, int count)
{
    const int sender = 1 - target;
    // Garbage waiting for the sender is paid off first.
    if (unallocatedGrays[sender] > count) {
        unallocatedGrays[sender] -= count;
        lockGrays[sender] -= count;
        if (lockGrays[sender] < 0)
            lockGrays[sender] = 0;
        ShowGrayMonitor(sender);
        boardView->GrayMonitorChanged(sender);
        return;
    }
    count -= unallocatedGrays[sender];
    unallocatedGrays[sender] = 0;
    lockGrays[sender] = 0;
    ShowGrayMonitor(sender);
    boardView->GrayMonitorChanged(sender);
    unallocatedGrays[target] += count;
    ShowGrayMonitor(target);
    boardView->GrayMonitorChanged(target);
    graysSent[sender] += count;
}

void LockGrays(int player)
{
    lockGrays[player] = unallocatedGrays[player];
}

// Free cells above a column's stack, less one: -1 when even row 0 is taken.
static int ColumnRoom(int player, int x)
{
    int free = 0;
    while (free < kGridDown && grid[player][x][free] == kEmpty)
        free++;
    return free - 1;
}

static void Allocate(int player, int x)
{
    grays[player][x]++;
    lockGrays[player]--;
    unallocatedGrays[player]--;
}

void SetupGrays(int player)
{
    if (role[player] == kDropGrays)
        return;

    int room[kGridAcross];
    for (int x = 0; x < kGridAcross; x++) {
        grayAir[player][x] = -RandomBefore(36);
        room[x] = ColumnRoom(player, x);
    }

    while (lockGrays[player] > 5) {
        int placed = 0;
        for (int x = 0; x < kGridAcross; x++) {
            if (room[x] >= 0) {
                Allocate(player, x);
                room[x]--;
                placed++;
            }
        }
        if (placed == 0)
            break;
    }

    // The rest goes to distinct columns with at least two free cells.
    if (lockGrays[player] < 1)
        return;
    bool open[kGridAcross];
    int openColumns = 0;
    for (int x = 0; x < kGridAcross; x++) {
        open[x] = room[x] > 0;
        openColumns += open[x];
    }
    while (openColumns > 0 && lockGrays[player] > 0) {
        const int x = RandomBefore(kGridAcross);
        if (!open[x])
            continue;
        Allocate(player, x);
        open[x] = false;
        openColumns--;
    }
}

static void DrawGray(const MRect* rect, int frame)
{
    SurfaceDrawAlpha(rect, kGray, kGray + 1, frame);
}

// The stack of a column with its lower edge at board y `bottom`, on the sprite layer.
static void DrawFallingStack(int player, int x, int bottom, int count)
{
    MRect rect = {static_cast<int16_t>(bottom), static_cast<int16_t>(kBlobSize * x),
                  static_cast<int16_t>(bottom + kBlobSize), static_cast<int16_t>(kBlobSize * x + kBlobSize)};
    SDLU_AcquireSurface(playerSpriteSurface[player]);
    for (int i = 0; i < count; i++) {
        OffsetMRect(&rect, 0, -kBlobSize);
        CleanSpriteArea(player, &rect);
        DrawGray(&rect, 0);
    }
    SDLU_ReleaseSurface(playerSpriteSurface[player]);
}

void DropGrays(int player)
{
    if (static_cast<uint32_t>(blobTime[player]) > GameTickCount())
        return;
    blobTime[player]++;

    for (int x = 0; x < kGridAcross; x++) {
        const int count = grays[player][x];
        if (count <= 0)
            continue;
        int air = grayAir[player][x];
        const MRect old = {static_cast<int16_t>(air - kBlobSize * count), static_cast<int16_t>(kBlobSize * x),
                           static_cast<int16_t>(air), static_cast<int16_t>(kBlobSize * x + kBlobSize)};
        CleanSpriteArea(player, &old);
        boardView->FallingGraysErased(player, x, grayAir[player][x], count);

        // Steady until it enters the board, then ever faster.
        air += 4;
        if (air > 0)
            air += air / 12;
        grayAir[player][x] = air;

        if (air / kBlobSize < GetRowHeight(player, x)) {
            DrawFallingStack(player, x, air, count);
            boardView->FallingGraysDrawn(player, x, air, count);
        } else {
            PlaceGrayRow(player, x);
            ShowGrayMonitor(player);
            boardView->GrayMonitorChanged(player);
        }
    }

    Bounce(player);

    if (!BusyDroppingGrays(player))
        role[player] = kWaitForRetrieval;
}

bool BusyDroppingGrays(int player)
{
    for (int x = 0; x < kGridAcross; x++) {
        if (rowBounce[player][x] >= 0 || grays[player][x] > 0)
            return true;
    }
    return false;
}

void PlaceGrayRow(int player, int x)
{
    if (player == 1)
        OpponentPissed();
    boardView->GarbageLanded(player);
    rowBounce[player][x] = 0;
    splat[player][x] = GetRowHeight(player, x) + 1;

    boardView->BoardOpened(player);
    while (grays[player][x] > 0) {
        const int y = GetRowHeight(player, x);
        grid[player][x][y] = kGray;
        suction[player][x][y] = 0;
        boardView->GrayDrawn(player, x, y, 0);
        grays[player][x]--;
    }
    boardView->BoardClosed(player);

    boardView->SoundOnSide(player, kSoundGrayLand, player);
}

static void DrawBouncingColumn(int player, int x, int blink)
{
    const double spacing = bounceSpacing[rowBounce[player][x]];
    const int top = GetRowHeight(player, x);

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
            DrawGray(&rect, blink);
        } else {
            int shape = suction[player][x][row];
            // Loose candies show their squashed face while the stack is pressed hardest.
            if (colour >= kFirstColor && colour <= kLastColor && shape == 0 && spacing > -21.0)
                shape = 17;
            SurfaceDrawBlob(player, &rect, colour, shape, charred[player][x][row]);
        }
        y += spacing;
        rect.top = static_cast<int16_t>(static_cast<int>(y));
        rect.bottom = static_cast<int16_t>(rect.top + kBlobSize);
    }
}

void Bounce(int player)
{
    const int blink = blinkList[blinkStage[player]];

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
    boardView->ColumnsBounced(player, blink);

    for (int x = 0; x < kGridAcross; x++) {
        int& frame = rowBounce[player][x];
        frame = frame >= 0 && frame < kLastBounceFrame ? frame + 1 : kNotBouncing;
    }
}

void BlinkGrays(int player)
{
    const uint32_t now = GameTickCount();
    if (now < static_cast<uint32_t>(blinkTime[player]))
        return;

    blinkTime[player] += 2;
    if (++blinkStage[player] > 5) {
        blinkStage[player] = 0;
        blinkTime[player] = static_cast<int>(now) + kBlinkPause;
    }

    const int frame = blinkList[blinkStage[player]];
    boardView->BoardOpened(player);
    for (int x = 0; x < kGridAcross; x++) {
        if (rowBounce[player][x] != kNotBouncing)
            continue;
        for (int y = kGridDown - 1; y >= 0; y--) {
            if (grid[player][x][y] != kGray || suction[player][x][y] != 0)
                continue;
            boardView->GrayDrawn(player, x, y, frame);
        }
    }
    boardView->BoardClosed(player);
}
