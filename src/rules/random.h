#pragma once
// The one random generator of the game, and the per-player piece streams that
// give both boards of a round the same sequence of pairs.
#include <cstdint>

const int kPieceColors = 7;

extern uint32_t internalRandomSeed;
// Where each round's piece streams start: the clock's milliseconds in the
// game, a run's own seed where the same pieces must come again.
extern uint32_t (*pieceSeedSource)();
extern uint32_t randomSeed[2];
extern int pieceCount[2];
extern int grenadeTimer[2];
extern int pieceMap[kPieceColors];
extern int numPieces;

int internalRandom();
int RandomRange(int low, int high);
int RandomBefore(int n);

void InitRandom(int colours);
void AddExtraPiece();
int GetPiece(int player);
bool GetMagic(int player);
bool GetGrenade(int player);
