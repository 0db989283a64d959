// Matches as a pure function of their seeds and each tick's inputs: the
// boards step in whole ticks however the passes fall, a recorded match plays
// again to the same digests, and the committed replays recorded by the game
// still do. SUGARQUAKE_RECORD=1 records the committed replays afresh, for a
// change to the rules that is meant to change play.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "control/ai.h"
#include "flow/level.h"
#include "flow/matchend.h"
#include "flow/netgame.h"
#include "flow/recorder.h"
#include "flow/replay.h"
#include "flow/run.h"
#include "flow/stepper.h"
#include "match.h"
#include "platform/gameticks.h"
#include "present/hiscore.h"
#include "rules/controller.h"
#include "rules/digest.h"
#include "rules/match.h"
#include "rules/players.h"
#include "rules/score.h"
#include "shell/main.h"
#include "runner.h"

namespace {

// Seeds and inputs that make a round of each kind worth checking.
RoundSetUp VersusSetUp(int stage)
{
    RoundSetUp setUp{};
    setUp.control[0] = kPlayerControl;
    setUp.control[1] = kAIControl;
    setUp.players = 1;
    setUp.level = stage;
    setUp.difficulty[0] = setUp.difficulty[1] = 90;
    setUp.seeds = {12345, 678};
    setUp.startTick = 5000;
    return setUp;
}

// Keys held for a while, then others: a pattern that moves, turns and drops.
TickInput PatternInput(uint32_t tick)
{
    static const TickInput pattern[] = {ActionBit(kKeyLeft), ActionBit(kKeyRotate), kNoInput, ActionBit(kKeyRight),
                                        ActionBit(kKeyDrop), ActionBit(kKeyRotateBack) | ActionBit(kKeyRight)};
    return pattern[(tick / 7) % 6];
}

class PatternSource : public TickInputSource {
public:
    void Read(TickInput input[2]) override
    {
        input[0] = PatternInput(steppedTick + 1);
        input[1] = kNoInput;
        reads++;
    }
    int reads = 0;
};

// Moves the match runner's clock until the game clock reads the tick.
void ClockAt(uint32_t tick)
{
    matchTicks += tick - GameTickCount();
}

class Stepping : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartMatch(1);
        showStartMenu = false;
        // Well past every round's start tick, so the clock never runs back past zero.
        matchTicks = 100000;
    }
};

TEST_F(Stepping, CatchingUpInOnePassPlaysAsOnePassPerTick)
{
    const uint32_t kTicks = 1500;
    std::vector<uint64_t> digests;
    // Passes one tick apart, and passes that come late by up to nine ticks.
    for (uint32_t lateness : {1u, 9u}) {
        BeginRecordedRound(VersusSetUp(6), 0);
        PatternSource source;
        for (uint32_t pass = 0; steppedTick < 5000 + kTicks && pass < kTicks; pass++) {
            ClockAt(std::min(GameTickCount() + 1 + pass % lateness, 5000 + kTicks));
            StepDueTicks(source);
        }
        EXPECT_EQ(source.reads, static_cast<int>(kTicks)) << "one input per tick, late by " << lateness;
        digests.push_back(BoardsDigest());
    }
    EXPECT_EQ(digests[0], digests[1]);
}

TEST_F(Stepping, AHeldUpLoopLetsGoOfWhatItCannotCatchUp)
{
    BeginRecordedRound(VersusSetUp(1), 0);
    const uint32_t start = steppedTick;
    ClockAt(GameTickCount() + 1000);
    PatternSource source;
    StepDueTicks(source);
    EXPECT_EQ(source.reads, static_cast<int>(kCatchUpLimit));
    EXPECT_EQ(steppedTick, start + kCatchUpLimit);
    StepDueTicks(source);
    EXPECT_EQ(source.reads, static_cast<int>(kCatchUpLimit)) << "nothing is owed once let go";
    ClockAt(GameTickCount() + 2);
    StepDueTicks(source);
    EXPECT_EQ(steppedTick, start + kCatchUpLimit + 2);
}

// A controller that asks for a new round in the middle of a tick, as a
// keyboard winner's sweep does.
class RoundAsker : public BoardController {
public:
    void Steer(int player) override
    {
        BeginRound(0);
        roleAfterAsking = role[player];
    }
    void PairArrived(int) override {}
    signed char roleAfterAsking = -1;
};

