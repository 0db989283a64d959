#pragma once
// Every stage's settings, from the first opponent to the last and the
// tutorial's, and the copy of one into a board's settings: the round set-up
// and the solo stage climb both take the next stage from here.
#include "rules/stage.h"

extern const Character stageTable[kStageCount];

// Copies the stage's settings to the board; false for an end marker, whose
// settings are copied all the same.
bool InitCharacter(int player, int index);
