/*
 * Runs each board as a state machine keyed by role[player]. HandlePlayer runs the continuous
 * effects and then the handler for the current role. RetrieveBlobs takes a pair from the queue and
 * Falling moves it down; the jiggle or lockdown handlers give it a short grace, after which
 * PlaceBlobs writes it in or PlaceGrenade blasts. DropBlobs then lets loose cells fall until the
 * board settles and zapping begins. The handlers share per-board arrays such as grid, suction and
 * blobTime, the last used as a tick deadline, and draw through boardView between BoardOpened and
 * BoardClosed.
 */
#include "rules/turn.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rules/chooser.h"
#include "rules/combo.h"
#include "rules/controller.h"
#include "rules/grays.h"
#include "rules/hint.h"
#include "rules/matchstats.h"
#include "rules/moving.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/requests.h"
#include "rules/score.h"
#include "rules/sound_numbers.h"
#include "rules/stage.h"
#include "rules/victory.h"
#include "rules/view.h"
#include "rules/weigh.h"
#include "rules/zap.h"
#include "rules/animation.h"
#include "rules/match.h"

// This matches the first entry of each grace table, so the shadow does not jump when the pair
// lands.
static const int kFallingShadow = 6;

// Shadow depth by two-tick step of each grace period: the pair settles onto the board.
static const int jiggleShadow[14] = {6, 6, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
// Eight steps, whose last index 7 is the limit FastJiggleBlobs and LockdownBlobs use;
// jiggleShadow's last index 13 likewise matches JiggleBlobs.
static const int fastJiggleShadow[8] = {6, 5, 5, 4, 3, 2, 1, 0};
static const int lockdownShadow[8] = {6, 5, 5, 4, 3, 1, 1, 0};

// Indexed by a resting candy's squash counter minus kSquashFirst and passed to the view as that
// cell's state.
static const int squashShape[8] = {0, 17, 0, 18, 0, 17, 0, 18};

// Score a solo game must pass, at each stage, to move on to the next one.
static const int soloThreshold[13] = {0,     2500,  7000,   14000,  35000,  50000,  70000,
                                      90000, 120000, 160000, 200000, 500000, 1000000};


static uint32_t Now()
{
    return MatchTick();
}

static bool Reached(int deadline)
{
    return Now() >= static_cast<uint32_t>(deadline);
}

static int Other(int player)
{
    return 1 - player;
}

static void RedrawCell(int player, int x, int y)
{
    boardView->CellDrawn(player, x, y, suction[player][x][y]);
}


void HandlePlayer(int player)
{
    // These effects run in every role, before the role's handler, so they continue through
    // landing, zapping and the end of a round.
    UpdateScore(player);
    boardView->NextStep(player);
    BlinkGrays(player);
    GlowBlobs(player);
    BlinkBored(player);
    FadeCharred(player);

    switch (role[player]) {
    case kFalling:
        Falling(player);
        break;
    case kWaitForRetrieval:
        // The autopilot says when the tutorial's next pair comes.
        if (control[player] == kAutoControl) {
            ControlStep(player);
            break;
        }
        role[player] = kRetrieveBlobs;
        LockGrays(Other(player));
        RetrieveBlobs(player);
        break;
    case kRetrieveBlobs:
        LockGrays(Other(player));
        RetrieveBlobs(player);
        break;
    case kPlaceBlobs:
        PlaceBlobs(player);
        break;
    case kJiggleBlobs:
        JiggleBlobs(player);
        break;
    case kFastJiggleBlobs:
        FastJiggleBlobs(player);
        break;
    case kLockdownBlobs:
        LockdownBlobs(player);
        break;
    case kDropBlobs:
        DropBlobs(player);
        break;
    case kZapBlobs:
        ZapBlobs(player);
        break;
    case kKillBlobs:
        KillBlobs(player);
        break;
    case kDropGrays:
        DropGrays(player);
        break;
    case kLosing:
        Lose(player);
        break;
    case kWinning:
        Win(player);
        break;
    case kChooseDifficulty:
        ChooseDifficulty(player);
        break;
    case kWaitingForOther:
        // The first board to wait does nothing until the other waits too; both then start zapping
        // in the same pass.
        if (role[Other(player)] == kWaitingForOther)
            role[0] = role[1] = kZapBlobs;
        break;
    default:
        break;
    }

    // Drawn last, over whatever the handler cleaned in this pass.
    boardView->ChainCountStep(player);
    boardView->BoardShown(player);
}

// A solo game climbs a stage whenever the score passes the current stage's
// mark; returns false when the climb went past the last stage and ended the game.
static bool AdvanceSoloStage(int player)
{
    // At most one stage is climbed per retrieved pair, even if the score passes several marks.
    // Example: at level 1 the mark is 2500, so a score of 2600 climbs to level 2; passing 1000000
    // at level 12 leads to index 13, an end marker.
    if (level > kLastStage || score[player] <= soloThreshold[level])
        return true;

    boardView->SoundCentred(kSoundStageUp);
    level++;
    // The stage goes to the opponent's slot; board 0 then takes a copy of it with zapStyle
    // cleared.
    if (!InitCharacter(1, level)) {
        PostRequest(kTotalVictory, player);
        return false;
    }
    character[0] = character[1];
    character[0].zapStyle = 0;
    // Each of these stages adds one colour to those GetPiece draws from.
    if (level == 2 || level == 4 || level == 7 || level == 9)
        AddExtraPiece();
    boardView->StagePicturesChosen(character[1].picture);
    boardView->MusicChosen(character[1].music);
    return true;
}

static void RefillQueue(int player)
{
    // A grenade pair makes no draws from the piece stream; both players' grenade counts follow the
    // same steps, so their streams stay in step.
    nextG[player] = GetGrenade(player);
    if (nextG[player]) {
        nextA[player] = kGrenadeBottom;
        nextB[player] = kGrenadeTop;
        nextM[player] = 0;
    } else {
        nextA[player] = static_cast<signed char>(GetPiece(player));
        nextB[player] = static_cast<signed char>(GetPiece(player));
        nextM[player] = GetMagic(player);
    }
}

static void StartPotentialCombo(int player)
{
    Combo& combo = potentialCombo[player];
    // This snapshot is the board before the pair lands, plus the pair itself; PlaceBlobs later
    // records the column and rotation.
    std::memcpy(combo.cells, grid[player], sizeof combo.cells);
    combo.pairColorA = colorA[player];
    combo.pairColorB = colorB[player];
    combo.pairMagic = magic[player];
    combo.pairGrenade = grenade[player];
    combo.stage = static_cast<signed char>(level);
    combo.column = 0;
    combo.rotation = 0;
    combo.player = static_cast<signed char>(player);
    combo.points = 0;
    combo.name[0] = '\0';
}

void RetrieveBlobs(int player)
{
    // Once the other board is losing, this one can no longer lose.
    if (role[Other(player)] != kLosing && grid[player][2][1] != kEmpty) {
        EndRound(player);
        return;
    }

    // With nobody at the second board this is a solo game; a false return has already posted
    // kTotalVictory.
    if (control[1] == kNobodyControl && !AdvanceSoloStage(player))
        return;

    boardView->NextPulled(player);
    CountPiece(player);

    dropping[player] = 0;
    anim[player] = 0;
    magic[player] = nextM[player];
    grenade[player] = nextG[player];
    zapIteration[player] = 0;
    chain[player] = 1;
    emotions[player] = DetermineEmotion(player);

    if (players == 1 && player == 0) {
        if (emotions[0] == kEmotionPanic)
            boardView->MusicPaced(true);
        else
            boardView->MusicPaced(false);
    }

    if (magic[player] || grenade[player])
        boardView->SoundOnSide(player, kSoundBonusItem, player);

    // The queued pair becomes the current one before RefillQueue overwrites the queue, so the
    // queue always holds the pair after this one.
    colorA[player] = nextA[player];
    colorB[player] = nextB[player];
    RefillQueue(player);
    ChooseGlowingBlobs(player);

    if (control[player] == kPlayerControl)
        StartPotentialCombo(player);

    // Every pair starts at column 2, row 0, rotation 3, which ChooseMagicColor reads as the
    // partner sitting above the first candy.
    blobX[player] = 2;
    blobY[player] = 0;
    blobR[player] = 3;
    blobSpin[player] = 0;
    halfway[player] = 0;
    boardView->PairDrawn(player, 0);

    speed[player] = static_cast<signed char>(character[player].speed);

    // With blobTime at now, the first Falling pass finds its deadline reached and moves the pair
    // down a row.
    animTime[player] = blobTime[player] = static_cast<int>(Now());
    role[player] = kFalling;

    if (BoardController* controller = boardControllers[control[player]])
        controller->PairArrived(player);
}

void Falling(int player)
{
    if (role[Other(player)] == kLosing) {
        BeginVictory(player);
        return;
    }

    shadowDepth[player] = kFallingShadow;
    StepPairAnimation(player, 0);
    boardView->PairTweakStep(player, 0);

    if (Reached(blobTime[player])) {
        // At its deadline the pair cannot fall, so it lands. blobTime is reset to the landing
        // tick, from which GraceStep counts, and a pair that was being dropped gets the shorter
        // grace.
        if (!CanFall(player)) {
            animTime[player] = blobTime[player] = static_cast<int>(Now());
            role[player] = dropping[player] ? kFastJiggleBlobs : kJiggleBlobs;
            anim[player] = 0;
            boardView->SoundOnSide(player, kSoundLand, player);
            return;
        }
        // The deadline advances from its old value rather than from now, so late passes catch up.
        // Example: at speed 25 the pair falls a row every 25 ticks, and while dropping it falls
        // one every tick.
        blobTime[player] += dropping[player] ? 1 : speed[player];
        DoFall(player);
    }

    ControlStep(player);
}

// Two ticks per step since landing; the deadline stays at the landing time.
static uint32_t GraceStep(int player)
{
    // Example: 9 ticks after landing gives step 4.
    return (Now() - static_cast<uint32_t>(blobTime[player])) / 2;
}

static void Jiggle(int player, const int* shadows, uint32_t lastStep)
{
    const uint32_t step = GraceStep(player);
    // With limit 13 the jiggle runs steps 0 to 13, which is 28 ticks; with limit 7 it runs 16
    // ticks.
    if (step > lastStep) {
        role[player] = kPlaceBlobs;
        return;
    }

    const int jiggleRole = role[player];
    ControlStep(player);
    shadowDepth[player] = shadows[step];
    StepPairAnimation(player, 1);
    boardView->PairTweakStep(player, 1);
    // Moved off its support, the pair falls again; a turn that locked it stays locked.
    if (role[player] == jiggleRole && CanFall(player))
        role[player] = kFalling;
}

void JiggleBlobs(int player)
{
    Jiggle(player, jiggleShadow, 13);
}

void FastJiggleBlobs(int player)
{
    Jiggle(player, fastJiggleShadow, 7);
}

void LockdownBlobs(int player)
{
    // This grace has no control step, so the pair takes no input and cannot fall again; it ends
    // after 16 ticks.
    const uint32_t step = GraceStep(player);
    if (step > 7) {
        role[player] = kPlaceBlobs;
        return;
    }
    shadowDepth[player] = lockdownShadow[step];
    StepPairAnimation(player, 1);
    boardView->PairTweakStep(player, 1);
}

static void ClearGlow(int player)
{
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++) {
            if (glow[player][x][y]) {
                glow[player][x][y] = 0;
                RedrawCell(player, x, y);
            }
        }
    }
}

