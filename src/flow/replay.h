#pragma once
// A match played again from its file: each round begun from the set-up it
// was recorded with, its boards stepped with the recorded inputs, and the
// boards' digest at its end held against the recorded one.
#include <cstdint>
#include <string>
#include <vector>

#include "prefs/replayfile.h"
#include "rules/matchstats.h"
#include "rules/random.h"

// Everything a round's set-up reads that decides its play.
struct RoundSetUp {
    int control[2];
    int players;
    int level;
    int difficulty[2];
    int32_t score[2];
    RoundSeeds seeds;
    uint32_t startTick;
};

// What play can carry into a round. A score is far below a billion after
// any match (a zap at its richest, every cell of the board at the last
// stage and the highest multiplier, scores under nine million), and a round
// then has over a billion to go before a signed score would overflow. The
// game's clock is ticks since it started; a round begins early enough for
// its longest recorded run to stay clear of a signed tick's overflow.
const int32_t kRoundSetUpScoreLimit = 1000000000;
const uint32_t kRoundSetUpTickLimit = 0x7FFFFFFFu - 2 * kReplayRoundTickLimit;

std::vector<uint8_t> EncodeRoundSetUp(const RoundSetUp& setUp);
// False, with the reason, for a blob no game could have written.
bool DecodeRoundSetUp(const std::vector<uint8_t>& blob, RoundSetUp* setUp, std::string* problem);
// The round about to begin, as the game stands, with these seeds.
RoundSetUp CaptureRoundSetUp(const RoundSeeds& seeds);
// Puts the game where the round began and begins it as it began then.
void BeginRecordedRound(const RoundSetUp& setUp, signed char playMusic);

// The kind of replay the match being played makes.
ReplayKind KindOfMatch();

// A round is decided on the tick a board starts losing; its digest and
// result are taken there, and its later ticks are not recorded.
bool RoundDecided();
ReplayRoundResult DecidedRoundResult(bool decided);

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
