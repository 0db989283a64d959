#pragma once
// The tutorial as the player sees it: the guide's speech balloon that types
// out what is going on. The autopilot that plays the board is flow/autopilot.
#include <SDL.h>
#include <climits>

#include "platform/MTypes.h"
#include "render/font.h"

const int kBalloonMsgSize = 256;
const int kBalloonStopped = INT_MAX;

extern DuroveziFont* balloonFont;
extern SDL_Surface* balloonSurface;
extern MRect balloonRect;
extern char balloonMsg[kBalloonMsgSize];
extern char* balloonChar;
extern MPoint balloonPt;
extern int balloonTime;

// The balloon's font and the surface it is drawn in, ready for its first words.
void InitBalloon();
void StartBalloon(const char* text);
void UpdateBalloon();
void StopBalloon();
int CalculateBalloonWidth(const char* text);
int CalculateBalloonHeight(const char* text);