// Writes one candy of the pair into the board; a candy above the board is lost.
static void SettleCandy(int player, int x, int y, int colour)
{
    if (!InsideBoard(x, y))
        return;
    grid[player][x][y] = static_cast<signed char>(colour);
    // The new candy starts with no joins or scorch; ResolveSuction sets its joins once the board
    // settles.
    suction[player][x][y] = 0;
    charred[player][x][y] = 0;
    RedrawCell(player, x, y);
}

// A magic candy takes the colour that does most where it comes to rest, with
// its partner already beside it.
static void ChooseMagicColor(int player)
{
    const int x = blobX[player];
    int restX = x, restY = GetRowHeight(player, x);
    int partnerX = x, partnerY = restY;
    // Both cells start at the row GetRowHeight gives for the pair's column. Rotation 0 puts the
    // partner to the right and 2 to the left, each at its own column's height. Rotation 1 lifts
    // the magic candy a row above its partner, and 3 puts the partner above it.
    switch (blobR[player]) {
    case 0:
    case 2:
        partnerX = x + (blobR[player] == 0 ? 1 : -1);
        partnerY = GetRowHeight(player, partnerX);
        break;
    case 1:
        restY = partnerY - 1;
        break;
    default:
        partnerY = restY - 1;
        break;
    }
    // A magic candy that would rest above the board keeps its colour.
    if (!InsideBoard(restX, restY))
        return;

    const bool partnerInside = InsideBoard(partnerX, partnerY);
    // The partner is written only while BestColor looks and is cleared afterwards, so PlaceBlobs
    // alone commits the pair.
    if (partnerInside)
        grid[player][partnerX][partnerY] = colorB[player];
    colorA[player] = static_cast<signed char>(BestColor(player, restX, restY));
    if (partnerInside)
        grid[player][partnerX][partnerY] = kEmpty;
}

