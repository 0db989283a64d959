#pragma once
// The free-running tick clock and the freezable game clock, 60 ticks per second.
#include <cstdint>

extern uint32_t baseTickCount;
extern uint32_t freezeTickCount;
extern int32_t freezeLevel;

// Where MTickCount reads milliseconds from; SDL's timer unless a test swaps it.
extern uint32_t (*millisecondSource)(void);

uint32_t MTickCount();
void InitGameTickCount();
void FreezeGameTickCount();
void UnfreezeGameTickCount();
uint32_t GameTickCount();
