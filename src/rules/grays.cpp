/*
 * Carries garbage from a count to the board. CalculateGrays cancels new garbage against what the
 * sender already has waiting, LockGrays fixes how much of the waiting count the next drop takes,
 * SetupGrays spreads that locked amount over the columns, and DropGrays moves each column's share
 * down until PlaceGrayRow stacks it. All state is references into matchState.
 */
#include "rules/grays.h"

#include "rules/matchstats.h"
#include "rules/random.h"
#include "rules/sound_numbers.h"
#include "rules/view.h"
#include "rules/match.h"

int (&unallocatedGrays)[2] = matchState.unallocatedGrays;
int (&lockGrays)[2] = matchState.lockGrays;
int (&grays)[2][kGridAcross] = matchState.grays;
int (&grayAir)[2][kGridAcross] = matchState.grayAir;
int (&rowBounce)[2][kGridAcross] = matchState.rowBounce;
int (&splat)[2][kGridAcross] = matchState.splat;
int (&blinkTime)[2] = matchState.blinkTime;
int (&blinkStage)[2] = matchState.blinkStage;
// Blink frames rising to 3 and back, indexed by blinkStage 0 to 5.
const int blinkList[6] = {0, 1, 2, 3, 2, 1};
int (&graysSent)[2] = matchState.graysSent;

static const int kNotBouncing = -1;
static const int kBlinkPause = 120;
// Board 1 starts blinking later, so the two boards blink out of step.
static const int kSecondBoardBlinkDelay = 60;

void InitGrays()
{
    const int now = static_cast<int>(MatchTick());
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

// For example, a sender with 10 waiting that sends 4 keeps 6 waiting and nothing crosses; sending
// 12 instead wipes its 10 and passes 2 to the target. Equal counts take the second path and pass
// 0.
void CalculateGrays(int target, int count)
{
    const int sender = 1 - target;
    // Garbage waiting for the sender is paid off first.
    if (unallocatedGrays[sender] > count) {
        unallocatedGrays[sender] -= count;
        lockGrays[sender] -= count;
        // lockGrays can hold less than the count taken off, so it stops at 0.
        if (lockGrays[sender] < 0)
            lockGrays[sender] = 0;
        boardView->GrayMonitorChanged(sender);
        return;
    }
    count -= unallocatedGrays[sender];
    unallocatedGrays[sender] = 0;
    lockGrays[sender] = 0;
    boardView->GrayMonitorChanged(sender);
    unallocatedGrays[target] += count;
    boardView->GrayMonitorChanged(target);
    graysSent[sender] += count;
    CountGarbage(sender, count);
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

// Each placed garbage leaves both lockGrays and unallocatedGrays, keeping them in step.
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
        // Each column starts 0 to 35 above the board, so columns land at different times.
        grayAir[player][x] = -RandomBefore(36);
        room[x] = ColumnRoom(player, x);
    }

    // Whole rows first: each pass gives one to every column with room, so with six open columns 14
    // locked becomes 8, then 2. A pass that places nothing ends the loop with the rest still
    // locked.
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
    // Stops when the lock runs out or no open column remains; what is left stays waiting.
    while (openColumns > 0 && lockGrays[player] > 0) {
        const int x = RandomBefore(kGridAcross);
        if (!open[x])
            continue;
        Allocate(player, x);
        open[x] = false;
        openColumns--;
    }
}

void DropGrays(int player)
{
    if (static_cast<uint32_t>(blobTime[player]) > MatchTick())
        return;
    // The deadline moves only one tick, so a late board keeps stepping on later calls until it
    // catches up.
    blobTime[player]++;

    for (int x = 0; x < kGridAcross; x++) {
        const int count = grays[player][x];
        if (count <= 0)
            continue;
        int air = grayAir[player][x];
        boardView->FallingGraysErased(player, x, air, count);

        // Steady until it enters the board, then ever faster.
        air += 4;
        // For example, air 24 becomes 28 and then 30; while still negative it gains only 4 a step.
        if (air > 0)
            air += air / 12;
        grayAir[player][x] = air;

        if (air / kBlobSize < GetRowHeight(player, x)) {
            boardView->FallingGraysDrawn(player, x, air, count);
        } else {
            PlaceGrayRow(player, x);
            boardView->GrayMonitorChanged(player);
        }
    }

    Bounce(player);

    // The drop ends only once every column has landed and finished bouncing.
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

void Bounce(int player)
{
    boardView->ColumnsBounced(player, blinkList[blinkStage[player]]);
    for (int x = 0; x < kGridAcross; x++) {
        int& frame = rowBounce[player][x];
        // A bounce counts up to kLastBounceFrame and then becomes kNotBouncing, where it stays.
        frame = frame >= 0 && frame < kLastBounceFrame ? frame + 1 : kNotBouncing;
    }
}

void BlinkGrays(int player)
{
    const uint32_t now = MatchTick();
    if (now < static_cast<uint32_t>(blinkTime[player]))
        return;

    blinkTime[player] += 2;
    if (++blinkStage[player] > 5) {
        blinkStage[player] = 0;
        // After the sixth stage, the next cycle waits kBlinkPause ticks counted from now, not from
        // the old deadline.
        blinkTime[player] = static_cast<int>(now) + kBlinkPause;
    }

    const int frame = blinkList[blinkStage[player]];
    boardView->BoardOpened(player);
    for (int x = 0; x < kGridAcross; x++) {
        // Bouncing columns are drawn by Bounce. Gray cells with a suction value, such as the
        // chooser's end markers, are not plain garbage.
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
