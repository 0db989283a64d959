#pragma once
// Where the falling pair is drawn between its grid steps: the slide, the fall
// ease and the swing of the second candy around the first.
#include "platform/MTypes.h"

extern int xTweak[2];
extern int xDirection[2];
extern int yTweak[2];
extern int rTweak[2];
extern int tweakOffsetX[4][11];
extern int tweakOffsetY[4][11];

void InitTweak();
void TweakFirstBlob(int player, MRect* rect);
void TweakSecondBlob(int player, MRect* rect);
