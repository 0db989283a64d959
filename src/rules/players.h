#pragma once
// The board model and each player's falling pair: plain data, one entry per player.
#include "platform/MTypes.h"

const int kGridAcross = 6;
const int kGridDown = 13;

// What a grid cell holds besides the colours 1 to 7.
enum {
    kEmpty = 0,
    kGrenadeTop = 8,
    kGrenadeBottom = 9,
    kGray = 10
};

// Who drives a board.
enum {
    kPlayerControl = 0,
    kAIControl = 1,
    kNobodyControl = 2,
    kAutoControl = 3
};

extern signed char colorA[2];
extern signed char colorB[2];
extern signed char blobX[2];
extern signed char blobY[2];
extern signed char blobR[2];
extern signed char halfway[2];
extern signed char grenade[2];
extern signed char anim[2];
extern signed char control[2];
extern int shadowDepth[2];

extern MRect playerWindowRect[2];
