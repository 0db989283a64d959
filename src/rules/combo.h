#pragma once
// A keyboard player's combo: the board a pair landed on, the pair, and the
// points of the chain it set off. The rules fill it in as the pair plays; the
// hall of fame decides whether it is the best, and the preferences file keeps
// the best byte for byte, so its layout is part of that file's format.
#include <cstdint>

#include "rules/matchparts.h"

// The combo each keyboard board's current pair is making.
extern Combo (&potentialCombo)[2];
