#include "rules/turn.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/ai.h"
#include "control/control.h"
#include "flow/endings.h"
#include "flow/level.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/chaincount.h"
#include "present/hiscore.h"
#include "present/tutorial.h"
#include "present/tweak.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/moving.h"
#include "rules/grays.h"
#include "rules/hint.h"
#include "rules/next.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/victory.h"
#include "rules/zap.h"

static const int kFallingShadow = 6;

// Shadow depth by two-tick step of each grace period: the pair settles onto the board.
static const int jiggleShadow[14] = {6, 6, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
static const int fastJiggleShadow[8] = {6, 5, 5, 4, 3, 2, 1, 0};
static const int lockdownShadow[8] = {6, 5, 5, 4, 3, 1, 1, 0};

static const int squashShape[8] = {0, 17, 0, 18, 0, 17, 0, 18};

// Score a solo game must pass, at each stage, to move on to the next one.
static const int soloThreshold[13] = {0,     2500,  7000,   14000,  35000,  50000,  70000,
                                      90000, 120000, 160000, 200000, 500000, 1000000};

static const int kGrenadeBlastSize = 72;

static uint32_t Now()
{
    return GameTickCount();
}

static bool Reached(int deadline)
{
    return Now() >= static_cast<uint32_t>(deadline);
}

static int Other(int player)
{
    return 1 - player;
}

static bool IsColor(int value)
{
    return value >= kFirstColor && value <= kLastColor;
}

static bool InsideBoard(int x, int y)
{
    return x >= 0 && x < kGridAcross && y >= 0 && y < kGridDown;
}

// Draws one settled cell as its layers say; the caller has the board layer acquired.
static void DrawCell(int player, int x, int y, int shape)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    if (grid[player][x][y] == kGray) {
        SurfaceDrawBoard(player, &rect);
        SurfaceDrawAlpha(&rect, kGray, kGray + 1, 0);
    } else {
        SurfaceDrawBlob(player, &rect, grid[player][x][y], shape, charred[player][x][y]);
    }
    CleanSpriteArea(player, &rect);
}

static void RedrawCell(int player, int x, int y)
{
    DrawCell(player, x, y, suction[player][x][y]);
}

static void ControlStep(int player)
{
    switch (control[player]) {
    case kPlayerControl:
        PlayerControl(player);
        break;
    case kAIControl:
        AIControl(player);
        break;
    case kAutoControl:
        AutoControl(player);
        break;
    default:
        break;
    }
}

