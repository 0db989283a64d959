#pragma once
// Game kinds, stages and round set-up: the per-board stage settings, the
// stage and player counts every board rule reads, which windows show, the
// difficulty chooser of two-player rounds and the stage-number window.
#include <cstdint>

#include "platform/MTypes.h"
#include "rules/random.h"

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

extern int level;
extern int players;
extern int credits;
extern int difficulty[2];
extern Character character[2];
extern MRect stageWindowZRect;
extern MRect stageWindowRect;
extern int backgroundID;

// Which board windows the current game shows.
extern bool playerWindowVisible[2];

void InitGame(int control0, int control1);
bool InitCharacter(int player, int index);
// The seeds the round being played began with.
extern RoundSeeds roundSeeds;
// The seeds the next round begins with, instead of fresh ones: a replay's.
void SeedNextRound(const RoundSeeds& seeds);
// Asked for while a tick is stepped, the round begins when the tick ends.
void BeginRound(signed char playMusic);
void IncrementLevel();
void SelectRandomLevel();
void PrepareStageGraphics(int pictureSet);

void InitDifficulty();
void ChooseDifficulty(int player);

void InitStage();
void DrawStage();
