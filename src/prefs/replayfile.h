#pragma once
// Whole matches kept as files: what each board held down at each tick, the
// set-up the game needs to start each round again, and what each round came
// to. The module knows nothing of the rules; the game hands it plain values
// and reads them back. Files are written as the match is played, in chunks
// that each carry their own checksum, so a crash leaves a file that still
// plays up to its last whole chunk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The layout of the file; a reader refuses files of a later one.
const int kReplayFormatVersion = 1;
// Opaque set-up blobs, for the match and for each round.
const size_t kReplayBlobLimit = 256;
const int kReplayBindingSets = 2;
const int kReplayBindingActions = 6;
// Four hours of play in one round; a longer one is not recorded further.
const uint32_t kReplayRoundTickLimit = 4 * 60 * 60 * 60;
const uint32_t kReplayRoundLimit = 1000;
// A replay of any real match is far smaller; anything larger is not read.
const size_t kReplayFileLimit = 32 * 1024 * 1024;
// How many of the latest replays pruning keeps, whatever their flags.
const int kReplaysKept = 30;
const char* const kReplayExtension = ".sqreplay";

enum class ReplayKind : uint8_t { kVersusComputer = 0, kTwoPlayers = 1, kSolo = 2, kNetwork = 3 };
const int kReplayKinds = 4;
// The short name of a kind, as used in file names ("vs-cpu", "two-players", "solo", "network").
const char* ReplayKindName(ReplayKind kind);

// Trailer flags. A file with any of them set is kept however old it is.
const uint32_t kReplayFlagHallOfFame = 1u << 0;
const uint32_t kReplayFlagBestCombo = 1u << 1;
// Network matches that fell out of step are kept for finding out why.
const uint32_t kReplayFlagDesync = 1u << 2;
const uint32_t kReplayKeptFlags = kReplayFlagHallOfFame | kReplayFlagBestCombo | kReplayFlagDesync;

struct ReplayHeader {
    // Filled in by the reader; the writer always stamps the current ones.
    int formatVersion = kReplayFormatVersion;
    std::string gameVersion;
    ReplayKind kind = ReplayKind::kVersusComputer;
    int startStage = 1;
    int64_t date = 0;  // seconds since the epoch, UTC
    // For information only: playback uses the recorded inputs, not keys.
    int32_t keys[kReplayBindingSets][kReplayBindingActions] = {};
    int32_t padButtons[kReplayBindingSets][kReplayBindingActions] = {};
    std::vector<uint8_t> setup;  // at most kReplayBlobLimit bytes
};

const int kReplayNoWinner = -1;

struct ReplayRoundResult {
    int winner = kReplayNoWinner;  // 0, 1, or kReplayNoWinner
    int32_t scores[2] = {0, 0};
    int stage = 0;
    uint64_t boardHash = 0;
};

// Consecutive ticks in which both boards held the same actions.
struct ReplayRun {
    uint8_t input[2];
    uint32_t ticks;
};

struct ReplayTick {
    uint8_t input[2];
};

struct ReplayRound {
    std::vector<uint8_t> setup;
    std::vector<ReplayRun> runs;
    uint32_t ticks = 0;  // the sum of the runs' lengths
    bool ended = false;  // false for a round a crash cut off
    ReplayRoundResult result;

    // One entry per tick; at most kReplayRoundTickLimit of them.
    std::vector<ReplayTick> Ticks() const;
};

struct ReplayTrailer {
    uint32_t flags = 0;
    uint64_t totalTicks = 0;
};

struct ReplayFile {
    bool ok = false;
    // Why the file could not be read, when !ok.
    std::string problem;
    ReplayHeader header;
    std::vector<ReplayRound> rounds;
    // False when the file stops before its trailer: what precedes is sound.
    bool complete = false;
    ReplayTrailer trailer;  // only when complete
};

ReplayFile ReadReplay(const std::string& path);
ReplayFile ParseReplay(const uint8_t* data, size_t size);

// What the list of replays shows, read without going through every tick
// when the file is complete.
struct ReplaySummary {
    bool ok = false;
    std::string problem;
    int64_t date = 0;
    ReplayKind kind = ReplayKind::kVersusComputer;
    int stageReached = 0;  // the stage of the last round played
    int32_t scores[2] = {0, 0};  // as the last round ended
    int rounds = 0;
    bool complete = false;
    uint32_t flags = 0;
    int roundsWon[2] = {0, 0};  // of the rounds decided in the part read
};

ReplaySummary ReadReplaySummary(const std::string& path);

class ReplayWriter {
public:
    ReplayWriter() = default;
    ~ReplayWriter();  // closes, trailer and all
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Never through a symbolic link, never over an existing file; mode 0600.
    bool Open(const std::string& path, const ReplayHeader& header, std::string* problem);
    // Opens a file of the replay naming pattern in the folder (which ends in
    // a slash), named for the header's date and kind; gives its path.
    bool OpenNew(const std::string& folder, const ReplayHeader& header, std::string* path, std::string* problem);
    bool IsOpen() const { return file_ >= 0; }

    // Once a write fails, or a limit is passed, the writer stops recording;
    // what it wrote up to then still reads.
    void BeginRound(const std::vector<uint8_t>& setup);
    void AddTick(uint8_t input0, uint8_t input1);
    void EndRound(const ReplayRoundResult& result);
    // Adds to the trailer's flags; they are written by Close.
    void AddFlags(uint32_t flags);
    // Writes what is pending and the trailer. False if anything failed since Open.
    bool Close();
    const std::string& Problem() const { return problem_; }

private:
    enum class OpenOutcome { kOpened, kExists, kRefused };
    OpenOutcome OpenPath(const std::string& path, const ReplayHeader& header, std::string* problem);
    bool Recording() const;
    void Fail(const std::string& problem);
    void Stop(const std::string& problem);
    void EndRun();
    void EmitRuns();
    void FlushChunk();
    bool WriteAll(const std::vector<uint8_t>& bytes);

    int file_ = -1;
    bool failed_ = false;
    std::string problem_;
    std::vector<uint8_t> pending_;  // records not yet written as a chunk
    std::vector<ReplayRun> runs_;   // ended runs not yet in a record
    ReplayRun run_ = {{0, 0}, 0};   // the run in progress
    uint32_t crc_ = 0;              // over every byte written so far
    bool inRound_ = false;
    uint32_t roundTicks_ = 0;
    uint32_t rounds_ = 0;
    uint32_t ticksSinceFlush_ = 0;
    uint32_t flags_ = 0;
    uint64_t totalTicks_ = 0;
    int32_t lastStage_ = 0;
    int32_t lastScores_[2] = {0, 0};
};

// The file name of a replay begun at the date, of the kind, with a number
// to tell apart matches begun in the same second (0 for none).
std::string ReplayFileName(int64_t date, ReplayKind kind, int sameSecond);
bool IsReplayFileName(const std::string& name);
// Deletes the replays of the folder beyond the kReplaysKept latest written
// (by modification time: the dates in the names follow whatever the clock
// said), except those flagged kept and the one named `justWritten`. Touches
// only regular files of the naming pattern, never through links; gives the
// number deleted.
int PruneReplays(const std::string& folder, const std::string& justWritten = "");
