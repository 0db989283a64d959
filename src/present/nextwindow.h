#pragma once
// The next window as the player sees it: the queued pair of each board with
// its idle bounce, or the pull sliding it out, drawn beside the board.
#include <SDL.h>

#include "platform/MTypes.h"

extern MRect nextWindowZRect;
extern MRect nextWindowRect[2];
extern bool nextWindowVisible[2];
extern SDL_Surface* nextSurface;
extern SDL_Surface* nextDrawSurface;

void InitNext();
void ShowNext(int player);
void ShowPull(int player);