void PlaceBlobs(int player)
{
    const int x = blobX[player];
    const int y = blobY[player];
    potentialCombo[player].column = static_cast<signed char>(x);
    potentialCombo[player].rotation = blobR[player];

    boardView->BoardOpened(player);
    ClearGlow(player);
    boardView->PairErased(player);

    // A grenade writes no candies; PlaceGrenade blasts and moves the board on to kKillBlobs.
    if (grenade[player]) {
        boardView->BoardClosed(player);
        PlaceGrenade(player);
        return;
    }

    if (magic[player])
        ChooseMagicColor(player);

    int dx, dy;
    CalcSecondBlobOffset(player, &dx, &dy);
    SettleCandy(player, x, y, colorA[player]);
    SettleCandy(player, x + dx, y + dy, colorB[player]);
    boardView->BoardClosed(player);

    // Either candy may now hang over a gap; halfway at 0 makes DropBlobs begin with a half step.
    blobTime[player] = static_cast<int>(Now());
    halfway[player] = 0;
    role[player] = kDropBlobs;
}

// Scorch marks around a bomb's landing cell, by row offset -2..2 and column offset -1..1.
static const unsigned char scorchPattern[5][3] = {
    {0xF6, 0x00, 0xF7}, {0xF8, 0x00, 0xF9}, {0xFA, 0x00, 0xFB}, {0xFC, 0x00, 0xFE}, {0x00, 0xFD, 0x00},
};