TEST_F(Stepping, ARoundAskedForDuringATickBeginsWhenTheTickEnds)
{
    BeginRecordedRound(VersusSetUp(3), 0);
    const TickInput none[2] = {kNoInput, kNoInput};
    while (role[1] != kFalling)
        StepTick(none);
    BoardController* computer = boardControllers[kAIControl];
    RoundAsker asker;
    boardControllers[kAIControl] = &asker;
    const uint32_t tick = steppedTick + 1;
    StepTick(none);
    boardControllers[kAIControl] = computer;

    EXPECT_EQ(asker.roleAfterAsking, kFalling) << "the old round still played out the tick";
    EXPECT_EQ(startTime, static_cast<int>(tick));
    EXPECT_EQ(role[1], kWaitForRetrieval);
    EXPECT_EQ(steppedTick, tick);
}

// A match of each kind, recorded as it is played into memory.
ReplayFile RecordInMemory(ReplayKind kind, int stage, int rounds, uint32_t seed)
{
    ReplayFile file;
    SetUpScriptedMatch(kind, stage, seed);
    RecordMatch(new MemorySink(&file));
    PlayScriptedMatch(rounds, seed);
    return file;
}

std::vector<uint64_t> Replayed(const ReplayCheck& check)
{
    std::vector<uint64_t> digests;
    for (const RoundCheck& round : check.rounds)
        digests.push_back(round.replayed);
    return digests;
}

TEST_F(Stepping, EveryKindOfMatchPlaysAgainAsRecordedAndTwiceAlike)
{
    struct Case {
        ReplayKind kind;
        int stage;
        uint32_t seed;
    };
    for (const Case& c : {Case{ReplayKind::kVersusComputer, 4, 21}, Case{ReplayKind::kTwoPlayers, 1, 22},
                          Case{ReplayKind::kSolo, 10, 23}}) {
        const char* kind = ReplayKindName(c.kind);
        const ReplayFile file = RecordInMemory(c.kind, c.stage, 2, c.seed);
        const MatchStats played = matchStats;
        ASSERT_EQ(file.rounds.size(), 2u) << kind;
        for (const ReplayRound& round : file.rounds) {
            EXPECT_TRUE(round.ended) << kind;
            EXPECT_GT(round.ticks, 0u) << kind;
        }
        const ReplayCheck first = CheckReplay(file);
        EXPECT_TRUE(first.ok) << kind << " " << first.problem;
        // The statistics come from the ticks alone: played again, the same.
        EXPECT_EQ(std::memcmp(&played, &first.stats, sizeof played), 0) << kind;
        EXPECT_GT(played.board[0].pieces, 0) << kind;
        const ReplayCheck second = CheckReplay(file);
        EXPECT_EQ(Replayed(first), Replayed(second)) << kind;
        EXPECT_NE(first.rounds[0].replayed, first.rounds[1].replayed) << kind;
    }
}

// A network match that fell out of step is flagged, so pruning keeps it;
// the flag belongs to that match alone, not to the next one recorded.
TEST_F(Stepping, AMatchFlaggedAsOutOfStepKeepsTheFlagInItsTrailerOnly)
{
    ReplayFile flagged, next;
    SetUpScriptedMatch(ReplayKind::kTwoPlayers, 1, 41);
    RecordMatch(new MemorySink(&flagged));
    FlagMatchRecording(kReplayFlagDesync);
    PlayScriptedMatch(1, 41);
    EXPECT_EQ(flagged.trailer.flags & kReplayKeptFlags, kReplayFlagDesync);
    SetUpScriptedMatch(ReplayKind::kTwoPlayers, 1, 42);
    RecordMatch(new MemorySink(&next));
    PlayScriptedMatch(1, 42);
    EXPECT_TRUE(next.complete);
    EXPECT_EQ(next.trailer.flags & kReplayFlagDesync, 0u);
}

