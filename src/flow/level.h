#pragma once
// Game kinds, stages and round set-up: the per-board stage settings, the
// stage and player counts every board rule reads, and which windows show.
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

extern int level;
extern int players;
extern int credits;
extern int difficulty[2];
extern Character character[2];

// Which board windows the current game shows.
extern bool playerWindowVisible[2];

// Copies stage entry `index` (0 to 14) into the player's settings; false for
// the entries that mark the ends of the stage list.
bool InitCharacter(int player, int index);
