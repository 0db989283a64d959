/*
 * Declares the 15-bit compositing routines that board and font drawing use, and the per-player
 * flags that mark what must reach the screen. Callers choose the surfaces and sheet cells, pass
 * blend weights, and mark changed areas with SetUpdateRect, which CleanSpriteArea calls after each
 * copy into a sprite layer.
 */
#pragma once
// Software compositing on 15-bit surfaces with 5-bit channel arithmetic, and
// the bookkeeping that sends only changed board cells to the screen.
#include <SDL.h>

#include "platform/MTypes.h"
#include "render/glyphs.h"
#include "rules/players.h"

// One flag per cell of each player's grid, indexed by player, then column across, then row down.
extern bool update[2][kGridAcross][kGridDown];
extern bool refresh[2];

void SurfaceBlitMask(SDL_Surface* source, SDL_Surface* mask, SDL_Surface* dest,
                     const MRect* sourceRect, const MRect* maskRect, const MRect* destRect);
// Takes no surfaces; the callers in graphics.cpp pass a candy-sheet cell and a board rectangle.
void SurfaceBlitBlob(const MRect* sourceRect, const MRect* destRect);
void SurfaceBlitColor(SDL_Surface* mask, SDL_Surface* dest, const MRect* maskRect, const MRect* destRect,
                      int r, int g, int b, int weight);
void SurfaceBlitColorOver(SDL_Surface* source, SDL_Surface* dest, const MRect* sourceRect, const MRect* destRect,
                          int r, int g, int b, int weight);
void SurfaceBlitAlpha(SDL_Surface* sourceA, SDL_Surface* sourceB, SDL_Surface* alpha, SDL_Surface* dest,
                      const MRect* rectA, const MRect* rectB, const MRect* alphaRect, const MRect* destRect);
void SurfaceBlitWeightedDualAlpha(SDL_Surface* sourceA, SDL_Surface* sourceB, SDL_Surface* mask,
                                  SDL_Surface* alpha, SDL_Surface* dest, const MRect* rectA, const MRect* rectB,
                                  const MRect* maskRect, const MRect* alphaRect, const MRect* destRect, int weight);
void SurfaceBlitBlendOver(SDL_Surface* source, SDL_Surface* dest, const MRect* sourceRect, const MRect* destRect,
                          int r1, int g1, int b1, int r2, int g2, int b2,
                          int r3, int g3, int b3, int r4, int g4, int b4, int weight);
// Moves the pen on past the glyph, which DrawShadowedLine relies on; it passes 1 for shadow.
void SurfaceBlitCharacter(DuroveziFont* font, unsigned char character, MPoint* pen, int r, int g, int b,
                          int shadow);
void SurfaceBlitWeightedCharacter(DuroveziFont* font, unsigned char character, MPoint* pen, int r, int g, int b,
                                  int weight);

void SetUpdateRect(int player, const MRect* rect);
void UpdatePlayerWindow(int player);
void InitBlitter();
