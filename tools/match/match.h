#pragma once
// Whole rounds between two computer boards, played through the game's own
// handlers on SDL's dummy drivers with a clock that moves one tick per pass.
#include <cstdint>

struct RoundResult {
    int winner;       // the board that did not overflow
    int ticks;        // from the round's start until a board overflowed
    int score[2];
    int chains[2];    // the longest chain of clearing steps of each board
    int garbage[2];   // garbage candies each board made wait for the other
};

// Opens the dummy screen, loads what the boards draw with from the data
// folder beside the executable, and seeds the shared random stream.
void StartMatch(uint32_t seed);

// Clears both boards and deals the first pairs; both boards play stage `stage`.
// With `keyboards` the boards are steered by HoldKeys instead of the computer.
void BeginMatchRound(int stage, int round, bool keyboards = false);

// The actions a keyboard board's player holds during the next pass, one bit
// per action in the keyboard's order.
void HoldKeys(int player, uint8_t held);

// A hash of what both boards hold: the candies, the scores and the pairs to come.
uint64_t MatchBoardsHash();

// Advances the clock one tick and runs one pass of both boards; true once the
// loser's sequence has reached its verdict and the winner's sweep is over.
bool MatchPass();

RoundResult MatchRoundResult();

extern uint32_t matchPasses;
extern uint32_t matchTicks;
