#pragma once
// Short in-between animations of the falling pair: sideways slides, fall eases
// and the swing of the second candy around the first during a turn.
#include "platform/MTypes.h"

extern int xTweak[2];
extern int xDirection[2];
extern int xTweakTime[2];
extern int yTweak[2];
extern int yTweakTime[2];
extern int rTweak[2];
extern int rTweakTime[2];
// 1 while the second candy swings clockwise, -1 the other way.
extern int rDirection[2];
extern int lastShadow[2];
extern int tweakOffsetX[4][11];
extern int tweakOffsetY[4][11];

void InitTweak();
// turns: quarter turns to swing through, negative for counter-clockwise.
void StartTweak(int player, int xDir, int turns, int fall);
void TweakFirstBlob(int player, MRect* rect);
void TweakSecondBlob(int player, MRect* rect);
void UpdateTweak(int player, int style);
// The falling pair on its board's sprite layer where its animation has it,
// with its shadow, and wiped from there again.
void DrawSpriteBlobs(int player, int style);
void EraseSpriteBlobs(int player);
// Whether the pair's shadow is also shown where it would land (the drop
// preview; off unless the player turns it on). Drawn only: it reads the
// board and the pair, and changes nothing of the match. Kept in the preferences.
extern bool dropPreview;
