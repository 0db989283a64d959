// Replay files: what is written reads back whole, a file a crash cut short
// still reads up to its last whole chunk, damage is named rather than
// played, and pruning deletes only our own old files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "prefs/replayfile.h"
#include "shell/options.h"

namespace {

// Makes a fresh folder with `mkdtemp` and returns its path with a trailing slash, so callers can
// append a file name directly. It returns an empty string on failure, which `SetUp` refuses.
std::string MakeFolder()
{
    // `mkdtemp` rewrites the `XXXXXX` in place, so the template must be a writable array, not a
    // pointer to a literal.
    char name[] = "/tmp/sugarquake-replay-XXXXXX";
    const char* made = mkdtemp(name);
    return made != nullptr ? std::string(made) + "/" : std::string();
}

// Reads the whole file as bytes. A missing file opens as a failed stream, so the iterator range is
// empty and the result is an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes it. The
// bytes are therefore on disk before the next call reads the path.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Parses only the first `size` bytes of the buffer, so a test can act out a file cut at any length
// without writing it out again.
ReplayFile Parse(const std::vector<uint8_t>& bytes, size_t size)
{
    return ParseReplay(bytes.data(), size);
}

// Every field gets a value that tells set, action and position apart, so a swapped or shifted
// field shows up on read-back. For example, key set 1, action 2 is 270 + 10 + 2 = 282. Action 5's
// pad button is -1, and the set-up byte for i = 39 is 273, which wraps to 17 as a `uint8_t`.
ReplayHeader SampleHeader()
{
    ReplayHeader header;
    header.kind = ReplayKind::kTwoPlayers;
    header.startStage = 7;
    header.date = 1797446405;  // 2026-12-16 18:40:05 UTC
    for (int set = 0; set < kReplayBindingSets; set++) {
        for (int action = 0; action < kReplayBindingActions; action++) {
            header.keys[set][action] = 270 + 10 * set + action;
            header.padButtons[set][action] = action == 5 ? -1 : action + set;
        }
    }
    for (int i = 0; i < 40; i++)
        header.setup.push_back(static_cast<uint8_t>(i * 7));
    return header;
}

// One round of a match as the game would hand it over.
struct RoundPlan {
    // Handed to `BeginRound` before any of the round's ticks.
    std::vector<uint8_t> setup;
    std::vector<ReplayTick> ticks;
    // When false, `EndRound` is never called, so `result` is ignored and the round stays open.
    bool ends;
    ReplayRoundResult result;
};

// Inputs that change a few times a second on each board, as a player's do.
std::vector<ReplayTick> PlayedTicks(int count, uint32_t seed)
{
    // The same seed always gives the same ticks, so a round can be rebuilt exactly for comparison.
    std::vector<ReplayTick> ticks;
    // Both boards start with nothing held; the value carries over from tick to tick until a change
    // replaces one board's byte.
    ReplayTick held = {{0, 0}};
    for (int i = 0; i < count; i++) {
        // A linear congruential step; the unsigned arithmetic wraps modulo 2^32, which is what
        // keeps the sequence defined.
        seed = seed * 1103515245u + 12345u;
        // About one tick in twenty changes an input. Bit 8 of the state picks which board changes,
        // and the top byte becomes its new input.
        if ((seed >> 16) % 20 == 0)
            held.input[(seed >> 8) & 1] = static_cast<uint8_t>(seed >> 24);
        ticks.push_back(held);
    }
    return ticks;
}

// Builds a round result from plain values so test cases fit on one line.
ReplayRoundResult Result(int winner, int32_t score0, int32_t score1, int stage, uint64_t hash)
{
    ReplayRoundResult result;
    result.winner = winner;
    result.scores[0] = score0;
    result.scores[1] = score1;
    result.stage = stage;
    result.boardHash = hash;
    return result;
}

// Four rounds that reach the edges. The first is long, the second is empty with no winner, the
// third has a set-up of exactly `kReplayBlobLimit` bytes with the largest scores and an all-ones
// board hash, and the fourth is never ended.
std::vector<RoundPlan> SampleMatch()
{
    return {
        {{1, 2, 3}, PlayedTicks(1000, 1), true, Result(0, 12340, -5, 7, 0x0123456789ABCDEFull)},
        {{}, {}, true, Result(kReplayNoWinner, 0, 0, 8, 0)},
        {std::vector<uint8_t>(kReplayBlobLimit, 0xEE), PlayedTicks(333, 2), true,
         Result(1, 2000000000, 99999, 9, 0xFFFFFFFFFFFFFFFFull)},
        // The player left mid-round: no result, yet the file is whole.
        {{9}, PlayedTicks(75, 3), false, {}},
    };
}

// Hands the rounds to an open writer one call at a time, as the game does in play.
void PlayRounds(ReplayWriter* writer, const std::vector<RoundPlan>& rounds)
{
    // Calls come in the order the writer expects: `BeginRound`, one `AddTick` per tick, then
    // `EndRound` only for rounds that end. A round that does not end is still open when the caller
    // closes the writer.
    for (const RoundPlan& round : rounds) {
        writer->BeginRound(round.setup);
        for (const ReplayTick& tick : round.ticks)
            writer->AddTick(tick.input[0], tick.input[1]);
        if (round.ends)
            writer->EndRound(round.result);
    }
}

// The sample match cut to its first rounds, the first of them to `ticks`
// ticks: small enough to cut or damage at every byte.
std::vector<RoundPlan> ShortMatch(size_t rounds, size_t ticks)
{
    // `rounds` must be between 1 and the sample's four, since `plan[0]` is indexed. `ticks` below
    // 1000 cuts the first round short; a larger value would pad it with default ticks.
    std::vector<RoundPlan> plan = SampleMatch();
    plan.resize(rounds);
    plan[0].ticks.resize(ticks);
    return plan;
}

// Adds the flags after every round and before `Close`, and returns what `Close` reports. A refused
// `Open` gives false, and its problem text is dropped.
bool WriteMatch(const std::string& path, const ReplayHeader& header, const std::vector<RoundPlan>& rounds,
                uint32_t flags = 0)
{
    ReplayWriter writer;
    std::string problem;
    if (!writer.Open(path, header, &problem))
        return false;
    PlayRounds(&writer, rounds);
    writer.AddFlags(flags);
    return writer.Close();
}

// The sizes are compared first, so `std::equal` never reads past the end of `b`. Ticks are then
// matched board by board.
bool SameTicks(const std::vector<ReplayTick>& a, const std::vector<ReplayTick>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const ReplayTick& x, const ReplayTick& y) {
               return x.input[0] == y.input[0] && x.input[1] == y.input[1];
           });
}

