#include "rules/players.h"

signed char colorA[2];
signed char colorB[2];
signed char blobX[2];
signed char blobY[2];
signed char blobR[2];
signed char halfway[2];
signed char grenade[2];
signed char anim[2];
signed char control[2];
int shadowDepth[2];

MRect playerWindowRect[2];
