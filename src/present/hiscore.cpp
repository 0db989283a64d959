#include "present/hiscore.h"

#include <cstring>

#include "audio/fmodsoundfx.h"

// Column 2 holds three of colour 1 over two of colour 2, column 3 two more of
// colour 1: the pair of 2s dropped beside them in column 1 clears the 2s, and
// the 1s fall onto column 3's for a second chain step.
const Combo defaultBest = {
    {
        {0},
        {0},
        {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
        {0},
        {0},
    },
    2, 2, 0, 0, 14, 1, 3, 0, 490, "Tutorial",
};

Combo best = defaultBest;
Combo evenBetter;
Combo potentialCombo[2];

HighScore scores[kHallOfFameSize] = {
    {"Your Name Here", 40000}, {"Your Name Here", 36000}, {"Your Name Here", 32000}, {"Your Name Here", 28000},
    {"Your Name Here", 24000}, {"Your Name Here", 20000}, {"Your Name Here", 16000}, {"Your Name Here", 12000},
    {"Your Name Here", 8000},  {"Your Name Here", 4000},
};

// Drop the recorded pair where it stands, let the chain play out, and leave a
// second later. The closing empty step is never reached.
const AutoStep hiScorePattern[kHiScorePatternSteps] = {
    {kAutoWait, 60, 0, nullptr}, {kAutoDrop, 0, 0, nullptr}, {kAutoWaitRetrieval, 0, 0, nullptr},
    {kAutoWait, 60, 0, nullptr}, {kAutoEnd, 0, 0, nullptr},  {kAutoBalloon, 0, 0, nullptr},
};

char highScoreName[kHighScoreNameSize];
const char* highScoreText = "";
const char* highScoreRank = "";

void InitPotentialCombos()
{
    std::memset(potentialCombo, 0, sizeof potentialCombo);
    potentialCombo[0].player = 0;
    potentialCombo[1].player = 1;
}

void SubmitCombo(Combo* combo)
{
    if (combo->points > best.points && combo->points > evenBetter.points) {
        PlayMono(kSoundCombo);
        evenBetter = *combo;
    }
}
