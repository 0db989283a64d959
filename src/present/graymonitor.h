#pragma once
// The strip above each board that shows how much garbage waits to fall on it.
#include <SDL.h>

#include "platform/MTypes.h"

extern MRect grayMonitorZRect;
extern MRect grayMonitorRect[2];
extern SDL_Surface* smallGrayDrawSurface;
extern bool grayMonitorVisible[2];

void InitGrayMonitors();
void ShowGrayMonitor(short player);