// Uses `EXPECT` rather than `ASSERT`, so every field that differs is reported, not just the first.
void ExpectSameResult(const ReplayRoundResult& read, const ReplayRoundResult& written)
{
    EXPECT_EQ(read.winner, written.winner);
    EXPECT_EQ(read.scores[0], written.scores[0]);
    EXPECT_EQ(read.scores[1], written.scores[1]);
    EXPECT_EQ(read.stage, written.stage);
    EXPECT_EQ(read.boardHash, written.boardHash);
}

// Where each chunk of a file starts, by walking their length fields.
std::vector<size_t> ChunkOffsets(const std::vector<uint8_t>& bytes)
{
    // The walk starts at a fixed offset and reads each chunk's first two bytes as a little-endian
    // length. It steps over a four-byte prefix, that many payload bytes and four trailing bytes.
    // For example, a 5-byte payload at offset 10 puts the next chunk at 23.
    std::vector<size_t> offsets;
    // The loop stops when fewer than four bytes remain, but it never checks that the payload fits.
    // On a cut file, the last offset can therefore name a chunk that is not whole.
    for (size_t at = 10; at + 4 <= bytes.size(); at += 4 + (bytes[at] | bytes[at + 1] << 8) + 4)
        offsets.push_back(at);
    return offsets;
}

// Each test gets its own folder under `/tmp`, and `path` is the default replay name inside it. The
// folder and everything in it are removed after the test.
class ReplayFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeFolder();
        // Stops the test before anything is written, so no file lands at a relative path built
        // from an empty folder name.
        ASSERT_FALSE(folder.empty());
        path = folder + "match.sqreplay";
    }
    // The folder is single-quoted for the shell; names made from the fixed `mkdtemp` template
    // contain no quote.
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // The writer open on `path` with the rounds already in it, left open for
    // what the test does next.
    void OpenWith(ReplayWriter* writer, const std::vector<RoundPlan>& rounds)
    {
        std::string problem;
        // An `ASSERT` here only returns from this helper, so callers wrap it in
        // `ASSERT_NO_FATAL_FAILURE` to stop the test itself.
        ASSERT_TRUE(writer->Open(path, SampleHeader(), &problem)) << problem;
        PlayRounds(writer, rounds);
    }

    std::string folder;
    std::string path;
};

TEST_F(ReplayFiles, AWholeMatchReadsBackAsWritten)
{
    const ReplayHeader header = SampleHeader();
    const std::vector<RoundPlan> plan = SampleMatch();
    // Writes the full sample match with one trailer flag set, then checks every header field,
    // every round and the trailer.
    ASSERT_TRUE(WriteMatch(path, header, plan, kReplayFlagBestCombo));

    const ReplayFile read = ReadReplay(path);
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.header.formatVersion, kReplayFormatVersion);
    // The header stores the bare version. `VersionText()` carries the game's name before it and a
    // newline after.
    EXPECT_EQ("Sugarquake " + read.header.gameVersion + "\n", VersionText());
    EXPECT_EQ(read.header.kind, header.kind);
    EXPECT_EQ(read.header.startStage, header.startStage);
    EXPECT_EQ(read.header.date, header.date);
    for (int set = 0; set < kReplayBindingSets; set++) {
        for (int action = 0; action < kReplayBindingActions; action++) {
            EXPECT_EQ(read.header.keys[set][action], header.keys[set][action]);
            EXPECT_EQ(read.header.padButtons[set][action], header.padButtons[set][action]);
        }
    }
    EXPECT_EQ(read.header.setup, header.setup);

    ASSERT_EQ(read.rounds.size(), plan.size());
    uint64_t total = 0;
    for (size_t i = 0; i < plan.size(); i++) {
        SCOPED_TRACE("round " + std::to_string(i));
        const ReplayRound& round = read.rounds[i];
        EXPECT_EQ(round.setup, plan[i].setup);
        // `ticks` is the round's stored count, while `Ticks()` expands the runs back into one
        // entry per tick. Both must agree with what was written.
        EXPECT_EQ(round.ticks, plan[i].ticks.size());
        EXPECT_TRUE(SameTicks(round.Ticks(), plan[i].ticks));
        EXPECT_EQ(round.ended, plan[i].ends);
        // Only an ended round carries a result. The fourth round's result was never handed over,
        // so it is not compared.
        if (plan[i].ends)
            ExpectSameResult(round.result, plan[i].result);
        total += plan[i].ticks.size();
    }
    EXPECT_EQ(read.trailer.flags, kReplayFlagBestCombo);
    // The trailer's total is the sum over all rounds, counting the unfinished one: 1000 + 0 + 333
    // + 75 = 1408.
    EXPECT_EQ(read.trailer.totalTicks, total);

    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The written file must be readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

struct RunCase {
    const char* name;
    std::vector<ReplayTick> ticks;
    size_t runs;  // as the reader holds them: one per change of input
};

// `count` copies of one tick, which the reader must hold as a single run.
std::vector<ReplayTick> Repeated(ReplayTick tick, size_t count)
{
    return std::vector<ReplayTick>(count, tick);
}

std::vector<ReplayTick> Alternating(size_t count)
{
    std::vector<ReplayTick> ticks;
    // Only the second board's top bit changes, and it changes on every tick. Each tick is
    // therefore its own run, so 241 ticks give 241 runs.
    for (size_t i = 0; i < count; i++)
        ticks.push_back(i % 2 == 0 ? ReplayTick{{0x15, 0x00}} : ReplayTick{{0x15, 0x80}});
    return ticks;
}

std::vector<ReplayTick> EveryByte()
{
    std::vector<ReplayTick> ticks;
    // Each pair differs from its neighbour, so 256 ticks make 256 runs and every byte value
    // appears on both boards.
    for (int i = 0; i < 256; i++)
        ticks.push_back({{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i)}});
    return ticks;
}

