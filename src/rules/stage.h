#pragma once
// The game the boards are playing: its kind (how many keyboard players, the
// tries left), the stage and each board's stage settings. The start menu and
// the round set-up above write these; the board rules, the computer opponent
// and the drawing read them.
#include <cstdint>

struct CharacterGlow {
    int16_t color;
    int16_t ticks;
};

struct Character {
    int16_t picture;
    int16_t intelligence;
    int16_t zapStyle;
    int16_t openingShape[6];
    int16_t aiMoveTicks;
    int16_t aiQuickMoveTicks;
    int16_t music;
    int16_t speed;
    CharacterGlow faceGlow[2];
    int16_t hint;
};
static_assert(sizeof(Character) == 18 * sizeof(int16_t), "Character is eighteen 16-bit fields");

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
const int kDefaultRoundsToWin = 2;
const int kMostRoundsToWin = 9;
extern int (&difficulty)[2];
extern Character (&character)[2];

// Which board windows the current game shows.
extern bool playerWindowVisible[2];

// Copies the stage's settings to the board; false for an end marker, whose
// settings are copied all the same.
bool InitCharacter(int player, int index);
