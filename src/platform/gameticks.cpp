#include "platform/gameticks.h"
#include <SDL.h>

uint32_t baseTickCount = 0;
uint32_t freezeTickCount = 0;
int32_t freezeLevel = 0;

static bool s_held = false;
static uint32_t s_heldTick = 0;

static uint32_t SDLMilliseconds()
{
    return SDL_GetTicks();
}

uint32_t (*millisecondSource)(void) = SDLMilliseconds;

// The factor is the float nearest 0.06, multiplied in double precision:
// exact multiples of 50 ms come out one tick short, as the game always had.
static const double kTicksPerMillisecond = static_cast<double>(0.06f);

static uint32_t TickAt(uint64_t milliseconds)
{
    return static_cast<uint32_t>(static_cast<double>(milliseconds) * kTicksPerMillisecond);
}

uint32_t MTickCount()
{
    return TickAt(millisecondSource());
}

uint32_t MillisecondsUntilTick(uint32_t tick)
{
    const uint32_t now = millisecondSource();
    if (TickAt(now) >= tick)
        return 0;
    // The division lands on the first millisecond of the tick or one beside it.
    uint64_t first = static_cast<uint64_t>(static_cast<double>(tick) / kTicksPerMillisecond);
    while (TickAt(first) < tick)
        first++;
    while (first > now + 1 && TickAt(first - 1) >= tick)
        first--;
    return static_cast<uint32_t>(first - now);
}

void InitGameTickCount()
{
    baseTickCount = 0;
    freezeTickCount = 0;
    freezeLevel = 0;
    s_held = false;
}

void FreezeGameTickCount()
{
    if (freezeLevel == 0)
        freezeTickCount = MTickCount();
    freezeLevel--;
}

void UnfreezeGameTickCount()
{
    freezeLevel++;
    if (freezeLevel >= 0) {
        freezeLevel = 0;
        baseTickCount += MTickCount() - freezeTickCount;
    }
}

uint32_t GameTickCount()
{
    if (s_held)
        return s_heldTick;
    if (freezeLevel < 0)
        return freezeTickCount - baseTickCount;
    return MTickCount() - baseTickCount;
}

void HoldGameTick(uint32_t tick)
{
    s_held = true;
    s_heldTick = tick;
}

void ReleaseGameTick()
{
    s_held = false;
}

bool GameTickHeld()
{
    return s_held;
}

void SetGameTickCount(uint32_t tick)
{
    const uint32_t now = freezeLevel < 0 ? freezeTickCount : MTickCount();
    baseTickCount = now - tick;
}
