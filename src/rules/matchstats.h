#pragma once
// What a match came to, counted by the rules as the ticks are played, so a
// replay played again headlessly counts exactly what the player saw counted:
// the time in play, each board's score, longest chain, garbage sent and
// received and pairs taken, the rounds each won, and the longest chain of
// each stretch of the match for the results screen's picture. Plain data:
// it is copied whole with the rest of a match's state.
#include <cstdint>
#include <type_traits>

struct BoardStats {
    int32_t score;            // as it stood when the last round was decided
    int32_t biggestChain;     // clearing steps of the longest chain
    int32_t garbageSent;      // garbage made to wait for the other board
    int32_t garbageReceived;  // garbage the other board made wait for this one
    int32_t pieces;           // pairs taken from the queue
    int32_t roundsWon;
};

// The picture's stretches: each holds the longest chain that ended in it.
// A match that outgrows them doubles the stretch and folds pairs together.
const int kChainStretches = 48;
const uint32_t kFirstStretchTicks = 5 * 60;

struct MatchStats {
    uint32_t ticksPlayed;  // the decided rounds' ticks, from their start to their decision
    uint32_t stretchTicks = kFirstStretchTicks;
    BoardStats board[2];
    uint8_t chainIn[2][kChainStretches];
};
static_assert(std::is_trivially_copyable<MatchStats>::value, "match statistics are plain data");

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