TEST_F(Stepping, AnInputChangedOrARoundBegunElsewhereIsCaught)
{
    const ReplayFile file = RecordInMemory(ReplayKind::kVersusComputer, 2, 2, 31);
    ASSERT_TRUE(CheckReplay(file).ok);

    // The first round's keys let go half-way through: its pairs go elsewhere.
    ReplayFile changed = file;
    std::vector<ReplayRun>& runs = changed.rounds[0].runs;
    for (size_t run = runs.size() / 2; run < runs.size(); run++)
        runs[run].input[0] = kNoInput;
    ReplayCheck check = CheckReplay(changed);
    EXPECT_FALSE(check.ok);
    EXPECT_FALSE(check.rounds[0].agreed);

    // The second round set up with another seed.
    changed = file;
    RoundSetUp setUp;
    std::string problem;
    ASSERT_TRUE(DecodeRoundSetUp(changed.rounds[1].setup, &setUp, &problem)) << problem;
    setUp.seeds.pieces++;
    changed.rounds[1].setup = EncodeRoundSetUp(setUp);
    check = CheckReplay(changed);
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.rounds[0].agreed);
    EXPECT_FALSE(check.rounds[1].agreed);
}

// A network match as both sides play it, from its first round (a rematch's
// is the one after the match before), both players hard-dropping every pair
// (the right one now and then a step right first, which in a round's
// chooser makes the round harder for it), recorded into `file` until the
// game asks for the results or `cut` ticks have passed; returns the round
// it ended in.
int PlayNetworkMatch(const NetSettings& settings, int round, ReplayFile* file, uint32_t cut)
{
    SetUpNetworkMatch(settings);
    RecordMatch(new MemorySink(file));
    BeginNetworkRound(settings, round, true);
    MatchEnding ending;
    for (uint32_t tick = 0; tick < cut && !TakeAskedResults(&ending); tick++) {
        const TickInput drop = (tick / 3) % 2 == 0 ? ActionBit(kKeyHardDrop) : kNoInput;
        const TickInput right = tick % 40 < 3 ? ActionBit(kKeyRight) : drop;
        const TickInput input[2] = {drop, right};
        StepTick(input);
        if (NetworkRoundHasBegun(settings, round + 1))
            BeginNetworkRound(settings, ++round, false);
    }
    EndMatchRecording();
    return round;
}

// Both players chose a rematch: it records as faithfully as the match
// before, whether won or left early (in its first round's chooser), each
// file played again as by a game just started.
TEST_F(Stepping, ANetworkRematchPlaysAgainAsRecorded)
{
    MatchState fresh;
    SaveMatch(&fresh);
    // As the game plays it: clear of the records, which would stop to ask for a name.
    networkMatch = true;
    recordsOpen = false;
    const NetSettings settings = {{5, 6}, {90, 90}, 2, NetNetcode::kLockstep};
    ReplayFile first, rematch, left;
    const int last = PlayNetworkMatch(settings, 1, &first, kReplayRoundTickLimit);
    const int rematchLast = PlayNetworkMatch(settings, last + 1, &rematch, kReplayRoundTickLimit);
    PlayNetworkMatch(settings, rematchLast + 1, &left, 137);
    networkMatch = false;
    recordsOpen = true;
    const std::pair<const char*, const ReplayFile*> files[] = {
        {"the match won", &first}, {"the rematch won", &rematch}, {"the rematch left", &left}};
    for (const auto& [name, file] : files) {
        RestoreMatch(fresh);
        const ReplayCheck check = CheckReplay(*file);
        EXPECT_TRUE(check.ok) << name << ": " << check.problem;
        for (const RoundCheck& round : check.rounds)
            EXPECT_TRUE(round.agreed) << name << ", round of " << round.ticks << " ticks";
    }
    EXPECT_GE(first.rounds.size(), 2u);
}

TEST_F(Stepping, ARoundCutShortPlaysWhatItHasAndChecksNothing)
{
    ReplayFile file = RecordInMemory(ReplayKind::kSolo, 10, 1, 41);
    ReplayRound& round = file.rounds[0];
    round.ended = false;
    round.runs.resize(round.runs.size() / 2);
    round.ticks = 0;
    for (const ReplayRun& run : round.runs)
        round.ticks += run.ticks;
    const ReplayCheck check = CheckReplay(file);
    EXPECT_TRUE(check.ok);
    ASSERT_EQ(check.rounds.size(), 1u);
    EXPECT_FALSE(check.rounds[0].checked);
    EXPECT_EQ(check.ticks, round.ticks);
}

