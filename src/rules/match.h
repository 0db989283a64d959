#pragma once
// Everything a match's course depends on, in one plain value: both boards,
// their falling pairs and queues, garbage, deadlines, scores, the combo
// records, every random stream, the computer's and the keys' state, the
// stage settings in force, the tick, and what the rules asked of the game.
// Copying it saves a match; copying it back and feeding the same inputs
// plays the same ticks again. The modules keep their old names for their
// parts (`grid`, `blobX`, `score`, `randomSeed`...), each a reference into
// this value, so readers never see the difference.
#include <cstdint>
#include <type_traits>

#include "platform/MTypes.h"
#include "rules/matchparts.h"

// More requests than one tick of both boards ever posts.
const int kRequestQueue = 16;

struct MatchState {
    // The boards: cells, joins and animations, scorches, glows, the cells
    // waiting to vaporize.
    signed char grid[2][kGridAcross][kGridDown];
    signed char suction[2][kGridAcross][kGridDown];
    signed char charred[2][kGridAcross][kGridDown];
    signed char glow[2][kGridAcross][kGridDown];
    signed char death[2][kGridAcross][kGridDown];

    // The falling pair, the next queue and each board's turn.
    signed char nextA[2], nextB[2], nextM[2], nextG[2];
    signed char colorA[2], colorB[2];
    signed char blobX[2], blobY[2], blobR[2], blobSpin[2];
    signed char halfway[2], speed[2], dropping[2], magic[2], grenade[2], anim[2];
    signed char role[2], control[2];
    int chain[2];
    int blobTime[2], animTime[2], shadowDepth[2];
    int fadeCharTime[2], boredTime[2], hintTime[2];
    int hintGlow;
    int startTime, endTime;
    int emotions[2];

    // Clearing: the chain's step, the floating score, the bomb's blast.
    int zapIteration[2];
    char zapScore[2][20];
    MPoint zapScorePt[2];
    int zapScoreFrame[2];
    int zapScoreR[2], zapScoreG[2], zapScoreB[2];
    int grenadeFrame[2] = {15, 15};
    MRect grenadeRect[2];

    int score[2];
    int displayedScore[2];
    int roundStartScore[2];
    uint32_t scoreTime[2];
    Combo potentialCombo[2];

    // Garbage waiting, falling and sent.
    int unallocatedGrays[2];
    int lockGrays[2];
    int grays[2][kGridAcross];
    int grayAir[2][kGridAcross];
    int rowBounce[2][kGridAcross];
    int splat[2][kGridAcross];
    int blinkTime[2];
    int blinkStage[2];
    int graysSent[2];

    // The random streams: the shared one, what is only shown, the pieces.
    uint32_t internalRandomSeed = 1;
    uint32_t showSeed = 1;
    uint32_t pieceSeed = 1;
    // Where the rounds' piece seeds are drawn from, unless a round is given
    // its seeds: set once as the match begins.
    uint32_t matchPieceSeed = 1;
    uint32_t randomSeed[2];
    int pieceCount[2];
    int grenadeTimer[2];
    int pieceMap[kPieceColors];
    int numPieces;

    // The game the boards play and the stage settings in force.
    int level;
    int players;
    int credits;
    int roundsToWin = kDefaultRoundsToWin;
    int difficulty[2] = {90, 90};
    Character character[2];

    // A round's end: the loser's fall and the winner's sweep.
    int loseTime, loseStage, winTime, winStage;
    float last[kGridAcross];

    // The players: actions held, the keys' repeat, the computer's plan.
    uint16_t heldTicks[2][kKeyActions];
    int timeMove[2];
    int destinationX[2], destinationR[2];
    int timeAI[2];
    signed char moveQuick[2];

    // The autopilot of the tutorial and the best combo's replay: which
    // script it plays, the step of it being played, the tick that step's
    // wait ends at (0 before the wait began), and the tick its next
    // sideways press may come at.
    signed char autoScript;
    int autoStep;
    int tutorialTime;
    int autoMoveTime;

    // The tick last stepped, the round and its seeds, the next round's
    // seeds if given, a round asked for during the tick.
    uint32_t tick;
    RoundSeeds roundSeeds;
    RoundSeeds nextSeeds;
    bool nextSeedsGiven;
    bool roundDue;
    signed char roundMusic;

    // What the rules asked of the game and it has not yet carried out.
    Request requests[kRequestQueue];
    int firstRequest, requestCount;

    // What the match has come to so far, for the results screen.
    MatchStats stats;
};
static_assert(std::is_trivially_copyable_v<MatchState>, "a match is saved and restored by copying it");

extern MatchState matchState;

// The tick the boards are in: the one being stepped during a step, the last
// one stepped between steps. It is the only time the rules know; the clock
// that paces the steps never reaches them.
inline uint32_t MatchTick()
{
    return matchState.tick;
}

// A match saved is a copy of the value, byte for byte.
void SaveMatch(MatchState* saved);
void RestoreMatch(const MatchState& saved);
