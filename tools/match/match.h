#pragma once
// Whole rounds between two computer boards, played through the game's own
// round set-up and handlers with a clock that moves one tick per pass, and
// nothing drawn or heard: no screen is opened and no picture loaded.
#include <cstdint>

#include "prefs/replayfile.h"

struct RoundResult {
    int winner;       // the board that did not overflow
    int ticks;        // from the round's start until a board overflowed
    int score[2];
    int chains[2];    // the longest chain of clearing steps of each board
    int garbage[2];   // garbage candies each board made wait for the other
};

// Puts in the view that shows nothing and the computer's controller, keeps
// the player's preferences out of reach, and seeds the shared random stream.
void StartMatch(uint32_t seed);

// Begins a round as the game does, both boards played by the computer at
// stage `stage`, the pieces dealt from the match's seed and the round's number.
void BeginMatchRound(int stage, int round);

// Advances the clock one tick and steps both boards through it, as the game
// does; true once the loser's sequence has reached its verdict and the
// winner's sweep is over.
bool StepMatchTick();

RoundResult MatchRoundResult();

// A match as the start menu sets it up, of that kind from that stage, for
// the game's recorder to be started on before it is played.
void SetUpScriptedMatch(ReplayKind kind, int stage, uint32_t seed);
// Plays it with every keyboard board played by a script of held keys drawn
// from the seed, and ends the recording. A decided round moves on as the
// player would wish: to the next stage after a win, to the same stage again
// after a loss.
void PlayScriptedMatch(int rounds, uint32_t seed);

extern uint32_t matchPasses;
extern uint32_t matchTicks;
