#pragma once
// Start-up, the main loop, fatal errors and the helpers every screen shares.
#include <SDL.h>
#include "control/control.h"
#include "platform/MTypes.h"
#include "platform/SDLU.h"
#include "platform/folders.h"

extern bool finished;
// A window close, Alt+F4, SIGTERM, SIGINT or SIGHUP: every screen ends at once, with
// no credits, and the program leaves through its orderly exit. (It also sets
// finished, which the ending after the last stage sets on a mere click.)
extern bool quitRequested;
extern bool showStartMenu;
extern bool needsRefresh;
extern void (*DoFullRepaint)();

struct LaunchOptions;
int SDL_main(const LaunchOptions& options);
void Initialize();
void RetrieveResources();
// Everything RetrieveResources loads but the sound, for runs without a screen to show progress on.
void LoadSilentResources();
void ReserveMonitor();
void ReleaseMonitor();
void MainLoop();
// One pass of a match on screen: the keys are read, `stepBoards` moves the
// boards, and the face, the sounds and the rest follow; true when the whole
// screen was drawn afresh.
bool PlayPass(void (*stepBoards)());

[[noreturn]] void Error(const char* message);

bool AnyKeyIsPressed();
bool OptionKeyIsPressed();
bool ExitKeyIsPressed();
void WaitForRelease();

void CenterRectOnScreen(MRect* rect, double fractionH, double fractionV);
void QuickFadeIn(const MRGBColor* color);
void QuickFadeOut(const MRGBColor* color);
void MaskRect(const MRect* rect);
void RefreshPlayerWindow(int player);
void RefreshAll();
void NeedRefresh();
void NoPaint();
void WaitForRegainFocus();