// The first board's input goes up by one every `stepLength` ticks; the
// second holds `other` throughout.
std::vector<ReplayTick> Steps(uint32_t count, uint32_t stepLength, uint8_t other)
{
    // For example, `Steps(90, 10, 3)` gives first-board inputs 0 to 8, ten ticks each, which is
    // nine runs. A `stepLength` of zero would divide by zero.
    std::vector<ReplayTick> ticks;
    for (uint32_t tick = 0; tick < count; tick++)
        ticks.push_back({{static_cast<uint8_t>(tick / stepLength), other}});
    return ticks;
}

std::vector<ReplayTick> Joined(std::vector<ReplayTick> a, const std::vector<ReplayTick>& b)
{
    // `a` is taken by value, so it can be appended to and returned without touching the caller's
    // vector.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class RunLengths : public ReplayFiles, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunLengths, TicksReadBackOneRunPerChange)
{
    const RunCase& c = GetParam();
    // One round, with an empty set-up, that ends, so only the ticks differ between cases.
    ASSERT_TRUE(WriteMatch(path, SampleHeader(), {{{}, c.ticks, true, Result(0, 1, 2, 3, 4)}}));
    const ReplayFile read = ReadReplay(path);
    ASSERT_TRUE(read.ok) << read.problem;
    ASSERT_EQ(read.rounds.size(), 1u);
    EXPECT_TRUE(SameTicks(read.rounds[0].Ticks(), c.ticks));
    // `runs` counts what the reader built. Equal neighbouring ticks must merge into one run
    // wherever the writer happened to split them.
    EXPECT_EQ(read.rounds[0].runs.size(), c.runs);
}

// In the last case, 130 ticks of one input and then 200 of another must give exactly two runs.
// Each case is named after its `name` field in the test output.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengths,
    ::testing::Values(RunCase{"Empty", {}, 0}, RunCase{"OneTick", {{{0x3F, 0x01}}}, 1},
                      // Far longer than one chunk, and than a one-byte length.
                      RunCase{"OneLongRun", Repeated({{0x02, 0x04}}, 100000), 1},
                      RunCase{"NothingHeldForLong", Repeated({{0, 0}}, 300), 1},
                      RunCase{"AlternatingEveryTick", Alternating(241), 241},
                      RunCase{"EveryInputValue", EveryByte(), 256},
                      RunCase{"LongRunsAroundAChange",
                              Joined(Repeated({{1, 1}}, 130), Repeated({{1, 2}}, 200)), 2}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A crash may stop the file at any byte: each cut either reads as a sound
// prefix of the match, cut short, or is refused as truncated.
TEST_F(ReplayFiles, AFileCutAtAnyByteReadsAsItsWholeChunks)
{
    // Three rounds, the first cut to 150 ticks, keep the file small enough to parse once per byte.
    ASSERT_TRUE(WriteMatch(path, SampleHeader(), ShortMatch(3, 150)));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const ReplayFile whole = Parse(bytes, bytes.size());
    ASSERT_TRUE(whole.ok && whole.complete);

    // Starts at the full size, meaning "no readable cut seen yet". Any refused cut after a
    // readable one trips the check on the truncated branch.
    size_t firstReadable = bytes.size();
    uint64_t ticksBefore = 0;
    // Runs over every length short of the full file, so the trailer is never whole and no cut can
    // be complete.
    for (size_t size = 0; size < bytes.size(); size++) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        const ReplayFile cut = Parse(bytes, size);
        if (!cut.ok) {
            EXPECT_EQ(cut.problem, "truncated");
            // Readability must be monotone in length: once some cut reads, every longer cut must
            // read too.
            EXPECT_EQ(firstReadable, bytes.size()) << "a longer cut was readable";
            continue;
        }
        firstReadable = std::min(firstReadable, size);
        EXPECT_FALSE(cut.complete);
        ASSERT_LE(cut.rounds.size(), whole.rounds.size());
        uint64_t ticks = 0;
        for (size_t i = 0; i < cut.rounds.size(); i++) {
            const std::vector<ReplayTick> got = cut.rounds[i].Ticks();
            const std::vector<ReplayTick> all = whole.rounds[i].Ticks();
            ASSERT_LE(got.size(), all.size());
            // A cut round must hold the first ticks of the whole round, in order, and never
            // different ones.
            EXPECT_TRUE(SameTicks(got, std::vector<ReplayTick>(all.begin(), all.begin() + got.size())));
            EXPECT_EQ(cut.rounds[i].setup, whole.rounds[i].setup);
            if (cut.rounds[i].ended)
                ExpectSameResult(cut.rounds[i].result, whole.rounds[i].result);
            ticks += got.size();
        }
        // Cutting later can only add ticks, never lose any.
        EXPECT_GE(ticks, ticksBefore);
        ticksBefore = ticks;
    }
    // The header is all a readable file needs, and it comes first.
    EXPECT_LT(firstReadable, bytes.size() / 4);
    // Cut just before the trailer, every round is there.
    const ReplayFile lastChunk = Parse(bytes, ChunkOffsets(bytes).back());
    // At the last chunk's offset, every chunk before the trailer is whole.
    ASSERT_TRUE(lastChunk.ok);
    EXPECT_EQ(lastChunk.rounds.size(), whole.rounds.size());
    // The third round's end record comes before that offset, so the round reads as ended.
    EXPECT_TRUE(lastChunk.rounds.back().ended);
}

// A crash can leave zeros where the data never arrived.
TEST_F(ReplayFiles, ZerosAfterTheLastWholeChunkReadAsCutShort)
{
    ASSERT_TRUE(WriteMatch(path, SampleHeader(), SampleMatch()));
    std::vector<uint8_t> bytes = ReadBytes(path);
    // Cuts at the fourth chunk's start. The prefix read at that length is what the zero-padded
    // file must match.
    const size_t cut = ChunkOffsets(bytes)[3];
    const ReplayFile expected = Parse(bytes, cut);
    // Shrinking first throws away the real bytes past the cut. Only then does the grow fill the
    // 4096 bytes after it with zeros; growing alone would keep the original data.
    bytes.resize(cut);
    bytes.resize(cut + 4096, 0);
    const ReplayFile read = Parse(bytes, bytes.size());
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_FALSE(read.complete);
    ASSERT_EQ(read.rounds.size(), expected.rounds.size());
    // The zeros must add no ticks to the last round read.
    EXPECT_EQ(read.rounds.back().ticks, expected.rounds.back().ticks);
}

TEST_F(ReplayFiles, EveryChangedByteIsRefusedWithAReason)
{
    // Two rounds, the first cut to 130 ticks, keep the number of flips (three per byte)
    // manageable.
    ASSERT_TRUE(WriteMatch(path, SampleHeader(), ShortMatch(2, 130)));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::vector<std::string> reasons = {"not a Sugarquake replay", "made by a newer version", "damaged",
                                              "checksum mismatch"};
    for (size_t at = 0; at < bytes.size(); at++) {
        // The masks flip the lowest bit, the highest bit, and every bit of the byte.
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] ^= flip;
            const ReplayFile read = Parse(damaged, damaged.size());
            // Stops at the first flip that reads as sound, so one missed check does not flood the
            // output.
            ASSERT_FALSE(read.ok) << "byte " << at << " xor " << int(flip) << " went unnoticed";
            // `rfind(r, 0) == 0` tests for a prefix, so problems that add detail such as a byte
            // offset still match one of the reasons.
            EXPECT_TRUE(std::any_of(reasons.begin(), reasons.end(),
                                    [&](const std::string& r) { return read.problem.rfind(r, 0) == 0; }))
                << read.problem;
        }
    }
}

