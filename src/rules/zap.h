#pragma once
// Matching, clearing and chains: the scan that scores and marks groups, the
// vaporize animation with its chunks and floating score, and the bomb blast.
#include "platform/MTypes.h"
#include "rules/players.h"

const int kZapStyles = 5;
const int kZapSteps = 20;
// The floating score's frames: how far it has risen and how strongly it is drawn.
const int kLastScoreFrame = 35;
extern const int scoreTextRise[kLastScoreFrame + 1];
extern const int scoreTextWeight[kLastScoreFrame + 1];

extern signed char (&death)[2][kGridAcross][kGridDown];
extern int (&zapIteration)[2];
extern char (&zapScore)[2][20];
extern MPoint (&zapScorePt)[2];
extern int (&zapScoreFrame)[2];
extern int (&zapScoreR)[2], (&zapScoreG)[2], (&zapScoreB)[2];
extern int zapOffsetX[7][kZapSteps], zapOffsetY[7][kZapSteps];
extern int (&grenadeFrame)[2];
extern MRect (&grenadeRect)[2];

void ZapBlobs(int player);
void KillBlobs(int player);
void RemoveBlobs(int player, int x, int y, int color, int delay);

void ZapScoreDisplay(int player, int points, int multiplier, int x, int y, int color);

void InitZapStyle();
void GetZapStyle(int player, MRect* rect, int* color, int* frame, int piece, int step, int style);
