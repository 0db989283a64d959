#pragma once
// Each player's score, the number in the score window that counts up to it,
// and the glyph strip the number is drawn with.
#include <SDL.h>
#include <cstdint>

#include "platform/MTypes.h"

extern int score[2];
extern int displayedScore[2];
extern int roundStartScore[2];
extern uint32_t scoreTime[2];
extern bool scoreWindowVisible[2];
extern MRect scoreWindowZRect;
extern MRect scoreWindowRect[2];
extern SDL_Surface* scoreSurface;
extern SDL_Surface* numberSurface;
extern SDL_Surface* numberMaskSurface;
extern const char characterList[];

void InitScore();
void UpdateScore(int player);
void ShowScore(int player);
void DrawCharacter(char character, const MRect* rect);
