#pragma once
// The computer opponent: where each pair should go, the steering toward it,
// the scratch board its choices are weighed on, the colour a magic candy
// takes, and each board's mood.
#include "rules/players.h"

extern int destinationX[2];
extern int destinationR[2];
extern int timeAI[2];
extern signed char moveQuick[2];
extern signed char tempGrid[kGridAcross][kGridDown];

void ChooseAIDestination(int player);
void AIControl(int player);
int TestAIDestination(int player, int x, int r);
int ScoreTemporaryGrid();
int TestTemporaryGrid();
void QuickRemove(signed char board[kGridAcross][kGridDown], int x, int y, int color);
int BestColor(int player, int x, int y);
int DetermineEmotion(int player);
