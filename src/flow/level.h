#pragma once
// Game kinds, stages and round set-up: the per-board stage settings, the
// stage and player counts every board rule reads, which windows show, the
// difficulty chooser of two-player rounds and the stage-number window.
#include <cstdint>

#include "platform/MTypes.h"
#include "rules/stage.h"

extern MRect stageWindowZRect;
extern MRect stageWindowRect;
extern int backgroundID;

void InitGame(int control0, int control1);
void BeginRound(signed char playMusic);
void IncrementLevel();
void SelectRandomLevel();
void PrepareStageGraphics(int pictureSet);

void InitDifficulty();
void ChooseDifficulty(int player);

void InitStage();
void DrawStage();
