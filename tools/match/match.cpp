#include "match.h"

#include <climits>
#include <unistd.h>

#include "control/ai.h"
#include "flow/level.h"
#include "flow/verdicts.h"
#include "platform/folders.h"
#include "platform/gameticks.h"
#include "present/boardview.h"
#include "rules/grays.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/stage.h"
#include "rules/victory.h"
#include "rules/view.h"

uint32_t matchPasses;
uint32_t matchTicks;

static uint32_t s_seed;
static uint32_t s_round;
static int s_roundStart;
static int s_roundTicks;
static int s_longestChain[2];

// The stage a keyboard winner would move on at, and the loser's verdict.
static const int kWinnerDone = 280;
static const int kLoserDone = 242;

// Milliseconds that the tick clock reads as exactly matchTicks.
static uint32_t MatchMilliseconds()
{
    return (matchTicks * 50 + 2) / 3 + 1;
}

// The game starts each round's piece streams from the wall clock; a match
// from its seed and the round's number.
static uint32_t MatchPieceSeed()
{
    return s_seed * 7919u + s_round;
}

void StartMatch(uint32_t seed)
{
    char executablePath[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", executablePath, PATH_MAX);
    executablePath[length > 0 ? length : 0] = '\0';
    BuildFolderPaths(executablePath);
    // Its best combos and records are nobody's: the player's file beside it stays as it is.
    KeepNoPreferences();

    matchTicks = 0;
    matchPasses = 0;
    millisecondSource = MatchMilliseconds;
    pieceSeedSource = MatchPieceSeed;
    // Nothing is drawn or heard, so no screen and no pictures are needed.
    static NullView nothingShown;
    boardView = &nothingShown;
    InstallBoardControllers();

    s_seed = seed;
    internalRandomSeed = seed;
}

void BeginMatchRound(int stage, int round)
{
    level = stage;
    players = 0;
    for (int player = 0; player < 2; player++) {
        control[player] = kAIControl;
        // Each round is scored on its own, the left board's too, which a solo game carries on.
        score[player] = displayedScore[player] = 0;
        s_longestChain[player] = 0;
    }
    s_round = static_cast<uint32_t>(round);
    BeginRound(0);
    s_roundStart = static_cast<int>(GameTickCount());
    s_roundTicks = -1;
}

bool MatchPass()
{
    matchTicks++;
    matchPasses++;
    HandlePlayers();

    for (int player = 0; player < 2; player++) {
        if (chain[player] - 1 > s_longestChain[player])
            s_longestChain[player] = chain[player] - 1;
        if (role[player] == kLosing && s_roundTicks < 0)
            s_roundTicks = static_cast<int>(GameTickCount()) - s_roundStart;
    }

    const bool lost = role[0] == kLosing || role[1] == kLosing;
    const bool won = role[0] == kWinning || role[1] == kWinning;
    return lost && won && loseStage >= kLoserDone && winStage >= kWinnerDone;
}

RoundResult MatchRoundResult()
{
    RoundResult result;
    result.winner = role[0] == kWinning ? 0 : 1;
    result.ticks = s_roundTicks;
    for (int player = 0; player < 2; player++) {
        result.score[player] = score[player];
        result.chains[player] = s_longestChain[player];
        result.garbage[player] = graysSent[player];
    }
    return result;
}
