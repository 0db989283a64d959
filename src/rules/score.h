#pragma once
// Each player's score and the number the score window shows, which counts
// up to it a step at a time.
#include <cstdint>

extern int (&score)[2];
extern int (&displayedScore)[2];
extern int (&roundStartScore)[2];
extern uint32_t (&scoreTime)[2];

void UpdateScore(int player);
