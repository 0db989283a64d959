#pragma once
// Drawing the boards: candy cells from the sheet, the falling pair over the
// settled board, the backdrop and the banded fade.
#include <SDL.h>

#include "platform/MTypes.h"
#include "rules/animation.h"
#include "rules/players.h"

extern SDL_Surface* backdropSurface;

void CalcBlobRect(int column, int row, MRect* out);

void SurfaceDrawSprite(const MRect* rect, int colour, int shape);
void SurfaceDrawShadow(const MRect* rect, int colour, int shape);
void SurfaceDrawColor(const MRect* rect, int colour, int shape, int r, int g, int b, int weight);
void SurfaceDrawAlpha(const MRect* rect, int imageColour, int alphaColour, int shape);
void SurfaceDrawBoard(int player, const MRect* rect);
void SurfaceDrawBlob(int player, const MRect* rect, int colour, int shape, int charred);

void CleanSpriteArea(int player, const MRect* rect);
// The board's bare picture drawn afresh under its cells.
void RedrawBoardBackground(int player);
// The garbage monitor above each board and the score window below it: a
// strip the board's width over its own backdrop, at `fractionV` down the
// screen. Places both players' strips and returns the surface they are drawn in.
SDL_Surface* OpenBoardStrips(MRect* zRect, MRect rects[2], double fractionV);

void InitBackdrop();
void DrawBackdrop();
void FadeScreen(SDL_Surface* source, SDL_Surface* work, int from, int to);
void QuickFadeIn();
void QuickFadeOut();
// Places a rectangle on the screen by fractions of the room left around it.
void CenterRectOnScreen(MRect* rect, double fractionH, double fractionV);
