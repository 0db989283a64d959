#pragma once
// The two boards and everything each player's turn keeps: cell layers, the
// falling pair, the state machine's role and its deadlines, the board windows.
#include "platform/MTypes.h"
#include "rules/matchparts.h"

const int kBlobSize = 24;
// A board's layers in pixels: every row, the top one half hidden by the window.
const int kBoardWidth = kGridAcross * kBlobSize;
const int kBoardHeight = kGridDown * kBlobSize;
const MRect kWholeBoard = {0, 0, kBoardHeight, kBoardWidth};
// The grenade's blast, one square frame of its picture.
const int kBlastSize = 72;

// What a grid cell holds; 1 to 7 are the candy colours.
enum {
    kEmpty = 0,
    kFirstColor = 1,
    kLastColor = 7,
    kGrenadeTop = 8,
    kGrenadeBottom = 9,
    kGray = 10
};

// Suction: join bits of a settled candy, or the animation it is in.
enum {
    kJoinUp = 1,
    kJoinRight = 2,
    kJoinDown = 4,
    kJoinLeft = 8,
    kBlinkOpen = 23,
    kBlinkShut = 24,
    kSquashFirst = 28,
    kSquashDone = 36,
    kDying = 37
};
// The candy sheet's column of a flashing candy: a magic candy, and a candy
// waiting to vaporize every other step.
const int kFlashShape = 26;

// The glow of each candy colour and of the bomb's grey, 5-bit red, green, blue.
extern const int glowColors[9][3];

inline bool IsColor(int value)
{
    return value >= kFirstColor && value <= kLastColor;
}

inline bool InsideBoard(int x, int y)
{
    return x >= 0 && x < kGridAcross && y >= 0 && y < kGridDown;
}

// Where the second candy of the pair sits from the first, by its rotation:
// right, below, left, above.
inline constexpr int kPartnerAcross[4] = {1, 0, -1, 0};
inline constexpr int kPartnerDown[4] = {0, 1, 0, -1};

enum {
    kFalling = 0,
    kRetrieveBlobs = 1,
    kPlaceBlobs = 2,
    kJiggleBlobs = 3,
    kFastJiggleBlobs = 4,
    kLockdownBlobs = 5,
    kDropBlobs = 6,
    kZapBlobs = 7,
    kKillBlobs = 8,
    kDropGrays = 9,
    kLosing = 10,
    kWinning = 11,
    kChooseDifficulty = 12,
    kWaitingForOther = 13,
    kIdle = 14,
    kWaitForRetrieval = 15
};

enum {
    kPlayerControl = 0,
    kAIControl = 1,
    kNobodyControl = 2,
    kAutoControl = 3,
    kControlKinds
};

extern signed char (&grid)[2][kGridAcross][kGridDown];
extern signed char (&suction)[2][kGridAcross][kGridDown];
extern signed char (&charred)[2][kGridAcross][kGridDown];
extern signed char (&glow)[2][kGridAcross][kGridDown];

extern signed char (&nextA)[2], (&nextB)[2], (&nextM)[2], (&nextG)[2];
extern signed char (&colorA)[2], (&colorB)[2];
extern signed char (&blobX)[2], (&blobY)[2], (&blobR)[2], (&blobSpin)[2];
extern signed char (&halfway)[2], (&speed)[2], (&dropping)[2], (&magic)[2], (&grenade)[2], (&anim)[2];
extern signed char (&role)[2], (&control)[2];
extern int (&chain)[2];
extern int (&blobTime)[2], (&animTime)[2], (&shadowDepth)[2];
extern int (&fadeCharTime)[2], (&boredTime)[2], (&hintTime)[2];

extern int& hintGlow;
extern int &startTime, &endTime;

extern MRect playerWindowZRect;
extern MRect playerWindowRect[2];

// A board just settled is sound: only empty cells, candies and garbage are
// stored, nothing floats, and only candies carry scorch marks. Each fault is
// reported with the cell it is in and the value found there.
using BoardFaultReport = void (*)(int player, const char* what, int x, int y, int value);
void CheckSettledBoard(int player, BoardFaultReport report);

// The lowest empty row of a column, 0 when only the hidden top row is left.
int GetRowHeight(int player, int x);
