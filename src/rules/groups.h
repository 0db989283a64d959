#pragma once
// The flood fills over a board's cells: a group measured (its cells marked
// and put back), a group marked for the hint's glow, and a group cleared
// from the scratch board with the garbage beside it.
#include "rules/players.h"

int SizeUp(signed char board[kGridAcross][kGridDown], int x, int y, int color);
int GetChainSize(signed char board[kGridAcross][kGridDown], int x, int y, int color);
void CleanSize(signed char board[kGridAcross][kGridDown], int x, int y, int color);
void CleanWithPolish(signed char board[kGridAcross][kGridDown], signed char polish[kGridAcross][kGridDown], int x,
                     int y, int color);
void QuickRemove(signed char board[kGridAcross][kGridDown], int x, int y, int color);
