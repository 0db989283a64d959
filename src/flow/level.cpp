#include "flow/level.h"

#include <cstring>

#include "audio/fmodmusic.h"
#include "control/ai.h"
#include "control/control.h"
#include "control/keyrepeat.h"
#include "flow/endings.h"
#include "flow/recorder.h"
#include "flow/stepstate.h"
#include "platform/gameticks.h"
#include "present/boardview.h"
#include "present/graymonitor.h"
#include "present/hiscore.h"
#include "present/nextwindow.h"
#include "present/opponent.h"
#include "present/scorewindow.h"
#include "present/stage.h"
#include "render/graphics.h"
#include "rules/chooser.h"
#include "rules/grays.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/turn.h"
#include "rules/weigh.h"
#include "rules/view.h"
#include "rules/zap.h"
#include "rules/match.h"

RoundSeeds& roundSeeds = matchState.roundSeeds;

static RoundSeeds& s_nextSeeds = matchState.nextSeeds;
static bool& s_nextSeedsGiven = matchState.nextSeedsGiven;
static uint32_t& s_matchPieceSeed = matchState.matchPieceSeed;

RoundSeeds FreshRoundSeeds()
{
    // The shared stream goes on from where the last round left it.
    return {internalRandomSeed, millisecondSource()};
}

// A round not given its seeds deals pieces from a seed drawn from the
// match's own, which the clock gave once as the match began: a round set up
// again after a rollback deals the same pieces.
static RoundSeeds NextRoundSeeds()
{
    const RoundSeeds seeds = {internalRandomSeed, s_matchPieceSeed};
    s_matchPieceSeed = s_matchPieceSeed * 1664525u + 1013904223u;
    return seeds;
}


void InitGame(int control0, int control1)
{
    const bool singleBoard = control1 == kNobodyControl;

    playerWindowVisible[0] = nextWindowVisible[0] = scoreWindowVisible[0] = grayMonitorVisible[0] = true;
    playerWindowVisible[1] = nextWindowVisible[1] = scoreWindowVisible[1] = grayMonitorVisible[1] = !singleBoard;

    if (singleBoard) {
        CenterRectOnScreen(&playerWindowRect[0], 0.5, 0.5);
        CenterRectOnScreen(&scoreWindowRect[0], 0.5, 0.89);
        CenterRectOnScreen(&grayMonitorRect[0], 0.5, 0.11);
        CenterRectOnScreen(&nextWindowRect[0], 0.3, 0.25);
        CenterRectOnScreen(&stageWindowRect, 0.3, 0.65);
        CenterRectOnScreen(&opponentWindowRect, 0.3, 0.5);
    } else {
        CenterRectOnScreen(&playerWindowRect[0], 0.16, 0.5);
        CenterRectOnScreen(&scoreWindowRect[0], 0.16, 0.89);
        CenterRectOnScreen(&grayMonitorRect[0], 0.16, 0.11);
        CenterRectOnScreen(&nextWindowRect[0], 0.46, 0.25);
        CenterRectOnScreen(&playerWindowRect[1], 0.84, 0.5);
        CenterRectOnScreen(&scoreWindowRect[1], 0.84, 0.89);
        CenterRectOnScreen(&grayMonitorRect[1], 0.84, 0.11);
        CenterRectOnScreen(&nextWindowRect[1], 0.54, 0.25);
        CenterRectOnScreen(&stageWindowRect, 0.5, 0.65);
        CenterRectOnScreen(&opponentWindowRect, 0.5, 0.5);
    }

    // The tutorial and the replay keep their queue to themselves.
    nextWindowVisible[0] = control0 != kAutoControl;

    players = (control0 == kPlayerControl ? 1 : 0) + (control1 == kPlayerControl ? 1 : 0);

    // Two players keep the handicaps they chose last time they played together.
    if (players <= 1)
        difficulty[0] = difficulty[1] = 90;

    control[0] = static_cast<signed char>(control0);
    control[1] = static_cast<signed char>(control1);

    for (int player = 0; player < 2; player++)
        displayedScore[player] = score[player] = roundStartScore[player] = 0;

    level = 1;
    credits = singleBoard ? 1 : 5;
    // The one reading of the clock a match's course ever sees.
    s_matchPieceSeed = millisecondSource();
}

