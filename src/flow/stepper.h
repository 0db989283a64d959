#pragma once
// The boards advance in whole game ticks, each with the input of that tick,
// so a match is decided by its seeds and its inputs alone, however the
// main loop's passes fall. A round set up during a tick waits for its end:
// half the boards would otherwise have stepped the tick in the old round.
#include <cstdint>

#include "flow/stepstate.h"
#include "rules/input.h"

// A machine that falls further behind than this lets the rest go, as a
// pause would; it only happens when something held the loop up.
const uint32_t kCatchUpLimit = 30;

// Where the boards' inputs for each tick come from.
class TickInputSource {
public:
    virtual ~TickInputSource() = default;
    virtual void Read(TickInput input[2]) = 0;
};

// The keyboard and pads as the last scan found them.
TickInputSource& KeyboardInput();

// Steps both boards through the next tick with these inputs, then sets up
// a round asked for during it.
void StepTick(const TickInput input[2]);
// Steps every tick the game clock has passed since the last step.
void StepDueTicks(TickInputSource& source);
