#pragma once
// What a match came to, counted by the rules as the ticks are played, so a
// replay played again headlessly counts exactly what the player saw counted:
// the time in play, each board's score, longest chain, garbage sent and
// received and pairs taken, the rounds each won, and the longest chain of
// each stretch of the match for the results screen's picture. Plain data:
// it is copied whole with the rest of a match's state.
#include <cstdint>
#include <type_traits>

#include "rules/matchparts.h"

extern MatchStats& matchStats;

// A new match: nothing counted yet.
void ResetMatchStats();
// Called by the rules as the match is played.
void CountPiece(int player);
// Tick numbers come from the caller, who has read the clock already: the
// statistics never read it themselves, so counting changes nothing of a match.
void CountChain(int player, int length, uint32_t tick);
void CountGarbage(int sender, int count);
// The round was decided by this board's overflow.
void CountRoundLost(int loser, uint32_t tick);
// The match ends with its round undecided: its time so far counts, and the
// scores as they stand.
void CountRoundLeft(uint32_t tick);

// Pairs a minute of play, rounded down; 0 before any time has passed.
int PiecesPerMinute(const MatchStats& stats, int player);
// The stretches the time played so far fills.
int StretchesUsed(const MatchStats& stats);
