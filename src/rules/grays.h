#pragma once
// Garbage candies: the count waiting for each board, cancelling, the lay-out
// over the columns, the accelerating fall, the landing bounce and the blink.
#include "rules/players.h"

// A landing column's bounce runs from frame 0 to this one.
const int kLastBounceFrame = 20;

extern int (&unallocatedGrays)[2];
extern int (&lockGrays)[2];
extern int (&grays)[2][kGridAcross];
extern int (&grayAir)[2][kGridAcross];
extern int (&rowBounce)[2][kGridAcross];
extern int (&splat)[2][kGridAcross];
extern int (&blinkTime)[2];
extern int (&blinkStage)[2];
extern const int blinkList[6];

// Garbage each board has made land in its opponent's waiting count this round.
extern int (&graysSent)[2];

void InitGrays();
void CalculateGrays(int target, int count);
void LockGrays(int player);
void SetupGrays(int player);
void DropGrays(int player);
bool BusyDroppingGrays(int player);
void PlaceGrayRow(int player, int x);
void Bounce(int player);
void BlinkGrays(int player);
