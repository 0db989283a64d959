#include "rules/moving.h"

#include "rules/players.h"
#include "rules/sound_numbers.h"
#include "rules/view.h"
#include "rules/match.h"

void CalcSecondBlobOffset(int player, int* dx, int* dy)
{
    *dx = kPartnerAcross[blobR[player]];
    *dy = kPartnerDown[blobR[player]];
}

// Rows above the board are open air; everything else must be an empty cell.
static bool CellIsFree(int player, int x, int y)
{
    if (x < 0 || x >= kGridAcross || y >= kGridDown)
        return false;
    return y < 0 || grid[player][x][y] == kEmpty;
}

bool CanMoveDirection(int player, int dx, int dy)
{
    const int x = blobX[player] + dx;
    const int y = blobY[player] + dy;
    if (!CellIsFree(player, x, y))
        return false;
    int offsetX, offsetY;
    CalcSecondBlobOffset(player, &offsetX, &offsetY);
    return CellIsFree(player, x + offsetX, y + offsetY);
}

// A pair between two rows is only as free as the lower row it reaches into.
static int HalfRowBelow(int player)
{
    return halfway[player] ? 1 : 0;
}

bool CanGoLeft(int player)
{
    return CanMoveDirection(player, -1, HalfRowBelow(player));
}

bool CanGoRight(int player)
{
    return CanMoveDirection(player, 1, HalfRowBelow(player));
}

bool CanFall(int player)
{
    return CanMoveDirection(player, 0, 1);
}

bool CanRotate(int player)
{
    return role[player] != kChooseDifficulty && !grenade[player];
}

static void Slide(int player, int dx)
{
    boardView->PairErased(player);
    blobX[player] += dx;
    boardView->PairTweakStarted(player, dx, 0, 0);
    boardView->PairDrawn(player, 0);
    boardView->SoundOnSide(player, kSoundMove, 0);
}

void GoLeft(int player)
{
    Slide(player, -1);
}

void GoRight(int player)
{
    Slide(player, 1);
}

void DoFall(int player)
{
    boardView->PairErased(player);
    if (halfway[player])
        blobY[player]++;
    halfway[player] = !halfway[player];
    boardView->PairTweakStarted(player, 0, 0, 1);
    boardView->PairDrawn(player, 0);
}

// The floor kick lifts the pair without looking; a pair that keeps kicking
// itself up is locked where it is so it cannot stall forever.
static void KickUp(int player)
{
    if (halfway[player])
        halfway[player] = 0;
    else
        blobY[player]--;

    blobSpin[player]++;
    if (blobSpin[player] > 3) {
        animTime[player] = blobTime[player] = static_cast<int>(MatchTick());
        role[player] = kLockdownBlobs;
        anim[player] = 0;
        boardView->SoundOnSide(player, kSoundLand, player);
    }
}

// The skipped orientation swings the candy through two quarter turns.
static void SkipTo(int player, int orientation, int direction)
{
    blobR[player] = orientation;
    boardView->PairTweakStarted(player, 0, 2 * direction, 0);
}

void DoRotate(int player)
{
    boardView->PairErased(player);
    blobR[player] = (blobR[player] + 1) & 3;
    const int h = HalfRowBelow(player);
    const bool fits = CanMoveDirection(player, 0, h);
    boardView->PairTweakStarted(player, 0, 1, 0);

    if (!fits) {
        // Tried in this order against the orientation as it stands after each rule.
        if (blobR[player] == 1)
            KickUp(player);
        if (blobR[player] == 2) {
            if (CanGoRight(player))
                GoRight(player);
            else
                SkipTo(player, 3, 1);
        }
        if (blobR[player] == 0) {
            if (CanGoLeft(player)) {
                GoLeft(player);
            } else {
                SkipTo(player, 1, 1);
                if (!CanMoveDirection(player, 0, h))
                    KickUp(player);
            }
        }
    }

    boardView->PairDrawn(player, 0);
    boardView->SoundOnSide(player, kSoundRotate, 0);
}

// The clockwise rules seen in a mirror: left and right trade places, the
// floor kick stays.
void DoRotateBack(int player)
{
    boardView->PairErased(player);
    blobR[player] = (blobR[player] + 3) & 3;
    const int h = HalfRowBelow(player);
    const bool fits = CanMoveDirection(player, 0, h);
    boardView->PairTweakStarted(player, 0, -1, 0);

    if (!fits) {
        if (blobR[player] == 1)
            KickUp(player);
        if (blobR[player] == 0) {
            if (CanGoLeft(player))
                GoLeft(player);
            else
                SkipTo(player, 3, -1);
        }
        if (blobR[player] == 2) {
            if (CanGoRight(player)) {
                GoRight(player);
            } else {
                SkipTo(player, 1, -1);
                if (!CanMoveDirection(player, 0, h))
                    KickUp(player);
            }
        }
    }

    boardView->PairDrawn(player, 0);
    boardView->SoundOnSide(player, kSoundRotate, 0);
}

void DoDrop(int player)
{
    dropping[player] = 1;
    // A landed pair keeps its grace period; only a falling one speeds up at once.
    if (role[player] != kJiggleBlobs && role[player] != kFastJiggleBlobs && role[player] != kLockdownBlobs)
        blobTime[player] = static_cast<int>(MatchTick());
}

void StopDrop(int player)
{
    dropping[player] = 0;
}

bool CanHardDrop(int player)
{
    return role[player] == kFalling || role[player] == kJiggleBlobs || role[player] == kFastJiggleBlobs;
}

// Straight down to the landing row and locked there: no grace period to slide
// it somewhere else.
void DoHardDrop(int player)
{
    boardView->PairErased(player);
    if (halfway[player]) {
        blobY[player]++;
        halfway[player] = 0;
    }
    while (CanFall(player))
        blobY[player]++;
    dropping[player] = 0;
    boardView->PairDrawn(player, 0);
    animTime[player] = blobTime[player] = static_cast<int>(MatchTick());
    anim[player] = 0;
    role[player] = kPlaceBlobs;
    boardView->SoundOnSide(player, kSoundLand, player);
}
