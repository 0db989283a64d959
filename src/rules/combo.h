#pragma once
// A keyboard player's combo: the board a pair landed on, the pair, and the
// points of the chain it set off. The rules fill it in as the pair plays; the
// hall of fame decides whether it is the best, and the preferences file keeps
// the best byte for byte, so its layout is part of that file's format.
#include <cstdint>

struct Combo {
    signed char cells[6][13];
    signed char pairColorA;
    signed char pairColorB;
    signed char pairMagic;
    signed char pairGrenade;
    signed char stage;
    signed char column;
    signed char rotation;
    signed char player;
    int32_t points;
    char name[40];
};
static_assert(sizeof(Combo) == 132, "Combo is stored byte for byte in the preferences file");

// The combo each keyboard board's current pair is making.
extern Combo (&potentialCombo)[2];
