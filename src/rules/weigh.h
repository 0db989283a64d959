#pragma once
// How a board looks: a scratch board on which a placement's chains are
// played out and the result valued, the colour that does most for a magic
// candy, and each board's mood. The computer opponent weighs its moves with
// these; the rules use them for magic candies, garbage and the face's
// expressions.
#include "rules/players.h"

// Below any value a placement can have.
const int kWorstValue = -9999999;

enum { kEmotionCalm = 0, kEmotionWorried = 1, kEmotionSmug = 2, kEmotionPanic = 3 };

extern int (&emotions)[2];
extern signed char tempGrid[kGridAcross][kGridDown];

// Plays out the chains on the scratch board; returns how many steps cleared something.
int TestTemporaryGrid();
int ScoreTemporaryGrid();
// `value` plus `base` × 10 per chain step, held at the largest int.
int WithChainBonus(int value, int base, int steps);
int BestColor(int player, int x, int y);
int DetermineEmotion(int player);