TEST(RoundSetUps, ReadBackAsWrittenAndRefuseWhatNoGameWrites)
{
    RoundSetUp setUp = VersusSetUp(7);
    setUp.score[0] = 123456;
    setUp.seeds = {0xDEADBEEF, 0x01020304};
    std::vector<uint8_t> blob = EncodeRoundSetUp(setUp);
    ASSERT_LE(blob.size(), kReplayBlobLimit);
    RoundSetUp read{};
    std::string problem;
    ASSERT_TRUE(DecodeRoundSetUp(blob, &read, &problem)) << problem;
    EXPECT_EQ(EncodeRoundSetUp(read), blob);

    // Two players who have just played the last stage begin their next round
    // there, before it draws its stage; their replay must still read.
    RoundSetUp pastTheLast = VersusSetUp(kLastStage + 1);
    ASSERT_TRUE(DecodeRoundSetUp(EncodeRoundSetUp(pastTheLast), &read, &problem)) << problem;
    EXPECT_EQ(read.level, kLastStage + 1);
    RoundSetUp farthest = setUp;
    farthest.score[0] = farthest.score[1] = kRoundSetUpScoreLimit;
    farthest.startTick = kRoundSetUpTickLimit;
    EXPECT_TRUE(DecodeRoundSetUp(EncodeRoundSetUp(farthest), &read, &problem)) << problem;

    struct Case {
        const char* name;
        void (*spoil)(RoundSetUp&);
    };
    const Case cases[] = {
        {"a computer on the left", [](RoundSetUp& s) { s.control[0] = kAIControl; }},
        {"an unknown board", [](RoundSetUp& s) { s.control[1] = kControlKinds; }},
        {"players not matching the boards", [](RoundSetUp& s) { s.players = 2; }},
        {"stage 0", [](RoundSetUp& s) { s.level = 0; }},
        {"two past the last stage", [](RoundSetUp& s) { s.level = kLastStage + 2; }},
        {"an unknown handicap", [](RoundSetUp& s) { s.difficulty[1] = 80; }},
        {"a negative score", [](RoundSetUp& s) { s.score[0] = -1; }},
        // Crafted to overflow the first points the round scores.
        {"a score no match reaches", [](RoundSetUp& s) { s.score[1] = 2147483597; }},
        {"a score just past the reach", [](RoundSetUp& s) { s.score[0] = kRoundSetUpScoreLimit + 1; }},
        {"a tick no game reaches", [](RoundSetUp& s) { s.startTick = 0x7FFFFFF0u; }},
    };
    for (const Case& c : cases) {
        RoundSetUp spoilt = setUp;
        c.spoil(spoilt);
        problem.clear();
        EXPECT_FALSE(DecodeRoundSetUp(EncodeRoundSetUp(spoilt), &read, &problem)) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
    }

    std::vector<uint8_t> shortened(blob.begin(), blob.end() - 1);
    EXPECT_FALSE(DecodeRoundSetUp(shortened, &read, &problem));
    std::vector<uint8_t> later = blob;
    later[0]++;
    EXPECT_FALSE(DecodeRoundSetUp(later, &read, &problem));
    EXPECT_FALSE(DecodeRoundSetUp({}, &read, &problem));
}

// The committed replays, recorded by the game from scripted players.
struct CorpusEntry {
    const char* file;
    ReplayKind kind;
    int stage;
    int rounds;
    uint32_t seed;
};

const CorpusEntry kCorpus[] = {
    {"vs-cpu-stage1.sqreplay", ReplayKind::kVersusComputer, 1, 2, 101},
    {"vs-cpu-stage6.sqreplay", ReplayKind::kVersusComputer, 6, 2, 106},
    {"vs-cpu-stage12.sqreplay", ReplayKind::kVersusComputer, 12, 2, 112},
    {"two-players.sqreplay", ReplayKind::kTwoPlayers, 1, 3, 201},
    {"solo-stage1.sqreplay", ReplayKind::kSolo, 1, 1, 301},
    {"solo-stage5.sqreplay", ReplayKind::kSolo, 5, 1, 305},
};

std::string CorpusPath(const CorpusEntry& entry)
{
    return std::string(SUGARQUAKE_REPLAYS) + "/" + entry.file;
}

bool Recording()
{
    const char* record = std::getenv("SUGARQUAKE_RECORD");
    return record != nullptr && std::string(record) == "1";
}

