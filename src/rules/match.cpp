#include "rules/match.h"

#include <cstring>

MatchState matchState;

// Byte for byte, padding too, so that two saves of one match compare equal.
void SaveMatch(MatchState* saved)
{
    std::memcpy(static_cast<void*>(saved), &matchState, sizeof matchState);
}

void RestoreMatch(const MatchState& saved)
{
    std::memcpy(static_cast<void*>(&matchState), &saved, sizeof matchState);
}
