#pragma once
// A clear as the player sees it: the vaporizing cells' chunks, the garbage
// splash of a landing column, the floating score and the bomb blast, all on
// a board's sprite layer.
#include "render/font.h"

extern DuroveziFont* zapFont;
extern DuroveziFont* zapOutline;

// The floating score's font and its outline, and the chain counter's font.
void InitZapFonts();

void CleanChunks(int player, int x, int y, int step, int style);
void DrawChunks(int player, int x, int y, int step, int style);
void CleanSplat(int player, int x, int y, int step);
void DrawSplat(int player, int x, int y, int step);

// The floating score's frame `frame`: the text of the frame before wiped, and
// this frame's drawn unless the float is over.
// Where the floating score's text of `width` pixels begins, from the left
// the rules gave it: a wide text near the right edge is pulled back inside
// the board. The width is the font's business, so the view decides.
int FloatingScoreLeft(int left, int width);
void FloatScoreFrame(int player, int frame);
void EraseBlast(int player);
void DrawBlast(int player, int frame);