TEST_F(Stepping, TheCommittedReplaysStillPlayAsRecorded)
{
    for (const CorpusEntry& entry : kCorpus) {
        const std::string path = CorpusPath(entry);
        if (Recording()) {
            std::remove(path.c_str());
            SetUpScriptedMatch(entry.kind, entry.stage, entry.seed);
            ASSERT_TRUE(RecordMatchToFile(path)) << path;
            PlayScriptedMatch(entry.rounds, entry.seed);
        }
        const ReplayFile file = ReadReplay(path);
        ASSERT_TRUE(file.ok) << path << ": " << file.problem;
        EXPECT_TRUE(file.complete) << path;
        EXPECT_EQ(file.header.kind, entry.kind) << path;
        EXPECT_EQ(file.rounds.size(), static_cast<size_t>(entry.rounds)) << path;
        const ReplayCheck check = CheckReplay(file);
        EXPECT_TRUE(check.ok) << path << " " << check.problem;
        for (size_t round = 0; round < check.rounds.size(); round++)
            EXPECT_TRUE(check.rounds[round].checked && check.rounds[round].agreed) << path << " round " << round + 1;
    }
}

RunnerOutput RunVerify(const std::string& path)
{
    return RunMatchRunner("--replay '" + path + "' --verify 2>&1");
}

TEST(VerifyTool, SaysWhetherEveryHashAgreedAndNamesADamagedFile)
{
    const RunnerOutput good = RunVerify(CorpusPath(kCorpus[0]));
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_NE(good.output.find("round 2 ticks"), std::string::npos) << good.output;
    EXPECT_NE(good.output.find("every stored hash agreed\n"), std::string::npos) << good.output;
    EXPECT_TRUE(std::regex_search(good.output, std::regex("\nbiggest chain [0-9]+ [0-9]+\n"))) << good.output;

    // The file cut in the middle of its first round: no round to check.
    FILE* source = std::fopen(CorpusPath(kCorpus[0]).c_str(), "rb");
    ASSERT_NE(source, nullptr);
    std::vector<char> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), source));
    std::fclose(source);
    const std::string cut = "/tmp/sugarquake-test-cut-" + std::to_string(getpid()) + ".sqreplay";
    FILE* target = std::fopen(cut.c_str(), "wb");
    ASSERT_NE(target, nullptr);
    std::fwrite(bytes.data(), 1, 20, target);
    std::fclose(target);
    const RunnerOutput damaged = RunVerify(cut);
    std::remove(cut.c_str());
    EXPECT_EQ(damaged.status, 1) << damaged.output;
    EXPECT_EQ(damaged.output.rfind(cut + ": ", 0), 0u) << damaged.output;

    const RunnerOutput missing = RunVerify("/nonexistent/none.sqreplay");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output.rfind("/nonexistent/none.sqreplay: ", 0), 0u) << missing.output;
}

// Files that read well but store no hash: the header alone, and a match cut
// in its first round (as a crash leaves it). Neither proves anything, so
// neither is verified; a round that ended is still checked when a later
// one was cut.
TEST(VerifyTool, AFileWithNoStoredHashIsNotVerified)
{
    const ReplayFile whole = ReadReplay(CorpusPath(kCorpus[0]));
    ASSERT_TRUE(whole.ok) << whole.problem;
    ASSERT_GE(whole.rounds.size(), 2u);
    struct Case {
        const char* name;
        size_t endedRounds;  // whole rounds written, results and all
        bool cutRound;       // then the next round begun and cut short
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"header only", 0, false, 1, "not verified: no round ends in the file"},
        {"cut in round 1", 0, true, 1, "not verified: no round ends in the file"},
        {"cut in round 2", 1, true, 0, "every stored hash agreed"},
    };
    for (const Case& c : cases) {
        const std::string path = "/tmp/sugarquake-test-nohash-" + std::to_string(getpid()) + ".sqreplay";
        std::remove(path.c_str());
        {
            ReplayWriter writer;
            std::string problem;
            ASSERT_TRUE(writer.Open(path, whole.header, &problem)) << problem;
            for (size_t i = 0; i < c.endedRounds + (c.cutRound ? 1 : 0); i++) {
                const ReplayRound& round = whole.rounds[i];
                writer.BeginRound(round.setup);
                const std::vector<ReplayTick> ticks = round.Ticks();
                const size_t played = i < c.endedRounds ? ticks.size() : ticks.size() / 2;
                for (size_t t = 0; t < played; t++)
                    writer.AddTick(ticks[t].input[0], ticks[t].input[1]);
                if (i < c.endedRounds)
                    writer.EndRound(round.result);
            }
        }
        const RunnerOutput run = RunVerify(path);
        std::remove(path.c_str());
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.name << ": " << run.output;
    }
}

} // namespace
