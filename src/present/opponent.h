#pragma once
// The opponent's face between the boards: idle glances and blinks, a mood
// that follows the right board, talking, annoyance, glowing and a flash when
// in trouble. Every timer is a game tick, so the face freezes with the game.
#include <SDL.h>
#include <cstdint>

#include "platform/MTypes.h"
#include "rules/hint.h"

extern SDL_Surface* opponentSurface;
extern SDL_Surface* opponentMaskSurface;
extern SDL_Surface* opponentDrawSurface;
extern MRect opponentWindowZRect;
extern MRect opponentWindowRect;

extern int opponentMood;
extern int opponentFrame;
extern uint32_t opponentTime;
extern uint32_t glowTime[2];
extern int glowFrame[2];
extern uint32_t panicTime;
extern int panicFrame;

extern int heavyGlowArray[kGlowSteps];
extern int glowArray[kGlowSteps];
extern int lightGlowArray[kGlowSteps];

void InitOpponent();
void BeginOpponent(int n);
void UpdateOpponent();
void DrawFrozenOpponent();
void OpponentChatter(signed char talk);
void OpponentPissed();
