/*
 * Records a match through the one MatchSink held in s_sink. RecordMatch installs a sink, first
 * finishing any earlier one. RecordRoundBegins opens each round with its encoded set-up, and
 * RecordTick adds each tick's inputs, closing the round once it is decided. EndMatchRecording
 * closes any round still open, adds the gathered flags and finishes the sink. MemorySink builds a
 * ReplayFile in memory, merging equal inputs into runs; FileSink writes through a ReplayWriter.
 * While HoldRecording is on, both new rounds and ticks are ignored.
 */
#include "flow/recorder.h"

#include <cstdio>
#include <ctime>

#include "control/control.h"
#include "flow/roundsetup.h"
#include "prefs/prefs.h"
#include "present/hiscore.h"
#include "rules/players.h"
#include "rules/stage.h"

static std::unique_ptr<MatchSink> s_sink;
// True from a round's BeginRound until its EndRound; ticks are added only while it is set.
static bool s_roundOpen = false;
static bool s_held = false;
// Gathered by FlagMatchRecording and written only when the match ends.
static uint32_t s_flags = 0;
// The replays-folder file of the latest recording; empty when the recording went to a path of its
// own or did not start.
static std::string s_lastPath;

void MemorySink::BeginRound(const std::vector<uint8_t>& setup)
{
    ReplayRound round;
    round.setup = setup;
    file_.rounds.push_back(round);
}

void MemorySink::AddTick(uint8_t input0, uint8_t input1)
{
    // Needs a round begun first.
    ReplayRound& round = file_.rounds.back();
    // Runs merge equal inputs: ticks (3,0),(3,0),(5,0) give runs (3,0)×2 and (5,0)×1, with
    // round.ticks at 3.
    if (!round.runs.empty() && round.runs.back().input[0] == input0 && round.runs.back().input[1] == input1)
        round.runs.back().ticks++;
    else
        round.runs.push_back({{input0, input1}, 1});
    round.ticks++;
}

void MemorySink::EndRound(const ReplayRoundResult& result)
{
    file_.rounds.back().ended = true;
    file_.rounds.back().result = result;
}

void MemorySink::Finish(uint32_t flags)
{
    file_.ok = true;
    file_.complete = true;
    file_.trailer.flags = flags;
    // Adds onto the trailer's existing total, so this is meant to run once.
    for (const ReplayRound& round : file_.rounds)
        file_.trailer.totalTicks += round.ticks;
}

namespace {

// A file of its own, or a new one in the replays folder, which is pruned
// when the match is over.
class FileSink : public MatchSink {
public:
    bool OpenInFolder(const std::string& folder, const ReplayHeader& header)
    {
        folder_ = folder;
        // OpenNew picks the new file's path and stores it in path_.
        return Opened(writer_.OpenNew(folder, header, &path_, &problem_));
    }
    bool OpenAt(const std::string& path, const ReplayHeader& header)
    {
        path_ = path;
        return Opened(writer_.Open(path, header, &problem_));
    }
    const std::string& Path() const { return path_; }
    void BeginRound(const std::vector<uint8_t>& setup) override { writer_.BeginRound(setup); }
    void AddTick(uint8_t input0, uint8_t input1) override { writer_.AddTick(input0, input1); }
    void EndRound(const ReplayRoundResult& result) override { writer_.EndRound(result); }
    void Finish(uint32_t flags) override
    {
        writer_.AddFlags(flags);
        if (!writer_.Close())
            std::fprintf(stderr, "Sugarquake: the replay %s is incomplete: %s\n", path_.c_str(),
                         writer_.Problem().c_str());
        if (!folder_.empty())
            PruneReplays(folder_, path_.substr(folder_.size()));
    }

private:
    bool Opened(bool opened)
    {
        if (!opened)
            std::fprintf(stderr, "Sugarquake: this match is not recorded: %s\n", problem_.c_str());
        return opened;
    }

    std::string folder_;
    std::string path_;
    std::string problem_;
    ReplayWriter writer_;
};

// Only the keyboard's inputs are played back; a computer board steers itself.
uint8_t RecordedInput(int player, TickInput input)
{
    // Only action bits are kept; a board not under player control records kNoInput.
    return control[player] == kPlayerControl ? static_cast<uint8_t>(input & kAllActions) : kNoInput;
}

ReplayHeader HeaderOfMatch()
{
    ReplayHeader header;
    header.kind = KindOfMatch();
    header.startStage = level;
    header.date = static_cast<int64_t>(std::time(nullptr));
    for (int set = 0; set < kReplayBindingSets; set++) {
        for (int action = 0; action < kReplayBindingActions; action++) {
            header.keys[set][action] = BoundKey(set, action);
            header.padButtons[set][action] = padButtons[set][action];
        }
    }
    return header;
}

} // namespace

void RecordMatch(MatchSink* sink)
{
    // Finishing the earlier recording first writes its flags, before they and the best-score
    // markers are reset for this match.
    EndMatchRecording();
    s_lastPath.clear();
    s_sink.reset(sink);
    s_flags = 0;
    enteredHallOfFame = setBestCombo = false;
}

void RecordMatchToReplays()
{
    const std::string folder = ReplayFolder();
    if (folder.empty())
        return;
    auto sink = std::make_unique<FileSink>();
    // On failure nothing is installed, and any recording already running carries on.
    if (!sink->OpenInFolder(folder, HeaderOfMatch()))
        return;
    const std::string path = sink->Path();
    RecordMatch(sink.release());
    // Set after RecordMatch, because RecordMatch clears it.
    s_lastPath = path;
}

bool RecordMatchToFile(const std::string& path)
{
    auto sink = std::make_unique<FileSink>();
    if (!sink->OpenAt(path, HeaderOfMatch()))
        return false;
    RecordMatch(sink.release());
    return true;
}

const std::string& LastReplayRecorded()
{
    return s_lastPath;
}

void RecordRoundBegins(const RoundSeeds& seeds)
{
    if (!s_sink || s_held)
        return;
    // A round left undecided (a continue refused, a game ended) closes as it stands.
    if (s_roundOpen)
        s_sink->EndRound(DecidedRoundResult(false));
    s_sink->BeginRound(EncodeRoundSetUp(CaptureRoundSetUp(seeds)));
    s_roundOpen = true;
}

void HoldRecording(bool held)
{
    s_held = held;
}

void RecordTick(const TickInput input[2])
{
    if (!s_sink || !s_roundOpen || s_held)
        return;
    s_sink->AddTick(RecordedInput(0, input[0]), RecordedInput(1, input[1]));
    if (RoundDecided()) {
        // The round closes on its deciding tick; any ticks after it are dropped until the next
        // round begins.
        s_sink->EndRound(DecidedRoundResult(true));
        s_roundOpen = false;
    }
}

void FlagMatchRecording(uint32_t flags)
{
    s_flags |= flags;
}

void EndMatchRecording()
{
    if (!s_sink)
        return;
    if (s_roundOpen)
        s_sink->EndRound(DecidedRoundResult(false));
    s_roundOpen = false;
    // The hall-of-fame and best-combo markers are read only now, so anything set during the match
    // counts.
    const uint32_t flags =
        s_flags | (enteredHallOfFame ? kReplayFlagHallOfFame : 0) | (setBestCombo ? kReplayFlagBestCombo : 0);
    s_sink->Finish(flags);
    // Destroying the sink after Finish leaves no recording active until RecordMatch is called
    // again.
    s_sink.reset();
}
