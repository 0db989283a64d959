#include "match.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/ai.h"
#include "control/control.h"
#include "flow/level.h"
#include "flow/verdicts.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/boardview.h"
#include "present/graymonitor.h"
#include "present/opponent.h"
#include "present/tweak.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/gworld.h"
#include "rules/grays.h"
#include "rules/next.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/turn.h"
#include "rules/victory.h"
#include "rules/zap.h"
#include "shell/main.h"

uint32_t matchPasses;
uint32_t matchTicks;

static uint32_t s_seed;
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

void StartMatch(uint32_t seed)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        Error("SDL_Init failed");

    char executablePath[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", executablePath, PATH_MAX);
    executablePath[length > 0 ? length : 0] = '\0';
    BuildFolderPaths(executablePath);
    // Its best combos and records are nobody's: the player's file beside it stays as it is.
    KeepNoPreferences();

    frontSurface = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
    matchTicks = 0;
    matchPasses = 0;
    millisecondSource = MatchMilliseconds;
    // Nothing is heard: the dummy driver would only mix into nowhere.
    soundOn = false;
    musicOn = false;

    LoadSilentResources();
    InstallGameBoards();

    s_seed = seed;
    internalRandomSeed = seed;
}

void BeginMatchRound(int stage, int round)
{
    level = stage;
    players = 0;
    for (int player = 0; player < 2; player++) {
        control[player] = kAIControl;
        InitCharacter(player, stage);
        score[player] = displayedScore[player] = 0;
        s_longestChain[player] = 0;
    }

    InitRandom(5);
    // The game seeds the piece streams from the wall clock; a match from its seed.
    randomSeed[0] = randomSeed[1] = s_seed * 7919u + static_cast<uint32_t>(round);
    InitGrays();

    std::memset(grid, 0, sizeof grid);
    std::memset(suction, 0, sizeof suction);
    std::memset(charred, 0, sizeof charred);
    std::memset(glow, 0, sizeof glow);
    std::memset(death, 0, sizeof death);
    const int now = static_cast<int>(GameTickCount());
    startTime = now;
    for (int player = 0; player < 2; player++) {
        nextA[player] = static_cast<signed char>(GetPiece(player));
        nextB[player] = static_cast<signed char>(GetPiece(player));
        nextM[player] = nextG[player] = 0;
        halfway[player] = anim[player] = 0;
        lockGrays[player] = 0;
        emotions[player] = kEmotionCalm;
        blobTime[player] = fadeCharTime[player] = boredTime[player] = hintTime[player] = timeAI[player] = now;
        role[player] = kWaitForRetrieval;
        RedrawBoardContents(player);
    }
    s_roundStart = now;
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
