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
void Initialize();
void RetrieveResources();
// Everything RetrieveResources loads but the sound, for runs without a screen to show progress on.
void LoadSilentResources();
void ReserveMonitor();
void MainLoop();

[[noreturn]] void Error(const char* message);