void IncrementLevel()
{
    level++;
}

void SelectRandomLevel()
{
    level = RandomBefore(kLastStage) + 1;
}

static void ClearBoard(int player)
{
    std::memset(grid[player], 0, sizeof grid[player]);
    std::memset(suction[player], 0, sizeof suction[player]);
    std::memset(charred[player], 0, sizeof charred[player]);
    std::memset(glow[player], 0, sizeof glow[player]);
    std::memset(death[player], 0, sizeof death[player]);
}

static void SetUpRound(signed char playMusic);

void SeedNextRound(const RoundSeeds& seeds)
{
    s_nextSeeds = seeds;
    s_nextSeedsGiven = true;
}

void BeginRound(signed char playMusic)
{
    if (SteppingTick()) {
        DeferRound(playMusic);
        return;
    }
    // Loading the stage's pictures takes time; the whole set-up happens at
    // the tick it began, as it does when the round is played again.
    const bool heldBefore = GameTickHeld();
    HoldGameTick(GameTickCount());
    // The clock says when the round begins; from here on the boards know
    // only the match's own tick.
    RoundClockStarted(GameTickCount());
    SetUpRound(playMusic);
    if (!heldBefore)
        ReleaseGameTick();
}

static void SetUpRound(signed char playMusic)
{
    roundSeeds = s_nextSeedsGiven ? s_nextSeeds : NextRoundSeeds();
    s_nextSeedsGiven = false;
    RecordRoundBegins(roundSeeds);
    SeedRound(roundSeeds);

    InitGrays();
    InitPotentialCombos();

    if (players < 2) {
        if (!InitCharacter(1, level)) {
            TotalVictory();
            return;
        }
        displayedScore[1] = roundStartScore[1] = score[1] = 0;
        character[0] = character[1];
        character[0].zapStyle = static_cast<int16_t>(RandomBefore(5));
        InitRandom(control[1] == kNobodyControl ? 3 : 5);
    } else {
        // Each board's score carries on through the rounds of the match.
        InitRandom(5);
        // Two draws, so the boards usually differ; level keeps the second.
        SelectRandomLevel();
        InitCharacter(0, level);
        SelectRandomLevel();
        InitCharacter(1, level);
        for (int player = 0; player < 2; player++)
            character[player].hint = difficulty[player] == 50 || difficulty[player] == 70;
    }

    for (int player = 0; player < 2; player++) {
        for (int& count : grays[player])
            count = 0;
        ClearBoard(player);
        nextA[player] = static_cast<signed char>(GetPiece(player));
        nextB[player] = static_cast<signed char>(GetPiece(player));
        nextM[player] = nextG[player] = 0;
        halfway[player] = anim[player] = 0;
        // The last pair of the round before, or of the match before a
        // rematch, leaves its chain here; a round played again from its
        // file begins without it, so this one does too.
        chain[player] = 0;
        unallocatedGrays[player] = lockGrays[player] = 0;
        roundStartScore[player] = score[player];
        RedrawBoardContents(player);
        boardView->NextQueued(player);
        // Every board begins calm, the face that shows it too.
        emotions[player] = kEmotionCalm;
        role[player] = control[player] == kNobodyControl ? kIdle : kWaitForRetrieval;
    }

    boardView->StagePicturesChosen(character[1].picture);

    if (playMusic)
        boardView->MusicChosen(character[1].music);

    const int now = static_cast<int>(MatchTick());
    startTime = now;
    for (int player = 0; player < 2; player++) {
        blinkTime[player] = fadeCharTime[player] = timeAI[player] = now;
        hintTime[player] = boredTime[player] = blobTime[player] = now;
        timeMove[player] = now;
        // The score counts up from the round's start, even when the round
        // before ended at a later tick (a network match begins at tick 1).
        scoreTime[player] = static_cast<uint32_t>(now);
    }
    // Keys held from the round before are no presses of this one, and a
    // round played again from its file begins with nothing held either.
    ClearTickInput();
    ResetKeyRepeat();
    // The two boards never blink in step.
    blinkTime[1] += 60;

    if (players == 2)
        InitDifficulty();
}
