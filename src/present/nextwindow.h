#pragma once
// The next window as the player sees it: the queued pair of each board with
// its idle bounce, or the pull sliding it out, drawn beside the board. The
// bounce and the slide are the window's own, timed by the match's tick and
// drawn from a stream of their own; nothing of them is in the match.
#include <SDL.h>
#include <cstdint>

#include "platform/MTypes.h"

extern MRect nextWindowZRect;
extern MRect nextWindowRect[2];
extern bool nextWindowVisible[2];
extern SDL_Surface* nextSurface;
extern SDL_Surface* nextDrawSurface;

// nextStage[player][0] at or above this means the pull is running.
const int kPullFirst = 10;

// Each candy's step of its bounce and when the next one is due; the pair
// being pulled out.
extern int nextStage[2][2];
extern uint32_t nextTime[2][2];
extern int pullA[2], pullB[2];

void InitNext();
// The queue as it stands, both candies resting a while before they bounce.
void RestartNext(int player);
// The queued pair sliding out as the next one comes in.
void StartPull(int player);
// A turn's worth of bounce or slide, drawn where it moved.
void StepNext(int player);
void ShowNext(int player);
void ShowPull(int player);