static void Scorch(int player, int x, int y)
{
    // Each mark comes from the table cell at dy + 2, dx + 1; zero entries, cells off the board and
    // cells that are not candies are skipped.
    for (int dy = -2; dy <= 2; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            const int cx = x + dx;
            const int cy = y + dy;
            const unsigned char mark = scorchPattern[dy + 2][dx + 1];
            if (mark == 0 || !InsideBoard(cx, cy) || !IsColor(grid[player][cx][cy]))
                continue;
            charred[player][cx][cy] = static_cast<signed char>(mark);
            RedrawCell(player, cx, cy);
        }
    }
}

static void MarkGrayDying(int player, int x, int y)
{
    suction[player][x][y] = 1;
    death[player][x][y] = -6;
}

// Nearer candies vanish first: the countdown starts further back with distance.
static void MarkCandyDying(int player, int x, int y, int bombX, int bombY)
{
    suction[player][x][y] = kDying;
    // Example: with the bomb at (2, 5), a candy at (4, 7) gets -(2 + 2) = -4.
    death[player][x][y] = static_cast<signed char>(-(std::abs(x - bombX) + std::abs(y - bombY)));
}

static int BlastColor(int player, int bombX, int bombY, int colour)
{
    // Every candy of the colour anywhere on the board dies, along with each gray beside one. Grays
    // are not counted and so earn no points, and a gray beside several such candies is marked
    // again with the same values.
    int count = 0;
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++) {
            if (grid[player][x][y] != colour)
                continue;
            MarkCandyDying(player, x, y, bombX, bombY);
            count++;
            if (x <= 4 && grid[player][x + 1][y] == kGray)
                MarkGrayDying(player, x + 1, y);
            if (x > 0 && grid[player][x - 1][y] == kGray)
                MarkGrayDying(player, x - 1, y);
            if (y <= 11 && grid[player][x][y + 1] == kGray)
                MarkGrayDying(player, x, y + 1);
            if (y > 0 && grid[player][x][y - 1] == kGray)
                MarkGrayDying(player, x, y - 1);
        }
    }
    return count;
}

