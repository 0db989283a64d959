#pragma once
// The score window as the player sees it: the count under each board drawn
// with the glyph strip, which the stage window and the difficulty chooser
// share.
#include <SDL.h>

#include "platform/MTypes.h"

extern bool scoreWindowVisible[2];
extern MRect scoreWindowZRect;
extern MRect scoreWindowRect[2];
extern SDL_Surface* scoreSurface;
extern SDL_Surface* numberSurface;
extern SDL_Surface* numberMaskSurface;
extern const char characterList[];

// Places and loads the windows, and starts both counts from nothing.
void InitScore();
void ShowScore(int player);
void DrawCharacter(char character, const MRect* rect);