void HandlePlayers()
{
    for (int player = 0; player < 2; player++) {
        UpdateScore(player);
        UpdateNext(player);
        BlinkGrays(player);
        GlowBlobs(player);
        BlinkBored(player);
        FadeCharred(player);

        switch (role[player]) {
        case kFalling:
            Falling(player);
            break;
        case kWaitForRetrieval:
            if (control[player] == kAutoControl) {
                AutoControl(player);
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
            if (role[Other(player)] == kWaitingForOther)
                role[0] = role[1] = kZapBlobs;
            break;
        default:
            break;
        }

        // Drawn last, over whatever the handler cleaned in this pass.
        UpdateChainCount(player);
        UpdatePlayerWindow(player);
    }
}

// A solo game climbs a stage whenever the score passes the current stage's
// mark; returns false when the climb went past the last stage and ended the game.
static bool AdvanceSoloStage(int player)
{
    if (level > kLastStage || score[player] <= soloThreshold[level])
        return true;

    // No game time passes while the next stage is set up.
    FreezeGameTickCount();
    PlayMono(kSoundStageUp);
    level++;
    if (!InitCharacter(1, level)) {
        UnfreezeGameTickCount();
        TotalVictory();
        return false;
    }
    character[0] = character[1];
    character[0].zapStyle = 0;
    if (level == 2 || level == 4 || level == 7 || level == 9)
        AddExtraPiece();
    PrepareStageGraphics(character[1].picture);
    ChooseMusic(character[1].music);
    UnfreezeGameTickCount();
    return true;
}

static void RefillQueue(int player)
{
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

    if (control[1] == kNobodyControl && !AdvanceSoloStage(player))
        return;

    PullNext(player);

    dropping[player] = 0;
    anim[player] = 0;
    magic[player] = nextM[player];
    grenade[player] = nextG[player];
    zapIteration[player] = 0;
    chain[player] = 1;
    emotions[player] = DetermineEmotion(player);

    if (players == 1 && player == 0) {
        if (emotions[0] == kEmotionPanic)
            FastMusic();
        else
            SlowMusic();
    }

    if (magic[player] || grenade[player])
        PlayStereoFrequency(player, kSoundBonusItem, player);

    colorA[player] = nextA[player];
    colorB[player] = nextB[player];
    RefillQueue(player);
    ChooseGlowingBlobs(player);

    if (control[player] == kPlayerControl)
        StartPotentialCombo(player);

    blobX[player] = 2;
    blobY[player] = 0;
    blobR[player] = 3;
    blobSpin[player] = 0;
    halfway[player] = 0;
    DrawSpriteBlobs(player, 0);

    speed[player] = static_cast<signed char>(character[player].speed);

    animTime[player] = blobTime[player] = static_cast<int>(Now());
    role[player] = kFalling;

    if (control[player] == kAIControl)
        ChooseAIDestination(player);
}

void Falling(int player)
{
    if (role[Other(player)] == kLosing) {
        BeginVictory(player);
        return;
    }

    shadowDepth[player] = kFallingShadow;
    UpdateTweak(player, 0);

    if (Reached(blobTime[player])) {
        if (!CanFall(player)) {
            animTime[player] = blobTime[player] = static_cast<int>(Now());
            role[player] = dropping[player] ? kFastJiggleBlobs : kJiggleBlobs;
            anim[player] = 0;
            PlayStereoFrequency(player, kSoundLand, player);
            return;
        }
        blobTime[player] += dropping[player] ? 1 : speed[player];
        DoFall(player);
    }

    ControlStep(player);
}

// Two ticks per step since landing; the deadline stays at the landing time.
static uint32_t GraceStep(int player)
{
    return (Now() - static_cast<uint32_t>(blobTime[player])) / 2;
}

static void Jiggle(int player, const int* shadows, uint32_t lastStep)
{
    const uint32_t step = GraceStep(player);
    if (step > lastStep) {
        role[player] = kPlaceBlobs;
        return;
    }

    const int jiggleRole = role[player];
    ControlStep(player);
    shadowDepth[player] = shadows[step];
    UpdateTweak(player, 1);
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
    const uint32_t step = GraceStep(player);
    if (step > 7) {
        role[player] = kPlaceBlobs;
        return;
    }
    shadowDepth[player] = lockdownShadow[step];
    UpdateTweak(player, 1);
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
    if (!InsideBoard(restX, restY))
        return;

    const bool partnerInside = InsideBoard(partnerX, partnerY);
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

    SDLU_AcquireSurface(playerSurface[player]);
    ClearGlow(player);
    EraseSpriteBlobs(player);

    if (grenade[player]) {
        SDLU_ReleaseSurface(playerSurface[player]);
        PlaceGrenade(player);
        return;
    }

    if (magic[player])
        ChooseMagicColor(player);

    int dx, dy;
    CalcSecondBlobOffset(player, &dx, &dy);
    SettleCandy(player, x, y, colorA[player]);
    SettleCandy(player, x + dx, y + dy, colorB[player]);
    SDLU_ReleaseSurface(playerSurface[player]);

    blobTime[player] = static_cast<int>(Now());
    halfway[player] = 0;
    role[player] = kDropBlobs;
}

void HandleMagic(int player)
{
    if (magic[player])
        colorA[player] = static_cast<signed char>(colorA[player] % kLastColor + 1);
}

// Scorch marks around a bomb's landing cell, by row offset -2..2 and column offset -1..1.
static const unsigned char scorchPattern[5][3] = {
    {0xF6, 0x00, 0xF7}, {0xF8, 0x00, 0xF9}, {0xFA, 0x00, 0xFB}, {0xFC, 0x00, 0xFE}, {0x00, 0xFD, 0x00},
};

static void Scorch(int player, int x, int y)
{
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
    death[player][x][y] = static_cast<signed char>(-(std::abs(x - bombX) + std::abs(y - bombY)));
}

static int BlastColor(int player, int bombX, int bombY, int colour)
{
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
    const int points = level <= kLastStage ? 100 * level : 100;

    grenadeFrame[player] = 0;
    grenadeRect[player].top = static_cast<int16_t>(kBlobSize * y - kGrenadeBlastSize / 2);
    grenadeRect[player].left = static_cast<int16_t>(kBlobSize * x - kBlobSize);
    grenadeRect[player].bottom = static_cast<int16_t>(grenadeRect[player].top + kGrenadeBlastSize);
    grenadeRect[player].right = static_cast<int16_t>(grenadeRect[player].left + kGrenadeBlastSize);

    SDLU_AcquireSurface(playerSurface[player]);
    Scorch(player, x, y);
    SDLU_ReleaseSurface(playerSurface[player]);

    // On a candy the bomb takes its whole colour; on the floor or garbage, what is near.
    int count;
    if (y <= 11 && y >= -1 && IsColor(grid[player][x][y + 1]))
        count = BlastColor(player, x, y, grid[player][x][y + 1]);
    else
        count = BlastSquare(player, x, y);

    PlayStereo(player, kSoundBlast);
    if (count > 0) {
        score[player] += points * count;
        ZapScoreDisplay(player, points, count, x, y, kGrenadeTop);
    }

    blobTime[player] = static_cast<int>(Now());
    role[player] = kKillBlobs;
}

// Draws the candy of a cell half a row below its place, during a drop's first half.
static void DrawHalfDropped(int player, int x, int y, int colour, int scorch)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    OffsetMRect(&rect, 0, kBlobSize / 2);
    if (colour == kGray) {
        SurfaceDrawBoard(player, &rect);
        SurfaceDrawAlpha(&rect, kGray, kGray + 1, 0);
    } else {
        SurfaceDrawBlob(player, &rect, colour, 0, scorch);
    }
    CleanSpriteArea(player, &rect);
}