static int BlastSquare(int player, int bombX, int bombY)
{
    // The blast covers the 3 by 3 square around the bomb, trimmed to the board; again only candies
    // are counted.
    int count = 0;
    for (int x = bombX - 1; x <= bombX + 1; x++) {
        for (int y = bombY - 1; y <= bombY + 1; y++) {
            if (!InsideBoard(x, y))
                continue;
            if (grid[player][x][y] == kGray) {
                MarkGrayDying(player, x, y);
            } else if (IsColor(grid[player][x][y])) {
                MarkCandyDying(player, x, y, bombX, bombY);
                count++;
            }
        }
    }
    return count;
}

void PlaceGrenade(int player)
{
    const int x = blobX[player];
    const int y = blobY[player];
    // Each candy scores 100 times the stage on stages 1 to 12, and 100 otherwise. Example: at
    // stage 3, eight candies give 300 * 8 = 2400.
    const int points = level <= kLastStage ? 100 * level : 100;

    grenadeFrame[player] = 0;
    // The blast rectangle is kBlastSize square, with its top half a blast above the bomb row's top
    // edge and its left edge one blob left of the bomb's column.
    grenadeRect[player].top = static_cast<int16_t>(kBlobSize * y - kBlastSize / 2);
    grenadeRect[player].left = static_cast<int16_t>(kBlobSize * x - kBlobSize);
    grenadeRect[player].bottom = static_cast<int16_t>(grenadeRect[player].top + kBlastSize);
    grenadeRect[player].right = static_cast<int16_t>(grenadeRect[player].left + kBlastSize);

    boardView->BoardOpened(player);
    Scorch(player, x, y);
    boardView->BoardClosed(player);

    // On a candy the bomb takes its whole colour; on the floor or garbage, what is near.
    int count;
    // grid[x][y + 1] is the cell under the bomb, and the y range keeps that row index between 0
    // and 12.
    if (y <= 11 && y >= -1 && IsColor(grid[player][x][y + 1]))
        count = BlastColor(player, x, y, grid[player][x][y + 1]);
    else
        count = BlastSquare(player, x, y);

    // The blast sounds even when nothing is hit; points and the score display need at least one
    // candy.
    boardView->SoundOnSide(player, kSoundBlast, 0);
    if (count > 0) {
        score[player] += points * count;
        ZapScoreDisplay(player, points, count, x, y, kGrenadeTop);
    }

    blobTime[player] = static_cast<int>(Now());
    role[player] = kKillBlobs;
}

static void DrawDropHalfStep(int player)
{
    // Works on copies of each column, so the grid is untouched and only the drawing moves.
    // Scanning bottom-up, each moved cell leaves a gap above it, so a whole stack over one gap is
    // drawn half a row down together.
    for (int x = 0; x < kGridAcross; x++) {
        signed char column[kGridDown];
        signed char scorch[kGridDown];
        std::memcpy(column, grid[player][x], sizeof column);
        std::memcpy(scorch, charred[player][x], sizeof scorch);
        for (int y = kGridDown - 1; y >= 1; y--) {
            if (column[y] != kEmpty || column[y - 1] == kEmpty)
                continue;
            boardView->CellHalfDropped(player, x, y - 1, column[y - 1], scorch[y - 1]);
            column[y] = column[y - 1];
            scorch[y] = scorch[y - 1];
            column[y - 1] = kEmpty;
            scorch[y - 1] = 0;
        }
    }
}

