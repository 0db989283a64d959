#pragma once
// The game the boards are playing: its kind (how many keyboard players, the
// tries left), the stage and each board's stage settings. The start menu and
// the round set-up above write these; the board rules, the computer opponent
// and the drawing read them.
#include <cstdint>

#include "rules/matchparts.h"

// Entries 0 and 13 mark the ends, 1 to 12 are the stages, 14 the tutorial.
const int kStageCount = 15;
const int kLastStage = 12;
const int kTutorialStage = 14;

extern const Character stageTable[kStageCount];

extern int& level;
extern int& players;
extern int& credits;
// Two players play rounds until one has won this many; 0 for rounds without
// end, as over the network, where both sides would have to agree on a count.
extern int& roundsToWin;
const int kMostRoundsToWin = 9;
extern int (&difficulty)[2];
extern Character (&character)[2];

// Which board windows the current game shows.
extern bool playerWindowVisible[2];

// Copies the stage's settings to the board; false for an end marker, whose
// settings are copied all the same.
bool InitCharacter(int player, int index);
