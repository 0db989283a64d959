#pragma once
// A match played again from its file: each round begun from the set-up it
// was recorded with, its boards stepped with the recorded inputs, and the
// boards' digest at its end held against the recorded one.
#include <cstdint>
#include <string>
#include <vector>

#include "flow/roundsetup.h"
#include "prefs/replayfile.h"
#include "rules/matchstats.h"

// Puts the game where the round began and begins it as it began then.
void BeginRecordedRound(const RoundSetUp& setUp, signed char playMusic);

struct RoundCheck {
    bool checked;  // false for a round a crash cut off: it has no digest
    bool agreed;
    uint64_t recorded;
    uint64_t replayed;
    uint32_t ticks;
};

struct ReplayCheck {
    bool ok = false;     // every checked round agreed
    std::string problem;  // a round that could not be begun
    std::vector<RoundCheck> rounds;
    uint64_t ticks = 0;
    MatchStats stats = {};  // what the match came to, counted as it was played again
};

// A round's recorded ticks, stepped one at a time.
class RecordedTicks {
public:
    explicit RecordedTicks(const ReplayRound& round) : round_(round) {}
    // False, stepping nothing, once the ticks are used up or the round is decided.
    bool Step();
    uint32_t Played() const { return played_; }

private:
    const ReplayRound& round_;
    size_t run_ = 0;
    uint32_t usedOfRun_ = 0;
    uint32_t played_ = 0;
};

// Plays every round of the file through the boards, with nothing shown or heard.
ReplayCheck CheckReplay(const ReplayFile& file);
