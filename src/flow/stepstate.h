#pragma once
// Where the boards' steps stand: the tick last stepped, whether one is being
// stepped now, and a round asked for during it, which waits for its end
// (flow/stepper.h). A round's set-up reads and writes these; it is what the
// stepper steps, and never steps itself.
#include <cstdint>

// The last tick the boards were stepped through (the match's own tick,
// MatchTick()); during a step, the tick being stepped.
extern uint32_t& steppedTick;

// True while a tick is being stepped.
bool SteppingTick();
// The stepper marks the tick it steps, from the first board's turn to the last's.
void MarkSteppingTick(bool stepping);

// Called by a round's set-up: the boards' steps go on from the tick it began at.
void RoundClockStarted(uint32_t tick);
// A round's set-up asked for while a tick is stepped, run when it ends.
void DeferRound(signed char playMusic);
// The round asked for during the tick just stepped, if any, with whether
// its music plays; the ask is taken.
bool TakeDeferredRound(signed char* playMusic);
