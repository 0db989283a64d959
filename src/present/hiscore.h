#pragma once
// The hall of fame and the best combo: a placed pair with the board it landed
// on and the chain it set off. Both records are kept in the preferences file
// byte for byte, so their layouts are part of its format.
#include <cstdint>

#include "rules/combo.h"

struct HighScore {
    char name[40];
    int32_t score;
};
static_assert(sizeof(HighScore) == 44, "HighScore is stored byte for byte in the preferences file");

const int kHallOfFameSize = 10;
const int kHighScoreNameSize = 256;
// Names are kept to what fits a record with its terminator.
const int kRecordNameLength = 39;

extern Combo best;
extern const Combo defaultBest;
extern Combo evenBetter;
extern HighScore scores[kHallOfFameSize];
extern char highScoreName[kHighScoreNameSize];
extern const char* highScoreText;
extern const char* highScoreRank;

// False while a replay or the demo is watched: what they play is no record,
// and their game never ends in the closing sequences.
extern bool recordsOpen;
// What the records took from the games played since these were cleared.
extern bool enteredHallOfFame;
extern bool setBestCombo;

void InitPotentialCombos();
void SubmitCombo(Combo* combo);
void AddHiscore(long points);
void ShowHiscore();
// The best combo's replay: its title and holder written over the backdrop.
void ShowBestComboTitles();
