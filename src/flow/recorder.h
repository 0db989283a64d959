#pragma once
// Every match played is written as it is played: the set-up of each round,
// both boards' input at each tick until the round is decided, and what the
// round came to. The tutorial, the demo and a replay watched are not matches.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "prefs/replayfile.h"
#include "rules/input.h"
#include "rules/random.h"

// Where a recorded match goes: a file, or memory for the tools and tests.
class MatchSink {
public:
    virtual ~MatchSink() = default;
    virtual void BeginRound(const std::vector<uint8_t>& setup) = 0;
    virtual void AddTick(uint8_t input0, uint8_t input1) = 0;
    virtual void EndRound(const ReplayRoundResult& result) = 0;
    // The match is over; flags say whether it is to be kept for good.
    virtual void Finish(uint32_t flags) = 0;
};

// Keeps the match as the reader would give it back, in a file of the caller's.
class MemorySink : public MatchSink {
public:
    explicit MemorySink(ReplayFile* file) : file_(*file) {}
    void BeginRound(const std::vector<uint8_t>& setup) override;
    void AddTick(uint8_t input0, uint8_t input1) override;
    void EndRound(const ReplayRoundResult& result) override;
    void Finish(uint32_t flags) override;

private:
    ReplayFile& file_;
};

// Starts recording the match about to be set up into the sink, which it
// owns from now on; the match's first round is the next one begun.
void RecordMatch(MatchSink* sink);
// Starts recording into a new file of the replays folder, when this run
// keeps records; a file that cannot be made leaves the match unrecorded.
void RecordMatchToReplays();
// Starts recording into a file of that name, which must not exist yet.
bool RecordMatchToFile(const std::string& path);
// The file in the replays folder the latest match went to; empty when it
// went nowhere, or elsewhere.
const std::string& LastReplayRecorded();

// Called by a round's set-up before it changes anything, with its seeds.
void RecordRoundBegins(const RoundSeeds& seeds);
// Called after every tick stepped, with the inputs the boards were fed.
void RecordTick(const TickInput input[2]);
// While held, ticks stepped are not recorded: under rollback a guessed tick
// may be taken back, and only confirmed ones belong in the replay.
void HoldRecording(bool held);
// Adds trailer flags (kReplayFlagDesync and the like) to the match being recorded.
void FlagMatchRecording(uint32_t flags);
// The match is over: the round in play is closed as it stands, the file
// finished with its flags, and the folder pruned.
void EndMatchRecording();
