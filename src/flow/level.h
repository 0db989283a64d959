#pragma once
// Game kinds, stages and round set-up: a game of each kind started, the
// rounds and stages that follow, the stage pictures, the difficulty chooser
// of two-player rounds and the stage-number window. The game and stage
// settings the boards read are declared in rules/stage.h, included here.
#include "platform/MTypes.h"
#include "rules/random.h"
#include "rules/stage.h"

extern MRect stageWindowZRect;
extern MRect stageWindowRect;
// Between the boards of two players: the match's tally.
extern MRect tallyWindowRect;
extern int backgroundID;

void InitGame(int control0, int control1);
// The seeds the round being played began with.
extern RoundSeeds& roundSeeds;
// The seeds the next round begins with, instead of fresh ones: a replay's.
void SeedNextRound(const RoundSeeds& seeds);
// Asked for while a tick is stepped, the round begins when the tick ends.
void BeginRound(signed char playMusic);
void IncrementLevel();
void SelectRandomLevel();
void PrepareStageGraphics(int pictureSet);

void InitDifficulty();
// A board in the difficulty chooser drawn afresh from the match as it
// stands, as after a network correction; `withPicture` puts the chooser's
// picture back behind it too, as after the stage's pictures were put up.
void RedrawChooser(int player, bool withPicture);
void ChooseDifficulty(int player);

void InitStage();
void DrawStage();
