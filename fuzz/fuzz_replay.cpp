// The replay reader on files of any content: it refuses with a reason or
// gives a model within every bound, and any model it gives is one the
// writer writes again to a file that reads back the same. Every round
// set-up the game would begin a round from holds only what play reaches.
//
// Mutations rarely survive the checksums, so each input is read twice: as
// given, and with its chunks' checksums made right, so that the fuzzer
// reaches the records behind them.
//
// The seed corpus in tests/fuzz-corpus/replay is written by this harness
// from the writer: SUGARQUAKE_REPLAY_SEEDS=FOLDER ./fuzz_replay writes the
// seeds into FOLDER and stops.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "flow/replay.h"
#include "harness.h"
#include "prefs/replayfile.h"
#include "rules/players.h"
#include "rules/stage.h"

namespace {

const size_t kPreamble = 10;
const size_t kTrailerChunk = 41;

uint32_t Crc(const uint8_t* data, size_t size)
{
    return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

void Store32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Makes every whole chunk's checksum, and a trailer's file checksum, right.
std::vector<uint8_t> WithChecksumsMade(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = kPreamble;
    while (at + 4 <= bytes.size()) {
        const size_t length = bytes[at] | bytes[at + 1] << 8;
        bytes[at + 2] = static_cast<uint8_t>(~bytes[at]);
        bytes[at + 3] = static_cast<uint8_t>(~bytes[at + 1]);
        if (at + 4 + length + 4 > bytes.size())
            break;
        if (length + 8 == kTrailerChunk && bytes[at + 4] == 'Z')
            Store32(&bytes[at + 4 + length - 4], Crc(bytes.data(), at));
        Store32(&bytes[at + 4 + length], Crc(&bytes[at], 4 + length));
        at += 4 + length + 4;
    }
    return bytes;
}

// Names the broken property before the fuzzer's report.
#define Check(holds) CheckAt(holds, #holds)

void CheckAt(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "replay property broken: %s\n", property);
    __builtin_trap();
}

// Gives the match's ticks.
uint64_t CheckBounds(const ReplayFile& file)
{
    Check(file.rounds.size() <= kReplayRoundLimit);
    Check(file.header.setup.size() <= kReplayBlobLimit);
    Check(file.header.kind < static_cast<ReplayKind>(kReplayKinds));
    uint64_t total = 0;
    for (const ReplayRound& round : file.rounds) {
        Check(round.setup.size() <= kReplayBlobLimit);
        uint64_t ticks = 0;
        for (const ReplayRun& run : round.runs) {
            Check(run.ticks > 0);
            ticks += run.ticks;
        }
        Check(ticks == round.ticks && ticks <= kReplayRoundTickLimit);
        Check(round.result.winner >= kReplayNoWinner && round.result.winner <= 1);
        total += ticks;
        // A round is played from its set-up: scores that points overflow, or a
        // clock past a signed tick's reach, must never get that far.
        RoundSetUp setUp;
        std::string problem;
        if (DecodeRoundSetUp(round.setup, &setUp, &problem)) {
            for (int player = 0; player < 2; player++)
                Check(setUp.score[player] >= 0 && setUp.score[player] <= kRoundSetUpScoreLimit);
            Check(setUp.startTick <= kRoundSetUpTickLimit);
            Check(setUp.level >= 1 && setUp.level <= kLastStage + 1);
        }
    }
    Check(!file.complete || file.trailer.totalTicks == total);
    return total;
}

// Writes the model again as the game would have recorded it.
std::string Rewrite(const ReplayFile& file, const std::string& folder)
{
    const std::string path = folder + "rewritten.sqreplay";
    unlink(path.c_str());
    ReplayWriter writer;
    std::string problem;
    Check(writer.Open(path, file.header, &problem));
    for (const ReplayRound& round : file.rounds) {
        writer.BeginRound(round.setup);
        for (const ReplayRun& run : round.runs) {
            for (uint32_t i = 0; i < run.ticks; i++)
                writer.AddTick(run.input[0], run.input[1]);
        }
        if (round.ended)
            writer.EndRound(round.result);
    }
    writer.AddFlags(file.trailer.flags);
    Check(writer.Close());
    return path;
}

void CheckSame(const ReplayFile& a, const ReplayFile& b)
{
    Check(a.header.kind == b.header.kind && a.header.startStage == b.header.startStage &&
          a.header.date == b.header.date && a.header.setup == b.header.setup);
    Check(std::memcmp(a.header.keys, b.header.keys, sizeof a.header.keys) == 0);
    Check(std::memcmp(a.header.padButtons, b.header.padButtons, sizeof a.header.padButtons) == 0);
    Check(a.rounds.size() == b.rounds.size());
    for (size_t i = 0; i < a.rounds.size(); i++) {
        const ReplayRound& x = a.rounds[i];
        const ReplayRound& y = b.rounds[i];
        Check(x.setup == y.setup && x.ticks == y.ticks && x.ended == y.ended && x.runs.size() == y.runs.size());
        for (size_t r = 0; r < x.runs.size(); r++)
            Check(x.runs[r].ticks == y.runs[r].ticks && x.runs[r].input[0] == y.runs[r].input[0] &&
                  x.runs[r].input[1] == y.runs[r].input[1]);
        if (x.ended) {
            Check(x.result.winner == y.result.winner && x.result.stage == y.result.stage &&
                  x.result.boardHash == y.result.boardHash && x.result.scores[0] == y.result.scores[0] &&
                  x.result.scores[1] == y.result.scores[1]);
        }
    }
    Check(b.trailer.flags == (a.complete ? a.trailer.flags : 0));
}

ReplayHeader SeedHeader(ReplayKind kind, int stage)
{
    ReplayHeader header;
    header.kind = kind;
    header.startStage = stage;
    header.date = 1797446405 + stage;
    for (int action = 0; action < kReplayBindingActions; action++) {
        header.keys[0][action] = 273 + action;
        header.keys[1][action] = 'a' + action;
        header.padButtons[0][action] = action;
        header.padButtons[1][action] = -1;
    }
    header.setup = {static_cast<uint8_t>(kind), 2, 3};
    return header;
}

// A round set-up as the game writes one, so that mutations reach the decoder's bounds.
std::vector<uint8_t> GameSetUp(int round)
{
    RoundSetUp setUp{};
    setUp.control[0] = kPlayerControl;
    setUp.control[1] = kAIControl;
    setUp.players = 1;
    setUp.level = round + 1;
    setUp.difficulty[0] = setUp.difficulty[1] = 90;
    setUp.score[0] = 20000 * round;
    setUp.seeds = {12345u + round, 678u};
    setUp.startTick = 5000u + 3000u * round;
    return EncodeRoundSetUp(setUp);
}

void WriteSeed(const std::string& folder, const char* name, ReplayKind kind, int rounds, int ticks, bool close,
               bool gameSetUps = false)
{
    const std::string path = folder + "/" + name;
    unlink(path.c_str());
    ReplayWriter writer;
    std::string problem;
    if (!writer.Open(path, SeedHeader(kind, rounds), &problem)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
        std::exit(1);
    }
    for (int round = 0; round < rounds; round++) {
        writer.BeginRound(gameSetUps ? GameSetUp(round)
                                     : std::vector<uint8_t>{static_cast<uint8_t>(round), 0x5A, 0xA5, 0xFF});
        for (int tick = 0; tick < ticks; tick++)
            writer.AddTick(static_cast<uint8_t>(tick / 7 % 5), static_cast<uint8_t>(tick / 11 % 3 << 4));
        ReplayRoundResult result;
        result.winner = round % 3 == 2 ? kReplayNoWinner : round % 2;
        result.scores[0] = 1000 * round;
        result.scores[1] = 70 * round;
        result.stage = round + 1;
        result.boardHash = 0x9E3779B97F4A7C15ull * (round + 1);
        writer.EndRound(result);
    }
    writer.AddFlags(kind == ReplayKind::kVersusComputer ? kReplayFlagHallOfFame : 0);
    // A writer left open is a crash: the file stops at its last chunk.
    if (close)
        writer.Close();
    else
        std::_Exit(0);
}

// Beyond this many ticks a model is only checked against its bounds: writing
// it again tick by tick would take longer than the fuzzer waits.
const uint64_t kRewrittenTicks = 200000;

void CheckRead(const std::vector<uint8_t>& bytes, const std::string& folder)
{
    const ReplayFile file = ParseReplay(bytes.data(), bytes.size());
    if (!file.ok) {
        Check(!file.problem.empty());
        return;
    }
    const uint64_t total = CheckBounds(file);
    if (total <= kRewrittenTicks)
        CheckSame(file, ReadReplay(Rewrite(file, folder)));

    // The list's look at a file the size of these agrees with the whole.
    const std::string path = folder + "given.sqreplay";
    WriteScratchFile(path, bytes.data(), bytes.size());
    const ReplaySummary summary = ReadReplaySummary(path);
    Check(summary.ok && summary.complete == file.complete && summary.rounds == static_cast<int>(file.rounds.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* seeds = std::getenv("SUGARQUAKE_REPLAY_SEEDS");
    if (seeds == nullptr)
        return 0;
    WriteSeed(seeds, "header-only.sqreplay", ReplayKind::kSolo, 0, 0, true);
    WriteSeed(seeds, "vs-cpu.sqreplay", ReplayKind::kVersusComputer, 3, 150, true);
    WriteSeed(seeds, "two-players.sqreplay", ReplayKind::kTwoPlayers, 2, 61, true);
    WriteSeed(seeds, "network.sqreplay", ReplayKind::kNetwork, 1, 400, true);
    WriteSeed(seeds, "game-set-ups.sqreplay", ReplayKind::kVersusComputer, 2, 90, true, true);
    WriteSeed(seeds, "cut-short.sqreplay", ReplayKind::kVersusComputer, 2, 100, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = StartHarness();
    CheckRead(std::vector<uint8_t>(data, data + size), folder);
    CheckRead(WithChecksumsMade(data, size), folder);
    return 0;
}
