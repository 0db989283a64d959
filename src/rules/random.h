#pragma once
// The one random generator of the game, and the per-player piece streams that
// give both boards of a round the same sequence of pairs.
#include <cstdint>

#include "rules/matchparts.h"

extern uint32_t& internalRandomSeed;
extern uint32_t (&randomSeed)[2];
extern int (&pieceCount)[2];
extern int (&grenadeTimer)[2];
extern int (&pieceMap)[kPieceColors];
extern int& numPieces;

int internalRandom();
int RandomRange(int low, int high);
int RandomBefore(int n);
// Draws the game's flow makes for what is shown before a match (the
// stage of the menu's backdrop, the demo's) come from a stream of their
// own, so they never change what is played; it is part of the match, saved
// and restored with it.
int ShowRandomBefore(int n);
// A draw from a stream the caller keeps itself, by the same generator,
// leaving the shared stream as it was.
int RandomBeforeFrom(uint32_t& seed, int n);
// Draws for what only the screen around the boards shows (faces, sparkles,
// menu candies) come from a stream outside the match, so that watching a
// match never writes it.
int ViewRandomBefore(int n);

// Seeds the shared stream now; the piece streams start from their seed
// at the next InitRandom.
void SeedRound(const RoundSeeds& seeds);

void InitRandom(int colours);
void AddExtraPiece();
int GetPiece(int player);
bool GetMagic(int player);
bool GetGrenade(int player);
