/*
 * Only the stepping flag lives here; steppedTick, the round asked for and its music are references
 * into matchState, so they belong to the match's own state.
 */
#include "flow/stepstate.h"

#include "rules/match.h"

uint32_t& steppedTick = matchState.tick;

static bool s_stepping = false;
static bool& s_roundDue = matchState.roundDue;
static signed char& s_roundMusic = matchState.roundMusic;

bool SteppingTick()
{
    return s_stepping;
}

void MarkSteppingTick(bool stepping)
{
    s_stepping = stepping;
}

void RoundClockStarted(uint32_t tick)
{
    steppedTick = tick;
}

void DeferRound(signed char playMusic)
{
    s_roundDue = true;
    s_roundMusic = playMusic;
}

bool TakeDeferredRound(signed char* playMusic)
{
    if (!s_roundDue)
        return false;
    // The ask is cleared before it is reported, so each DeferRound begins one round; a second call
    // returns false.
    s_roundDue = false;
    *playMusic = s_roundMusic;
    return true;
}
