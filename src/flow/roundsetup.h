#pragma once
// What a replay keeps of a round besides its inputs: the set-up it began
// with, as the file holds it, and how it was decided; and the kind of match
// being recorded. The recorder writes these as the game plays, and a replay
// reads them back (flow/replay.h).
#include <cstdint>
#include <string>
#include <vector>

#include "prefs/replayfile.h"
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

// The kind of replay the match being played makes.
ReplayKind KindOfMatch();

// A round is decided on the tick a board starts losing; its digest and
// result are taken there, and its later ticks are not recorded.
bool RoundDecided();
ReplayRoundResult DecidedRoundResult(bool decided);
