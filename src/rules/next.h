#pragma once
// The next window: the queued pair of each player with its idle bounce, and
// the pull that slides it out when the pair is taken into play.
#include <SDL.h>
#include <cstdint>

#include "platform/MTypes.h"

extern MRect nextWindowZRect;
extern MRect nextWindowRect[2];
extern bool nextWindowVisible[2];
extern SDL_Surface* nextSurface;
extern SDL_Surface* nextDrawSurface;
extern int nextStage[2][2];
extern uint32_t nextTime[2][2];
extern int pullA[2], pullB[2];

void InitNext();
void RefreshNext(int player);
void PullNext(int player);
void UpdateNext(int player);
void ShowNext(int player);
void ShowPull(int player);
