#pragma once
// The free-running tick clock and the freezable game clock, 60 ticks per second.
#include <cstdint>

extern uint32_t baseTickCount;
extern uint32_t freezeTickCount;
extern int32_t freezeLevel;

// Where MTickCount reads milliseconds from; SDL's timer unless a test swaps it.
extern uint32_t (*millisecondSource)(void);

uint32_t MTickCount();
// How many milliseconds from now MTickCount() reaches `tick`; 0 once it has.
uint32_t MillisecondsUntilTick(uint32_t tick);
void InitGameTickCount();
void FreezeGameTickCount();
void UnfreezeGameTickCount();
uint32_t GameTickCount();

// The boards step through game time one whole tick at a time; while a step
// runs, the game clock reads the tick being stepped, however late it comes.
void HoldGameTick(uint32_t tick);
void ReleaseGameTick();
bool GameTickHeld();
// Moves the running game clock so that it reads the tick now: a replay
// starts each round at the tick it started at when it was played.
void SetGameTickCount(uint32_t tick);
