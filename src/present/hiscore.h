#pragma once
// The hall of fame and the best combo: a placed pair with the board it landed
// on and the chain it set off.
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

extern Combo potentialCombo[2];
