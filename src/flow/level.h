#pragma once
// Game kinds, stages and round set-up: a game of each kind started, the
// rounds and stages that follow. The game and stage settings the boards read
// are declared in rules/stage.h, included here; the stage as it is shown is
// present/stage.h.
#include "rules/random.h"
#include "rules/stage.h"

void InitGame(int control0, int control1);
// A fresh match's seeds, the clock's milliseconds for the pieces: what a
// host offers its joiner.
RoundSeeds FreshRoundSeeds();
// The seeds the round being played began with.
extern RoundSeeds& roundSeeds;
// The seeds the next round begins with, instead of fresh ones: a replay's.
void SeedNextRound(const RoundSeeds& seeds);
// Asked for while a tick is stepped, the round begins when the tick ends.
void BeginRound(signed char playMusic);
void IncrementLevel();
void SelectRandomLevel();
