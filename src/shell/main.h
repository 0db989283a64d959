#pragma once
// Start-up, the main loop and fatal errors: the program's top, which nothing
// in the game includes.
#include <SDL.h>
#include "control/control.h"
#include "platform/MTypes.h"
#include "platform/SDLU.h"
#include "platform/folders.h"

struct LaunchOptions;
int SDL_main(const LaunchOptions& options);
// Settles the options against the remembered choice and runs what was asked
// for; returns the process's exit status.
int RunFromCommandLine(int argc, const char* const* argv);
void Initialize();
void RetrieveResources();
// Everything RetrieveResources loads but the sound, for runs without a screen to show progress on.
void LoadSilentResources();
void ReserveMonitor();
void MainLoop();

