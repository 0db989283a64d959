#pragma once
// The end of a round: the loser's columns falling out, the winner's sweep
// for points, and a keyboard winner's round time and time bonus.
#include "rules/players.h"

extern int& loseTime;
extern int& loseStage;
extern int& winTime;
extern int& winStage;
extern float (&last)[kGridAcross];

void EndRound(int player);
void BeginVictory(int player);
void Lose(int player);
void DropLosers(int player, int steps);
void Win(int player);
void DrawTimerCount(int player);
void DrawTimerBonus(int player);
