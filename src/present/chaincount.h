#pragma once
// The chain counter: "2 CHAIN!", "3 CHAIN!" ... rising over a board for about
// a second at each chain step from the second on, drawn like the floating
// score on the board's sprite layer.

#include "render/font.h"

extern char chainCountText[2][16];
// The big dialog font: the floating score's own font has digits only.
extern DuroveziFont* chainFont;

void StartChainCount(int player, int link);
void UpdateChainCount(int player);
bool ChainCountShowing(int player);