static bool DoDropFullStep(int player)
{
    bool busy = false;
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = kGridDown - 1; y >= 1; y--) {
            signed char& state = suction[player][x][y];
            // A candy still squashing shows its next shape and keeps the board busy, and it is not
            // moved in that step.
            if (state >= kSquashFirst && state < kSquashDone) {
                boardView->CellDrawn(player, x, y, squashShape[state - kSquashFirst]);
                state++;
                busy = true;
            } else if (grid[player][x][y] == kEmpty && grid[player][x][y - 1] != kEmpty) {
                // The scan is bottom-up and in place, so a stack over a gap comes down one row per
                // full step with its scorch, and suction is cleared at both ends.
                grid[player][x][y] = grid[player][x][y - 1];
                charred[player][x][y] = charred[player][x][y - 1];
                grid[player][x][y - 1] = kEmpty;
                charred[player][x][y - 1] = 0;
                suction[player][x][y - 1] = 0;
                state = 0;
                boardView->CellDrawn(player, x, y, 0);
                boardView->CellDrawn(player, x, y - 1, 0);

                // Only a cell for which IsColor holds squashes, once it is on the bottom row or
                // lands on something.
                const bool resting = y == kGridDown - 1 || grid[player][x][y + 1] != kEmpty;
                if (IsColor(grid[player][x][y]) && resting)
                    state = kSquashFirst;
                busy = true;
            }
        }
    }
    return busy;
}

void DropBlobs(int player)
{
    // Each tick alternates a half step and a full step, so loose cells fall one row every two
    // ticks.
    if (!Reached(blobTime[player]))
        return;
    blobTime[player]++;
    halfway[player] = !halfway[player];

    boardView->BoardOpened(player);
    if (halfway[player]) {
        DrawDropHalfStep(player);
        boardView->BoardClosed(player);
        return;
    }
    const bool busy = DoDropFullStep(player);
    boardView->BoardClosed(player);

    // Once nothing has moved and no squash is running, joins are worked out afresh and the board
    // goes to zapping.
    if (!busy) {
        ResolveSuction(player);
        role[player] = kZapBlobs;
    }
}

static bool SameColor(int player, int x, int y, int colour)
{
    return InsideBoard(x, y) && grid[player][x][y] == colour;
}

void ResolveSuction(int player)
{
    boardView->BoardOpened(player);
    for (int x = 0; x < kGridAcross; x++) {
        // Row 0 is out of sight and never shows joins.
        for (int y = 1; y < kGridDown; y++) {
            const int colour = grid[player][x][y];
            if (!IsColor(colour)) {
                suction[player][x][y] = 0;
                continue;
            }
            // Example: a candy with its own colour to the left and below gets kJoinLeft |
            // kJoinDown. Upward joins stop at row 1, and downward joins stop at the last row.
            int joins = 0;
            if (SameColor(player, x - 1, y, colour))
                joins |= kJoinLeft;
            if (SameColor(player, x + 1, y, colour))
                joins |= kJoinRight;
            if (y >= 2 && SameColor(player, x, y - 1, colour))
                joins |= kJoinUp;
            if (y <= kGridDown - 2 && SameColor(player, x, y + 1, colour))
                joins |= kJoinDown;

            // A blink is no join of its own; it simply ends here.
            int current = suction[player][x][y];
            if (current == kBlinkOpen || current == kBlinkShut)
                current = 0;
            // Only cells whose joins changed are redrawn.
            if (current != joins) {
                suction[player][x][y] = static_cast<signed char>(joins);
                RedrawCell(player, x, y);
            }
        }
    }
    boardView->BoardClosed(player);
}

void RedrawBoardContents(int player)
{
    boardView->BoardOpened(player);
    for (int y = 0; y < kGridDown; y++) {
        for (int x = 0; x < kGridAcross; x++)
            RedrawCell(player, x, y);
    }
    boardView->BoardClosed(player);
}
