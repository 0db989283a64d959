#pragma once
// Shared fixtures for tests that run without a display.
#include <SDL.h>
#include <cstdint>
#include <string>

// A millisecond clock the test sets by hand, installed as the tick source.
extern uint32_t fakeMilliseconds;
void UseFakeClock(uint32_t startMilliseconds);
void UseRealClock();

// A fresh, empty folder under the system's temporary folder; removed by the caller's fixture.
std::string MakeTemporaryFolder();
void RemoveFolder(const std::string& folder);

// Reads the 16-bit word at (x, y) of a 15- or 16-bit surface.
Uint16 WordAt(const SDL_Surface* surface, int x, int y);
void SetWordAt(SDL_Surface* surface, int x, int y, Uint16 value);
