#pragma once
// The tutorial: an autopilot that plays the left board from a script, and the
// guide's speech balloon that types out what is going on.
#include <SDL.h>
#include <climits>

#include "platform/MTypes.h"
#include "render/font.h"

enum {
    kAutoBalloon = 0,
    kAutoWait = 1,
    kAutoPiece = 2,
    kAutoMoveTo = 3,
    kAutoRotate = 4,
    kAutoWaitLanding = 5,
    kAutoDrop = 6,
    kAutoGarbage = 7,
    kAutoEnd = 8,
    kAutoWaitRetrieval = 9
};

struct AutoStep {
    int command;
    int valueA;
    int valueB;
    const char* text;
};

const int kTutorialSteps = 286;
const int kBalloonMsgSize = 256;
const int kBalloonStopped = INT_MAX;

extern const AutoStep tutorialPattern[kTutorialSteps];
extern const AutoStep* autoPattern;
extern int tutorialTime;
extern DuroveziFont* balloonFont;
extern SDL_Surface* balloonSurface;
extern MRect balloonRect;
extern char balloonMsg[kBalloonMsgSize];
extern char* balloonChar;
extern MPoint balloonPt;
extern int balloonTime;

void InitTutorial();
void EndTutorial();
void AutoControl(int player);
void StartBalloon(const char* text);
void UpdateBalloon();
void StopBalloon();
int CalculateBalloonWidth(const char* text);
int CalculateBalloonHeight(const char* text);
