#include "match.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "control/ai.h"
#include "flow/controllers.h"
#include "flow/level.h"
#include "flow/recorder.h"
#include "flow/replay.h"
#include "flow/stepper.h"
#include "platform/folders.h"
#include "platform/gameticks.h"
#include "present/boardview.h"
#include "rules/grays.h"
#include "rules/matchstats.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/stage.h"
#include "rules/victory.h"
#include "rules/view.h"
#include "shell/main.h"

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

// The game deals each match's pieces from a seed the clock gives; the
// runner deals each round's from its own seed and the round's number.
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
    InitGameTickCount();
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
    SeedNextRound({internalRandomSeed, MatchPieceSeed()});
    BeginRound(0);
    s_roundStart = static_cast<int>(GameTickCount());
    s_roundTicks = -1;
}

bool StepMatchTick()
{
    matchTicks++;
    matchPasses++;
    const TickInput nothing[2] = {kNoInput, kNoInput};
    StepTick(nothing);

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

namespace {

// Keys held for a few ticks at a time, from a stream of the script's own.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    TickInput Next()
    {
        if (left_ == 0) {
            held_ = static_cast<TickInput>(Draw() & kAllActions);
            // Hard drops end a pair at once: mostly kept off, the boards fill more slowly.
            if (Draw() % 4 != 0)
                held_ &= static_cast<TickInput>(~ActionBit(kKeyHardDrop));
            left_ = 1 + Draw() % 24;
        }
        left_--;
        return held_;
    }

private:
    uint32_t Draw()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 16;
    }
    uint32_t state_;
    TickInput held_ = kNoInput;
    uint32_t left_ = 0;
};

const int kControlsOfKind[kReplayKinds][2] = {
    {kPlayerControl, kAIControl},
    {kPlayerControl, kPlayerControl},
    {kPlayerControl, kNobodyControl},
    {kPlayerControl, kPlayerControl},
};

} // namespace

void SetUpScriptedMatch(ReplayKind kind, int stage, uint32_t seed)
{
    const int* controls = kControlsOfKind[static_cast<int>(kind)];
    InitGame(controls[0], controls[1]);
    level = stage;
    internalRandomSeed = seed;
    ResetMatchStats();
}

void PlayScriptedMatch(int rounds, uint32_t seed)
{
    ScriptedPlayer script[2] = {ScriptedPlayer(seed), ScriptedPlayer(seed + 1)};
    for (int round = 1; round <= rounds; round++) {
        SeedNextRound({seed * 7919u + static_cast<uint32_t>(round), seed + static_cast<uint32_t>(round)});
        BeginRound(0);
        for (uint32_t tick = 0; !RoundDecided() && tick < kReplayRoundTickLimit; tick++) {
            const TickInput input[2] = {script[0].Next(), script[1].Next()};
            StepTick(input);
            matchTicks = steppedTick;
        }
        if (role[0] != kLosing && level < kLastStage)
            IncrementLevel();
        else
            score[0] = roundStartScore[0];
    }
    EndMatchRecording();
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
