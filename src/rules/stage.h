#pragma once
// The game and the stage as the boards see them: how many play, the stage
// and its settings for each board, the garbage divisor each board plays
// with, and which board windows the game shows. The round set-up above
// fills them in; the rules only read them.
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

extern int level;
extern int players;
extern int credits;
extern int difficulty[2];
extern Character character[2];

// Which board windows the current game shows.
extern bool playerWindowVisible[2];
