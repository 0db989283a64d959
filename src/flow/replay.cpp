/*
 * Plays a recorded match through the game's own state. BeginRecordedRound puts back the globals a
 * round's set-up reads and begins the round. RecordedTicks then feeds the stored input runs to the
 * boards one tick at a time. CheckReplay drives both for each round in turn and holds the boards'
 * digest at each end against the recorded one, counting the ticks played.
 */
#include "flow/replay.h"

#include "audio/fmodmusic.h"
#include "flow/level.h"
#include "flow/stepper.h"
#include "platform/gameticks.h"
#include "present/hiscore.h"
#include "rules/digest.h"
#include "rules/matchstats.h"
#include "rules/players.h"
#include "rules/score.h"

void BeginRecordedRound(const RoundSetUp& setUp, signed char playMusic)
{
    InitGame(setUp.control[0], setUp.control[1]);
    players = setUp.players;
    level = setUp.level;
    for (int player = 0; player < 2; player++) {
        difficulty[player] = setUp.difficulty[player];
        score[player] = displayedScore[player] = setUp.score[player];
    }
    SetGameTickCount(setUp.startTick);
    // The clock is set to the recorded start tick and held there while BeginRound runs, then
    // released, so the round begins at the tick it began at when it was recorded.
    HoldGameTick(setUp.startTick);
    SeedNextRound(setUp.seeds);
    BeginRound(playMusic);
    ReleaseGameTick();
}

bool RecordedTicks::Step()
{
    // Each run is one input kept for a count of ticks: a run of 3 serves the next three Steps
    // before run_ moves on, and a run of 0 ticks is passed over here.
    while (run_ < round_.runs.size() && usedOfRun_ >= round_.runs[run_].ticks) {
        run_++;
        usedOfRun_ = 0;
    }
    // A round that went otherwise and was decided early goes no further:
    // what follows a decision is the game's verdict.
    if (run_ >= round_.runs.size() || RoundDecided())
        return false;
    StepTick(round_.runs[run_].input);
    usedOfRun_++;
    played_++;
    return true;
}

ReplayCheck CheckReplay(const ReplayFile& file)
{
    ReplayCheck check;
    check.ok = true;
    ResetMatchStats();
    // The records flag is turned off while the rounds are played again and set back to its earlier
    // value afterwards.
    const bool recordsWereOpen = recordsOpen;
    recordsOpen = false;
    for (const ReplayRound& round : file.rounds) {
        RoundSetUp setUp;
        if (!DecodeRoundSetUp(round.setup, &setUp, &check.problem)) {
            check.ok = false;
            break;
        }
        BeginRecordedRound(setUp, 0);
        RecordedTicks ticks(round);
        while (ticks.Step()) {
        }
        check.ticks += ticks.Played();

        RoundCheck result = {round.ended, false, round.result.boardHash, BoardsDigest(), round.ticks};
        result.agreed = result.recorded == result.replayed;
        // A round with no recorded end is listed, but it cannot fail the check.
        if (round.ended && !result.agreed)
            check.ok = false;
        check.rounds.push_back(result);
    }
    recordsOpen = recordsWereOpen;
    check.stats = matchStats;
    return check;
}
