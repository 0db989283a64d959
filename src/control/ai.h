#pragma once
// The computer opponent: where each pair should go and the steering toward
// it, weighed on the rules' scratch board.
#include "rules/players.h"
#include "rules/weigh.h"

extern int (&destinationX)[2];
extern int (&destinationR)[2];
extern int (&timeAI)[2];
extern signed char (&moveQuick)[2];

void ChooseAIDestination(int player);
void AIControl(int player);
int TestAIDestination(int player, int x, int r);