// Each damage gives the problem the reader must name for it.
// Records the writer never writes, in chunks whose checksums are right: the
// reader must refuse them by their place in the file, not trust them.
struct RecordCase {
    const char* name;
    std::vector<uint8_t> payload;
    size_t damagedAt;  // where in the payload the record refused begins
};

class MisplacedRecords : public ReplayFiles, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(MisplacedRecords, AreRefusedAsDamaged)
{
    ReplayWriter writer;
    // One ended round with set-up {1} and a single tick. The writer is never closed, so the file
    // has no trailer.
    ASSERT_NO_FATAL_FAILURE(OpenWith(&writer, {{{1}, {{{1, 2}}}, true, Result(0, 1, 2, 3, 4)}}));
    // Dropped without its trailer, as by a crash; the damage follows.
    std::vector<uint8_t> bytes = ReadBytes(path);
    // Where the appended chunk begins.
    const size_t at = bytes.size();
    const std::vector<uint8_t>& payload = GetParam().payload;
    // A two-byte little-endian length, then its bitwise complement, whose high byte is 0xFF
    // because every payload here is under 256 bytes. For example, a 13-byte payload gives 0D 00 F2
    // FF.
    bytes.push_back(static_cast<uint8_t>(payload.size()));
    bytes.push_back(0);
    bytes.push_back(static_cast<uint8_t>(~payload.size()));
    bytes.push_back(0xFF);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    // The CRC-32 covers the four-byte prefix and the payload, and is appended little-endian. The
    // chunk is well formed, so only the records inside it can be refused.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &bytes[at], static_cast<uInt>(4 + payload.size())));
    for (int i = 0; i < 4; i++)
        bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));

    const ReplayFile read = Parse(bytes, bytes.size());
    EXPECT_FALSE(read.ok);
    // The named offset is the chunk start plus its four-byte prefix plus `damagedAt`. In the cases
    // with `damagedAt` of 2, a sound round record `'R', 0` comes first, so the refusal points at
    // the record after it.
    EXPECT_EQ(read.problem, "damaged record at byte " + std::to_string(at + 4 + GetParam().damagedAt));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MisplacedRecords,
    ::testing::Values(RecordCase{"EndOutsideARound", {'E', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
                      RecordCase{"TicksOutsideARound", {'T', 1, 5, 5, 10}, 0},
                      RecordCase{"SecondHeader", {'H', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
                      RecordCase{"UnknownType", {'Q'}, 0}, RecordCase{"RoundInsideARound", {'R', 0, 'R', 0}, 2},
                      RecordCase{"RunOfNoTicks", {'R', 0, 'T', 1, 5, 5, 0}, 2},
                      RecordCase{"MoreRunsThanBytes", {'R', 0, 'T', 200, 5, 5, 1}, 2},
                      RecordCase{"WinnerNeitherBoard", {'R', 0, 'E', 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
                      RecordCase{"SetupOverItsLimit", {'R', 0x81, 0x02}, 0},
                      RecordCase{"RoundCutMidRecord", {'R', 3, 1}, 0}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// Each damage gives the problem the reader must name for it.
struct DamageCase {
    const char* name;
    // Changes the bytes in place and returns the exact problem the reader must report for them.
    std::string (*damage)(std::vector<uint8_t>*);
};

std::string WrongMagic(std::vector<uint8_t>* bytes)
{
    (*bytes)[0] = 'X';
    // Only the first byte changes, so everything after it is intact and the leading bytes alone
    // must cause the refusal.
    return "not a Sugarquake replay";
}
std::string TextFile(std::vector<uint8_t>* bytes)
{
    const std::string text = "high scores\n";
    // Replaces the whole file with a short line of text.
    bytes->assign(text.begin(), text.end());
    return "not a Sugarquake replay";
}
std::string NewerFormat(std::vector<uint8_t>* bytes)
{
    (*bytes)[8] = kReplayFormatVersion + 1;
    // A format one past the current one must be refused by name, with its number, unlike format 0,
    // which is treated as damage.
    return "made by a newer version (format " + std::to_string(kReplayFormatVersion + 1) + ")";
}
std::string FormatZero(std::vector<uint8_t>* bytes)
{
    (*bytes)[8] = 0;
    return "damaged: unknown format 0";
}
std::string MagicOnly(std::vector<uint8_t>* bytes)
{
    // Five bytes, the opening bytes unchanged, are still too few to read.
    bytes->resize(5);
    return "truncated";
}
std::string Empty(std::vector<uint8_t>* bytes)
{
    bytes->clear();
    return "truncated";
}
std::string ByteAppended(std::vector<uint8_t>* bytes)
{
    bytes->push_back(0);
    // After `push_back`, `size() - 1` is the index of the added byte. For example, a 2000-byte
    // file reports byte 2000.
    return "damaged: more data after the end at byte " + std::to_string(bytes->size() - 1);
}
// Two chunks in the wrong order are each sound; only the file's checksum tells.
std::string ChunksSwapped(std::vector<uint8_t>* bytes)
{
    // Rebuilds the file with the chunks at indexes 2 and 3 exchanged. The length stays the same
    // and each chunk keeps its own CRC.
    const std::vector<size_t> at = ChunkOffsets(*bytes);
    // Both hold ticks of the first round, past its set-up.
    const std::vector<uint8_t> first(bytes->begin() + at[2], bytes->begin() + at[3]);
    const std::vector<uint8_t> second(bytes->begin() + at[3], bytes->begin() + at[4]);
    // Guards the case: if the two chunks were identical, the swap would change nothing and the
    // expected refusal could not happen.
    EXPECT_NE(first, second);
    std::vector<uint8_t> swapped(bytes->begin(), bytes->begin() + at[2]);
    swapped.insert(swapped.end(), second.begin(), second.end());
    swapped.insert(swapped.end(), first.begin(), first.end());
    swapped.insert(swapped.end(), bytes->begin() + at[4], bytes->end());
    *bytes = swapped;
    return "checksum mismatch";
}
// A chunk's length and its complement disagree.
std::string LengthDamaged(std::vector<uint8_t>* bytes)
{
    // `at + 1` is the length's high byte. Flipping bit 4 makes it disagree with the complement
    // stored right after it, and the problem names the chunk's first byte.
    const size_t at = ChunkOffsets(*bytes)[2];
    (*bytes)[at + 1] ^= 0x10;
    return "damaged chunk at byte " + std::to_string(at);
}
std::string PayloadDamaged(std::vector<uint8_t>* bytes)
{
    // `at + 6` lies two bytes into the payload, past the four-byte prefix. The chunk's CRC no
    // longer matches, and the problem names where the chunk starts.
    const size_t at = ChunkOffsets(*bytes)[2];
    (*bytes)[at + 6] ^= 0x01;
    return "checksum mismatch at byte " + std::to_string(at);
}

class DamagedFiles : public ReplayFiles, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFiles, AreRefusedNamingTheFault)
{
    ASSERT_TRUE(WriteMatch(path, SampleHeader(), SampleMatch()));
    std::vector<uint8_t> bytes = ReadBytes(path);
    // The damaged bytes go back to disk, so the full reader and the summary reader see the same
    // file and must report the identical problem.
    const std::string problem = GetParam().damage(&bytes);
    WriteBytes(path, bytes);
    const ReplayFile read = ReadReplay(path);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.problem, problem);
    const ReplaySummary summary = ReadReplaySummary(path);
    EXPECT_FALSE(summary.ok);
    EXPECT_EQ(summary.problem, problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFiles,
                         ::testing::Values(DamageCase{"WrongMagic", WrongMagic}, DamageCase{"NotAReplayAtAll", TextFile},
                                           DamageCase{"NewerFormat", NewerFormat},
                                           DamageCase{"FormatZero", FormatZero}, DamageCase{"MagicOnly", MagicOnly},
                                           DamageCase{"Empty", Empty}, DamageCase{"ChunksSwapped", ChunksSwapped},
                                           DamageCase{"ByteAppended", ByteAppended},
                                           DamageCase{"LengthDamaged", LengthDamaged},
                                           DamageCase{"PayloadDamaged", PayloadDamaged}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The writer never writes through or over anything already there.
TEST_F(ReplayFiles, TheWriterRefusesAnyExistingName)
{
    const std::string existing = folder + "existing";
    const std::string target = folder + "target";
    WriteBytes(existing, {'k', 'e', 'e', 'p'});
    WriteBytes(target, {'m', 'i', 'n', 'e'});
    // A link to a file that exists. Opening through it must neither follow the link nor change the
    // target.
    ASSERT_EQ(symlink(target.c_str(), (folder + "to-file").c_str()), 0);
    // A link to nothing. Opening through it must not create the missing target, which is checked
    // at the end.
    ASSERT_EQ(symlink((folder + "nowhere").c_str(), (folder + "dangling").c_str()), 0);
    struct Case {
        std::string path;
        const char* problem;
    };
    const Case cases[] = {{existing, "already exists"},
                          {folder + "to-file", "already exists"},
                          {folder + "dangling", "already exists"},
                          {folder + "missing/match.sqreplay", "No such file or directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ReplayWriter writer;
        std::string problem;
        EXPECT_FALSE(writer.Open(c.path, SampleHeader(), &problem));
        EXPECT_EQ(problem, c.problem);
        // A refused `Open` leaves the writer closed.
        EXPECT_FALSE(writer.IsOpen());
    }
    EXPECT_EQ(ReadBytes(existing), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
    EXPECT_FALSE(access((folder + "nowhere").c_str(), F_OK) == 0);
}

TEST_F(ReplayFiles, AHeaderOutOfRangeIsRefusedBeforeAnythingIsWritten)
{
    ReplayHeader bigSetup = SampleHeader();
    // Each header is wrong in one way only: a set-up one byte over the limit, a kind one past the
    // last, or a stage of -1.
    bigSetup.setup.assign(kReplayBlobLimit + 1, 1);
    ReplayHeader badKind = SampleHeader();
    badKind.kind = static_cast<ReplayKind>(kReplayKinds);
    ReplayHeader badStage = SampleHeader();
    badStage.startStage = -1;
    for (const ReplayHeader& header : {bigSetup, badKind, badStage}) {
        ReplayWriter writer;
        std::string problem;
        EXPECT_FALSE(writer.Open(path, header, &problem));
        EXPECT_FALSE(problem.empty());
        // A refused header must leave no file behind at all, not even an empty one.
        EXPECT_NE(access(path.c_str(), F_OK), 0);
    }
}

// Calls out of order, or past what a file holds, stop the recording; what
// came before still plays.
struct MisuseCase {
    const char* name;
    void (*misuse)(ReplayWriter*);
    const char* problem;
};

void TickOutsideARound(ReplayWriter* writer)
{
    // `OpenWith` has just ended the first round, so no round is open here.
    writer->AddTick(1, 1);
}
void RoundInsideARound(ReplayWriter* writer)
{
    writer->BeginRound({});
    writer->BeginRound({});
}
void EndOutsideARound(ReplayWriter* writer)
{
    // No round is open, so there is nothing to end.
    writer->EndRound({});
}
void UnknownWinner(ReplayWriter* writer)
{
    writer->BeginRound({});
    // Winner 2 is neither board 0 nor board 1.
    writer->EndRound(Result(2, 0, 0, 1, 0));
}
void OversizedRoundSetup(ReplayWriter* writer)
{
    writer->BeginRound(std::vector<uint8_t>(kReplayBlobLimit + 1));
}
void RoundTooLong(ReplayWriter* writer)
{
    writer->BeginRound({});
    // `<=` gives one tick over the limit. The first board's input changes only every 5000 ticks,
    // so the round stays a handful of runs.
    for (uint32_t tick = 0; tick <= kReplayRoundTickLimit; tick++)
        writer->AddTick(static_cast<uint8_t>(tick / 5000), 0);
}

class WriterMisuse : public ReplayFiles, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(WriterMisuse, StopsTheRecordingAndKeepsWhatCameBefore)
{
    ReplayWriter writer;
    ASSERT_NO_FATAL_FAILURE(OpenWith(&writer, {{{5}, Steps(90, 10, 3), true, Result(0, 100, 200, 2, 77)}}));
    // The fixture's round ended before the misuse. After the misuse, a new round and tick are
    // offered; they must be dropped because recording has stopped.
    GetParam().misuse(&writer);
    writer.BeginRound({6});
    writer.AddTick(9, 9);
    // `Close` reports false once recording has stopped, and `Problem()` keeps the first problem,
    // not one from the calls after it.
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(writer.Problem(), GetParam().problem);

    const ReplayFile read = ReadReplay(path);
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_FALSE(read.complete);
    ASSERT_GE(read.rounds.size(), 1u);
    // The round written before the misuse is whole: 90 ticks and its end.
    EXPECT_EQ(read.rounds[0].ticks, 90u);
    EXPECT_TRUE(read.rounds[0].ended);
    for (const ReplayRound& round : read.rounds)
        EXPECT_NE(round.setup, std::vector<uint8_t>({6}));
    // Some misuses leave a second, unended round in the file. When one is there, it never holds
    // more ticks than the limit.
    if (read.rounds.size() > 1) {
        EXPECT_LE(read.rounds[1].ticks, kReplayRoundTickLimit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterMisuse,
    ::testing::Values(MisuseCase{"TickOutsideARound", TickOutsideARound, "a tick came outside a round"},
                      MisuseCase{"RoundInsideARound", RoundInsideARound,
                                 "a round was begun before the last one ended"},
                      MisuseCase{"EndOutsideARound", EndOutsideARound, "a round ended that was never begun"},
                      MisuseCase{"UnknownWinner", UnknownWinner, "a round's winner is neither board"},
                      MisuseCase{"OversizedRoundSetup", OversizedRoundSetup, "a round's set-up is over 256 bytes"},
                      MisuseCase{"RoundTooLong", RoundTooLong, "the round is longer than a replay holds"}),
    [](const ::testing::TestParamInfo<MisuseCase>& info) { return std::string(info.param.name); });

// The longest round a file holds reads back in full.
TEST_F(ReplayFiles, ARoundOfTheLongestLengthReadsBack)
{
    ReplayWriter writer;
    // The first board's input rises every 600 ticks, so the round is long in ticks but short in
    // runs.
    ASSERT_NO_FATAL_FAILURE(
        OpenWith(&writer, {{{}, Steps(kReplayRoundTickLimit, 600, 0), true, Result(0, 1, 1, 1, 1)}}));
    ASSERT_TRUE(writer.Close()) << writer.Problem();
    const ReplayFile read = ReadReplay(path);
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.rounds[0].ticks, kReplayRoundTickLimit);
    // The last tick is index `limit - 1`, whose input is `(limit - 1) / 600` truncated to a byte,
    // the same way `Steps` made it.
    EXPECT_EQ(read.rounds[0].Ticks().back().input[0], static_cast<uint8_t>((kReplayRoundTickLimit - 1) / 600));
}

// What the list of replays shows agrees with the whole file, complete or not.
TEST_F(ReplayFiles, TheSummaryAgreesWithTheWholeFile)
{
    std::vector<RoundPlan> plan = SampleMatch();
    ASSERT_TRUE(WriteMatch(path, SampleHeader(), plan, kReplayFlagHallOfFame));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::string cutPath = folder + "cut.sqreplay";
    // The cut copy comes from a file written with the hall-of-fame flag. Its trailer is gone, so
    // the summary must report flags as 0.
    WriteBytes(cutPath, std::vector<uint8_t>(bytes.begin(), bytes.begin() + ChunkOffsets(bytes)[10]));
    // Long enough that the list looks only at its two ends.
    const std::string longPath = folder + "long.sqreplay";
    ASSERT_TRUE(WriteMatch(longPath, SampleHeader(),
                           {{{}, PlayedTicks(30000, 4), true, Result(0, 500, 600, 3, 1)},
                            {{}, PlayedTicks(30000, 5), true, Result(1, 700, 800, 4, 2)}},
                           kReplayFlagBestCombo));
    // Makes sure the long file really is bigger than 16 KiB.
    ASSERT_GT(ReadBytes(longPath).size(), 16u * 1024);
    // The long one killed before its trailer, and the zeros a crash can leave
    // after it: tens of megabytes the list need not read.
    const std::string paddedPath = folder + "padded.sqreplay";
    const std::vector<uint8_t> longBytes = ReadBytes(longPath);
    WriteBytes(paddedPath, std::vector<uint8_t>(longBytes.begin(), longBytes.end() - 41));
    // `truncate` grows the file with zeros to 31 MiB, past the end of the real data.
    ASSERT_EQ(truncate(paddedPath.c_str(), 31 * 1024 * 1024), 0);

    struct Case {
        std::string path;
        bool complete;
        uint32_t flags;
        int rounds;
        int stage;
        int32_t scores[2];
    };
    // The last round was left unfinished: the stage and scores are those of
    // the round before; cut short, the file ends inside the first round.
    const Case cases[] = {{path, true, kReplayFlagHallOfFame, 4, 9, {2000000000, 99999}},
                          {cutPath, false, 0, 1, SampleHeader().startStage, {0, 0}},
                          {longPath, true, kReplayFlagBestCombo, 2, 4, {700, 800}},
                          {paddedPath, false, 0, 2, 4, {700, 800}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The summary must agree with the whole file on date, kind, flags, rounds reached, stage
        // and scores in every case.
        const ReplaySummary summary = ReadReplaySummary(c.path);
        ASSERT_TRUE(summary.ok) << summary.problem;
        EXPECT_EQ(summary.complete, c.complete);
        EXPECT_EQ(summary.date, SampleHeader().date);
        EXPECT_EQ(summary.kind, ReplayKind::kTwoPlayers);
        EXPECT_EQ(summary.flags, c.flags);
        EXPECT_EQ(summary.rounds, c.rounds);
        EXPECT_EQ(summary.stageReached, c.stage);
        EXPECT_EQ(summary.scores[0], c.scores[0]);
        EXPECT_EQ(summary.scores[1], c.scores[1]);
    }
}

// Nothing that is not a plain file is read: a pipe would never end.
TEST_F(ReplayFiles, OnlyPlainFilesOfAReplaysSizeAreRead)
{
    const std::string pipe = folder + "pipe.sqreplay";
    // A named pipe with a replay's extension. Opening it for reading could wait forever, so the
    // reader must refuse it by its type.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadReplay(pipe).problem, "not a regular file");
    // The folder itself is also not a regular file.
    EXPECT_EQ(ReadReplay(folder).problem, "not a regular file");
    EXPECT_EQ(ReadReplay(folder + "absent.sqreplay").problem, "No such file or directory");
    EXPECT_FALSE(ReadReplaySummary(pipe).ok);

    const std::string huge = folder + "huge.sqreplay";
    const int file = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    // `ftruncate` sets the size to one byte over the limit without writing any data, so the size
    // alone must cause the refusal.
    ASSERT_EQ(ftruncate(file, static_cast<off_t>(kReplayFileLimit) + 1), 0);
    close(file);
    EXPECT_EQ(ReadReplay(huge).problem, "too large to be a replay");
}

struct NameCase {
    const char* name;
    bool ours;
};

// Needs no folder, since only names are judged.
class ReplayNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReplayNames, OnlyOurPatternIsOurs)
{
    EXPECT_EQ(IsReplayFileName(GetParam().name), GetParam().ours) << GetParam().name;
}

// Counters 3, 7, 12 and 99 are accepted. A counter of 0, 100 or none after the underscore is
// refused, as are an unknown kind, a one-digit second, a space, and any extra suffix.
INSTANTIATE_TEST_SUITE_P(Cases, ReplayNames,
                         ::testing::Values(NameCase{"2026-12-16_18-40-05_vs-cpu.sqreplay", true},
                                           NameCase{"2026-12-16_18-40-05_two-players_7.sqreplay", true},
                                           NameCase{"1970-01-01_00-00-00_network_99.sqreplay", true},
                                           NameCase{"2026-12-16_18-40-05_solo.sqreplay.bak", false},
                                           NameCase{"2026-12-16_18-40-05_solo_0.sqreplay", false},
                                           NameCase{"2026-12-16_18-40-05_solo_100.sqreplay", false},
                                           NameCase{"2026-12-16_18-40-05_solo_.sqreplay", false},
                                           NameCase{"2026-12-16_18-40-05_Bob.sqreplay", false},
                                           NameCase{"2026-12-16_18-40-5_solo.sqreplay", false},
                                           NameCase{"2026-12-16 18-40-05_solo.sqreplay", false},
                                           NameCase{"notes.txt", false}, NameCase{".sqreplay", false}));

TEST(ReplayFileName, IsTheUtcDateAndTheKind)
{
    // A counter of 0 adds no suffix, while 3 adds `_3`.
    EXPECT_EQ(ReplayFileName(1797446405, ReplayKind::kVersusComputer, 0), "2026-12-16_18-40-05_vs-cpu.sqreplay");
    EXPECT_EQ(ReplayFileName(0, ReplayKind::kNetwork, 3), "1970-01-01_00-00-00_network_3.sqreplay");
    // A clock set before the epoch still gives a name of the pattern.
    EXPECT_TRUE(IsReplayFileName(ReplayFileName(-5, ReplayKind::kSolo, 0)));
    // Every kind must produce a name that `IsReplayFileName` accepts.
    for (int kind = 0; kind < kReplayKinds; kind++)
        EXPECT_TRUE(IsReplayFileName(ReplayFileName(1797446405, static_cast<ReplayKind>(kind), 12)));
}

// Matches begun in the same second get names of their own.
TEST_F(ReplayFiles, NewFilesBegunInOneSecondEachGetAName)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 3; i++) {
        ReplayWriter writer;
        std::string made;
        std::string problem;
        // `OpenNew` picks the first free name: the bare stem, then `_1`, then `_2`. Each writer is
        // destroyed at the end of its loop pass without `Close`.
        ASSERT_TRUE(writer.OpenNew(folder, SampleHeader(), &made, &problem)) << problem;
        paths.push_back(made);
    }
    const std::string stem = folder + "2026-12-16_18-40-05_two-players";
    EXPECT_EQ(paths, std::vector<std::string>({stem + ".sqreplay", stem + "_1.sqreplay", stem + "_2.sqreplay"}));
    for (const std::string& made : paths)
        EXPECT_TRUE(ReadReplay(made).complete);
}

class Pruning : public ReplayFiles {
protected:
    // A match of the given age in minutes, newest at 0, written then too
    // unless it was written `writtenMinutesAgo`.
    std::string Match(int minutesAgo, uint32_t flags, int sameSecond = 0, int writtenMinutesAgo = -1)
    {
        ReplayHeader header = SampleHeader();
        // `minutesAgo` shifts the date in the name. A negative value dates the match after the
        // sample date.
        header.date = 1797446405 - 60 * minutesAgo;
        const std::string name = ReplayFileName(header.date, header.kind, sameSecond);
        // Each match's ticks are seeded by its age, so no two files are identical.
        EXPECT_TRUE(WriteMatch(folder + name, header, {{{}, PlayedTicks(30, minutesAgo), true, {}}}, flags));
        // The file's modification time defaults to its date, unless `writtenMinutesAgo` gives
        // another.
        Written(name, 1797446405 - 60 * (writtenMinutesAgo < 0 ? minutesAgo : writtenMinutesAgo));
        return name;
    }
    void Written(const std::string& name, int64_t when)
    {
        // Sets both the access and the modification time. Flag 0 means a link would be followed to
        // its target.
        const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, (folder + name).c_str(), times, 0), 0) << name;
    }
    bool Exists(const std::string& name) const
    {
        struct stat info;
        // `lstat` counts a link, or a dangling one, as present without following it.
        return lstat((folder + name).c_str(), &info) == 0;
    }
};

TEST_F(Pruning, KeepsTheLatestAndTheFlaggedAndTouchesNothingElse)
{
    std::vector<std::string> matches;
    for (int age = 0; age < 35; age++)
        matches.push_back(Match(age, 0));
    // The two flagged matches are the oldest, yet they must survive because of their flags.
    const std::string hallOfFame = Match(40, kReplayFlagHallOfFame);
    const std::string bestCombo = Match(41, kReplayFlagBestCombo);
    // Begun in the same second as the one of age 29, and so newer than it.
    const std::string second = Match(29, 0, 1);

    const std::string outside = MakeFolder();
    WriteBytes(outside + "elsewhere.sqreplay", ReadBytes(folder + matches[34]));
    const std::string link = ReplayFileName(1797446405 - 60 * 50, ReplayKind::kSolo, 0);
    ASSERT_EQ(symlink((outside + "elsewhere.sqreplay").c_str(), (folder + link).c_str()), 0);
    WriteBytes(folder + "notes.txt", {'x'});
    WriteBytes(folder + matches[34] + ".bak", ReadBytes(folder + matches[34]));
    // A folder whose name fits the pattern must still be left alone.
    const std::string subfolder = ReplayFileName(1797446405 - 60 * 60, ReplayKind::kSolo, 0);
    ASSERT_EQ(mkdir((folder + subfolder).c_str(), 0700), 0);

    // 36 of ours unflagged (ages 0 to 34, and 29 twice) and 2 flagged.
    EXPECT_EQ(PruneReplays(folder), 6);
    // The 36 unflagged matches lose 6, so 30 remain: ages 0 to 28 and `second`.
    for (int age = 0; age < 35; age++)
        EXPECT_EQ(Exists(matches[age]), age < 29) << "age " << age;
    // `second` has the same date and file time as the age-29 match; the test expects its `_1` name
    // to rank it as newer.
    EXPECT_TRUE(Exists(second));
    EXPECT_FALSE(Exists(matches[29]));
    EXPECT_TRUE(Exists(hallOfFame));
    EXPECT_TRUE(Exists(bestCombo));
    // The link, the text file, the backup copy and the folder are all left in place.
    for (const std::string& untouched : {link, std::string("notes.txt"), matches[34] + ".bak", subfolder})
        EXPECT_TRUE(Exists(untouched)) << untouched;
    EXPECT_TRUE(ReadReplay(outside + "elsewhere.sqreplay").complete);
    // `TearDown` removes only `folder`, so this second folder is removed here.
    std::system(("rm -rf '" + outside + "'").c_str());

    // Done again, there is nothing more to do.
    EXPECT_EQ(PruneReplays(folder), 0);
}

// The order of writing decides, not the dates in the names, which follow
// whatever the clock said; the match just written is never the one to go,
// and a match that fell out of step is kept like a record.
TEST_F(Pruning, GoesByTheOrderOfWritingAndSparesTheFileJustWritten)
{
    struct Case {
        const char* name;
        int newWrittenAgo;  // when the new match was written, in minutes ago
        uint32_t newFlags;
        // Whether the new match's name is passed to `PruneReplays` as the file just written.
        bool newPassedAsJustWritten;
        bool newKept, firstWrittenKept;
    };
    const Case cases[] = {
        // The clock was set back: 30 older files carry later dates.
        {"clock set back", 0, 0, true, true, false},
        {"clock set back, nothing named", 0, 0, false, true, false},
        // The file's own time is off as well: only its name as just written saves it.
        {"file time off too", 100, 0, true, true, false},
        {"file time off, not named", 100, 0, false, false, true},
        {"fell out of step", 100, kReplayFlagDesync, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The glob sits outside the quotes, so the shell empties the folder but keeps the folder
        // itself.
        std::system(("rm -rf '" + folder + "'*").c_str());
        // Later dates in the names, but written 90 to 61 minutes ago, in that order.
        std::vector<std::string> older;
        // Names dated 1000 minutes or more after the sample date. `older.front()` is written
        // first, 90 minutes ago, and each later file one minute after the one before.
        for (int i = 0; i < kReplaysKept; i++)
            older.push_back(Match(-1000 - i, 0, 0, 90 - i));
        // Its name says 500 minutes ago, earlier than every older file's name.
        const std::string fresh = Match(500, c.newFlags, 0, c.newWrittenAgo);
        // At most one file goes: either the new match or the first one written. For "file time
        // off, not named", the new match has the oldest file time and goes. For "fell out of
        // step", the desync flag keeps it and nothing goes.
        EXPECT_EQ(PruneReplays(folder, c.newPassedAsJustWritten ? fresh : ""),
                  c.newKept && c.firstWrittenKept ? 0 : 1);
        EXPECT_EQ(Exists(fresh), c.newKept);
        EXPECT_EQ(Exists(older.front()), c.firstWrittenKept);
        for (size_t i = 1; i < older.size(); i++)
            EXPECT_TRUE(Exists(older[i])) << older[i];
    }
}

// A folder reached through a link is not ours to prune.
TEST_F(Pruning, NeverThroughALinkedFolder)
{
    for (int age = 0; age < 32; age++)
        Match(age, 0);
    const std::string linked = MakeFolder();
    // Removes the new folder so a link can take its name.
    ASSERT_EQ(rmdir(linked.c_str()), 0);
    // The link path drops the trailing slash, because `symlink` needs a name, not a directory
    // path.
    ASSERT_EQ(symlink(folder.c_str(), linked.substr(0, linked.size() - 1).c_str()), 0);
    // Pruning through the link must delete nothing, even though 32 unflagged matches sit behind
    // it.
    EXPECT_EQ(PruneReplays(linked), 0);
    // The oldest match, age 31, is the one that would have gone first.
    EXPECT_TRUE(Exists(ReplayFileName(1797446405 - 60 * 31, ReplayKind::kTwoPlayers, 0)));
    // The link lives outside `folder`, so `TearDown` would not remove it.
    unlink(linked.substr(0, linked.size() - 1).c_str());
}

}  // namespace
