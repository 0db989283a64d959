#include "rules/matchstats.h"

#include "rules/match.h"

#include <algorithm>

#include "rules/players.h"
#include "rules/score.h"

MatchStats& matchStats = matchState.stats;

static const int kTicksPerMinute = 60 * 60;

void ResetMatchStats()
{
    matchStats = MatchStats();
}

// Time into the match: the decided rounds and the round in play so far.
static uint32_t MatchTickAt(uint32_t tick)
{
    const int inRound = static_cast<int>(tick) - startTime;
    return matchStats.ticksPlayed + static_cast<uint32_t>(std::max(inRound, 0));
}

static void FoldStretches()
{
    for (auto& stretches : matchStats.chainIn) {
        for (int i = 0; i < kChainStretches / 2; i++)
            stretches[i] = std::max(stretches[2 * i], stretches[2 * i + 1]);
        std::fill(stretches + kChainStretches / 2, stretches + kChainStretches, 0);
    }
    matchStats.stretchTicks *= 2;
}

// What the boards do once a round is decided is no part of the match: a
// replay stops there, and the statistics must come out the same from it.
static bool RoundOver()
{
    return role[0] == kLosing || role[1] == kLosing;
}

void CountPiece(int player)
{
    if (RoundOver())
        return;
    matchStats.board[player].pieces++;
}

void CountChain(int player, int length, uint32_t tick)
{
    if (length <= 0 || RoundOver())
        return;
    BoardStats& board = matchStats.board[player];
    board.biggestChain = std::max(board.biggestChain, length);
    const uint32_t now = MatchTickAt(tick);
    while (now / matchStats.stretchTicks >= static_cast<uint32_t>(kChainStretches))
        FoldStretches();
    uint8_t& stretch = matchStats.chainIn[player][now / matchStats.stretchTicks];
    stretch = static_cast<uint8_t>(std::min(std::max<int>(stretch, length), 255));
}

void CountGarbage(int sender, int count)
{
    if (count <= 0 || RoundOver())
        return;
    matchStats.board[sender].garbageSent += count;
    matchStats.board[1 - sender].garbageReceived += count;
}

// The time of the round in play closes into the match's, with the scores.
static void CloseRound(uint32_t tick)
{
    const uint32_t now = MatchTickAt(tick);
    while (now > 0 && (now - 1) / matchStats.stretchTicks >= static_cast<uint32_t>(kChainStretches))
        FoldStretches();
    matchStats.ticksPlayed = now;
    for (int player = 0; player < 2; player++)
        matchStats.board[player].score = static_cast<int32_t>(score[player]);
}

void CountRoundLost(int loser, uint32_t tick)
{
    CloseRound(tick);
    if (control[1 - loser] != kNobodyControl)
        matchStats.board[1 - loser].roundsWon++;
}

void CountRoundLeft(uint32_t tick)
{
    if (!RoundOver())
        CloseRound(tick);
}

int PiecesPerMinute(const MatchStats& stats, int player)
{
    if (stats.ticksPlayed == 0)
        return 0;
    return static_cast<int>(static_cast<int64_t>(stats.board[player].pieces) * kTicksPerMinute / stats.ticksPlayed);
}

int StretchesUsed(const MatchStats& stats)
{
    if (stats.stretchTicks == 0)
        return 0;
    const uint32_t used = (stats.ticksPlayed + stats.stretchTicks - 1) / stats.stretchTicks;
    return static_cast<int>(std::min<uint32_t>(used, kChainStretches));
}