static void DrawDropHalfStep(int player)
{
    for (int x = 0; x < kGridAcross; x++) {
        signed char column[kGridDown];
        signed char scorch[kGridDown];
        std::memcpy(column, grid[player][x], sizeof column);
        std::memcpy(scorch, charred[player][x], sizeof scorch);
        for (int y = kGridDown - 1; y >= 1; y--) {
            if (column[y] != kEmpty || column[y - 1] == kEmpty)
                continue;
            DrawHalfDropped(player, x, y - 1, column[y - 1], scorch[y - 1]);
            column[y] = column[y - 1];
            scorch[y] = scorch[y - 1];
            column[y - 1] = kEmpty;
            scorch[y - 1] = 0;

            MRect band;
            CalcBlobRect(x, y - 1, &band);
            OffsetMRect(&band, 0, -kBlobSize / 2);
            SurfaceDrawBoard(player, &band);
            CleanSpriteArea(player, &band);
        }
    }
}

static bool DoDropFullStep(int player)
{
    bool busy = false;
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = kGridDown - 1; y >= 1; y--) {
            signed char& state = suction[player][x][y];
            if (state >= kSquashFirst && state < kSquashDone) {
                DrawCell(player, x, y, squashShape[state - kSquashFirst]);
                state++;
                busy = true;
            } else if (grid[player][x][y] == kEmpty && grid[player][x][y - 1] != kEmpty) {
                grid[player][x][y] = grid[player][x][y - 1];
                charred[player][x][y] = charred[player][x][y - 1];
                grid[player][x][y - 1] = kEmpty;
                charred[player][x][y - 1] = 0;
                suction[player][x][y - 1] = 0;
                state = 0;
                DrawCell(player, x, y, 0);
                DrawCell(player, x, y - 1, 0);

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
    if (!Reached(blobTime[player]))
        return;
    blobTime[player]++;
    halfway[player] = !halfway[player];

    SDLU_AcquireSurface(playerSurface[player]);
    if (halfway[player]) {
        DrawDropHalfStep(player);
        SDLU_ReleaseSurface(playerSurface[player]);
        return;
    }
    const bool busy = DoDropFullStep(player);
    SDLU_ReleaseSurface(playerSurface[player]);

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
    SDLU_AcquireSurface(playerSurface[player]);
    for (int x = 0; x < kGridAcross; x++) {
        // Row 0 is out of sight and never shows joins.
        for (int y = 1; y < kGridDown; y++) {
            const int colour = grid[player][x][y];
            if (!IsColor(colour)) {
                suction[player][x][y] = 0;
                continue;
            }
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
            if (current != joins) {
                suction[player][x][y] = static_cast<signed char>(joins);
                RedrawCell(player, x, y);
            }
        }
    }
    SDLU_ReleaseSurface(playerSurface[player]);
}

void RedrawBoardContents(int player)
{
    SDLU_AcquireSurface(playerSurface[player]);
    for (int y = 0; y < kGridDown; y++) {
        for (int x = 0; x < kGridAcross; x++)
            RedrawCell(player, x, y);
    }
    SDLU_ReleaseSurface(playerSurface[player]);
}
