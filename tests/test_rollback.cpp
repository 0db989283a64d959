// A match saved, stepped, restored and stepped again with the same inputs
// comes back byte for byte the same, in every kind of match at every stage,
// in the tutorial and across a round's start; and a changed input shows in
// the boards' digest exactly where it can change the match: on a keyboard
// board, not on a computer's or the autopilot's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "flow/autopilot.h"
#include "flow/level.h"
#include "flow/replay.h"
#include "flow/stepper.h"
#include "match.h"
#include "platform/gameticks.h"
#include "present/hiscore.h"
#include "rules/digest.h"
#include "rules/match.h"
#include "rules/moving.h"
#include "rules/players.h"
#include "tutorialtable.h"

namespace {

enum class Kind { kVersusComputer, kTwoPlayers, kSolo, kComputers, kTutorial };

struct KindCase {
    Kind kind;
    const char* name;
};
const KindCase kKinds[] = {
    {Kind::kVersusComputer, "keyboard against the computer"},
    {Kind::kTwoPlayers, "two keyboard players"},
    {Kind::kSolo, "one keyboard player alone"},
    {Kind::kComputers, "two computers"},
};
const uint32_t kSeeds[] = {1, 77, 4099};
// Trials in each match: with every kind, stage and seed, 10,080 in all.
const int kTrialsPerMatch = 70;
const int kLongestWindow = 12;

// Numbers for the trials' windows and gaps, apart from the match's streams.
class TrialNumbers {
public:
    explicit TrialNumbers(uint32_t seed) : state_(seed * 2654435761u + 7) {}
    uint32_t Before(uint32_t n)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % n;
    }

private:
    uint32_t state_;
};

class Trials {
public:
    Trials(Kind kind, int stage, uint32_t seed) : kind_(kind), stage_(stage), seed_(seed), numbers_(seed + stage)
    {
        StartMatch(seed);
        round_ = 0;
        BeginNextRound();
    }

    // The match moves on a little, then one trial is played from there.
    void Run(const std::string& where)
    {
        if (RoundDecided())
            BeginNextRound();
        for (uint32_t gap = numbers_.Before(40); gap > 0 && !RoundDecided(); gap--)
            Step();
        if (RoundDecided())
            BeginNextRound();
        Trial(where, 1 + static_cast<int>(numbers_.Before(kLongestWindow)));
    }

    // Plays the round to its end and on until the winner's sweep has the
    // next round begin, at the end of a tick; then plays one trial whose
    // window opens `before` ticks ahead of that tick and runs past it.
    // False when no round began by itself.
    bool RunAcrossRoundStart(const std::string& where, int before)
    {
        const int kTickLimit = 20000;
        for (int tick = 0; tick < kTickLimit && !RoundDecided(); tick++)
            Step();
        static MatchState decided;
        SaveMatch(&decided);
        const int started = startTime;
        int ticks = 0;
        for (; ticks < kTickLimit && startTime == started; ticks++)
            Step();
        if (startTime == started || ticks <= before)
            return false;
        // The round began at the end of the last of those ticks.
        RestoreMatch(decided);
        for (int tick = 0; tick < ticks - 1 - before; tick++)
            Step();
        Trial(where, before + 1 + static_cast<int>(numbers_.Before(kLongestWindow - before)));
        return true;
    }

    // The same round begun once more, with the same seeds, from wherever the match now stands.
    void BeginRoundAgain()
    {
        round_--;
        BeginNextRound();
    }

    // A tick with keys that follow the ticks since the round began, not the tick itself.
    void StepSinceRoundStart()
    {
        const uint32_t since = steppedTick - static_cast<uint32_t>(startTime);
        const TickInput input[2] = {Input(0, since), Input(1, since)};
        StepTick(input);
    }

private:
    bool Keyboard(int board) const
    {
        return control[board] == kPlayerControl;
    }

    void BeginNextRound()
    {
        round_++;
        if (kind_ == Kind::kComputers) {
            BeginMatchRound(stage_, round_);
            return;
        }
        if (kind_ == Kind::kTutorial) {
            // As the start menu begins it; the one round lasts the whole script.
            InitGame(kAutoControl, kNobodyControl);
            level = kTutorialStage;
            SeedNextRound({seed_ * 7919u, seed_});
            BeginRound(1);
            InitTutorial();
            return;
        }
        static const ReplayKind kReplayKinds[] = {ReplayKind::kVersusComputer, ReplayKind::kTwoPlayers,
                                                  ReplayKind::kSolo};
        SetUpScriptedMatch(kReplayKinds[static_cast<int>(kind_)], stage_, seed_);
        SeedNextRound({seed_ * 7919u + static_cast<uint32_t>(round_), seed_ + static_cast<uint32_t>(round_)});
        BeginRound(0);
    }

    // Keys held for a few ticks and released, a function of the tick alone
    // so that a window played again is fed the very same keys.
    TickInput Input(int board, uint32_t tick) const
    {
        uint32_t h = (seed_ * 31u + static_cast<uint32_t>(board)) * 2654435761u ^ (tick / 4) * 40503u ^
                     static_cast<uint32_t>(round_) * 97u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        if ((tick / 4) % 2 == 1)
            return kNoInput;
        // Hard drops now and then: mostly the pairs fall and are steered.
        TickInput held = static_cast<TickInput>(h & kAllActions);
        if ((h >> 8) % 4 != 0)
            held &= static_cast<TickInput>(~ActionBit(kKeyHardDrop));
        return held;
    }

    // A script that hard-drops later in the window may land the pair to
    // the same place on the same tick as the changed key did.
    bool HardDropIn(int board, uint32_t first, int window) const
    {
        for (int i = 0; i < window; i++) {
            if (Input(board, first + static_cast<uint32_t>(i)) & ActionBit(kKeyHardDrop))
                return true;
        }
        return false;
    }

    void Step()
    {
        const uint32_t tick = steppedTick;
        const TickInput input[2] = {Input(0, tick), Input(1, tick)};
        StepTick(input);
    }

    // Steps `window` ticks from the tick saved, the first of them with
    // `changed` held by `board` instead of its script (board -1: none).
    void StepWindow(int window, int board, TickInput changed)
    {
        const uint32_t first = steppedTick;
        for (int i = 0; i < window; i++) {
            const uint32_t tick = first + static_cast<uint32_t>(i);
            TickInput input[2] = {Input(0, tick), Input(1, tick)};
            if (i == 0 && board >= 0)
                input[board] = changed;
            StepTick(input);
        }
    }

    void Trial(const std::string& where, int window)
    {
        static MatchState saved, after;
        SaveMatch(&saved);
        StepWindow(window, -1, kNoInput);
        SaveMatch(&after);
        const uint64_t digest = BoardsDigest();

        RestoreMatch(saved);
        StepWindow(window, -1, kNoInput);
        ASSERT_EQ(std::memcmp(&after, &matchState, sizeof after), 0)
            << where << ": the same " << window << " ticks again left another state, at tick " << steppedTick;

        // The other input: a hard drop at the window's first tick. A pair on
        // a keyboard board with room to fall lands at once and the boards
        // differ (a pair that just came to rest takes no keys on that tick,
        // and one the script hard-drops a tick later may end up the same);
        // a computer's board does not listen, and they stay the same.
        const int board = static_cast<int>(numbers_.Before(2));
        RestoreMatch(saved);
        const bool pairFalling = role[board] == kFalling && CanFall(board) && role[1 - board] != kLosing &&
                                 heldTicks[board][kKeyHardDrop] == 0 && !HardDropIn(board, saved.tick, window);
        const bool listens = Keyboard(board) && pairFalling;
        const bool deaf =
            control[board] == kAIControl || control[board] == kNobodyControl || control[board] == kAutoControl;
        StepWindow(window, board, ActionBit(kKeyHardDrop));
        if (listens) {
            EXPECT_NE(BoardsDigest(), digest) << where << ": a hard drop by board " << board << " changed nothing";
        } else if (deaf) {
            EXPECT_EQ(BoardsDigest(), digest) << where << ": keys on board " << board
                                              << ", which nobody at the keyboard plays, changed the match";
        }

        RestoreMatch(after);
    }

    Kind kind_;
    int stage_;
    uint32_t seed_;
    TrialNumbers numbers_;
    int round_;
};

TEST(Rollback, SavedMatchesPlayTheSameTicksAgainAndChangedKeysShowWhereTheyCount)
{
    StartMatch(1);
    for (const KindCase& kind : kKinds) {
        for (int stage = 1; stage <= 12; stage++) {
            for (uint32_t seed : kSeeds) {
                Trials trials(kind.kind, stage, seed);
                for (int trial = 0; trial < kTrialsPerMatch; trial++) {
                    const std::string where = std::string(kind.name) + ", stage " + std::to_string(stage) +
                                              ", seed " + std::to_string(seed) + ", trial " + std::to_string(trial);
                    trials.Run(where);
                    if (HasFatalFailure() || HasNonfatalFailure())
                        return;
                }
            }
        }
    }
}

// Two keyboard players: the winner's sweep ends in the next round, begun at
// the end of the tick that asked for it, with its difficulty chooser; the
// window opens up to 11 ticks ahead of that tick.
TEST(Rollback, AWindowAcrossARoundsStartPlaysTheSameAgain)
{
    StartMatch(1);
    // The loser's score is offered to no hall of fame: no dialog opens, as in a replay.
    const bool recordsWereOpen = recordsOpen;
    recordsOpen = false;
    for (uint32_t seed : kSeeds) {
        for (int before = 0; before < kLongestWindow; before++) {
            const std::string where = "two keyboard players, seed " + std::to_string(seed) + ", window opening " +
                                      std::to_string(before) + " ticks before the next round";
            Trials trials(Kind::kTwoPlayers, 4, seed + static_cast<uint32_t>(before));
            EXPECT_TRUE(trials.RunAcrossRoundStart(where, before)) << where << ": no round began by itself";
            if (HasFailure())
                break;
        }
    }
    recordsOpen = recordsWereOpen;
}

// What a board does and shows, tick by tick, without the ticks themselves:
// the cells, the pair, the queue, the garbage, the scores as counted and as
// shown, the random streams and the keys held.
uint64_t CourseDigest()
{
    uint64_t hash = 1469598103934665603ull;
    const auto add = [&hash](const void* value, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(value);
        for (size_t i = 0; i < size; i++)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    const MatchState& m = matchState;
    add(m.grid, sizeof m.grid);
    add(m.suction, sizeof m.suction);
    add(m.charred, sizeof m.charred);
    add(m.nextA, sizeof m.nextA);
    add(m.nextB, sizeof m.nextB);
    add(m.colorA, sizeof m.colorA);
    add(m.colorB, sizeof m.colorB);
    add(m.blobX, sizeof m.blobX);
    add(m.blobY, sizeof m.blobY);
    add(m.blobR, sizeof m.blobR);
    add(m.role, sizeof m.role);
    add(m.chain, sizeof m.chain);
    add(m.score, sizeof m.score);
    add(m.displayedScore, sizeof m.displayedScore);
    add(m.grays, sizeof m.grays);
    add(m.unallocatedGrays, sizeof m.unallocatedGrays);
    add(&m.internalRandomSeed, sizeof m.internalRandomSeed);
    add(m.randomSeed, sizeof m.randomSeed);
    add(m.heldTicks, sizeof m.heldTicks);
    add(m.difficulty, sizeof m.difficulty);
    return hash;
}

// A round begun between ticks, as the start menu, the continue dialog, a
// replay or a network match begins one, starts at the tick the clock then
// reads. From a match that has already played a while near tick 40,000, the
// same round begun with the clock far behind (a network match's first round
// is tick 1) and far ahead plays the same course: nothing the boards do
// depends on when the round began, only on the ticks since.
TEST(RoundStart, ARoundBegunBetweenTicksPlaysTheSameWhicheverTickItBeginsAt)
{
    struct Case {
        Kind kind;
        const char* name;
    };
    const Case cases[] = {
        {Kind::kComputers, "two computers"},
        {Kind::kVersusComputer, "keyboard against the computer"},
        {Kind::kTwoPlayers, "two keyboard players, through the difficulty chooser"},
    };
    const uint32_t kReadings[] = {1, 3000000};
    const int kTicks = 1500;
    StartMatch(1);
    for (const Case& c : cases) {
        SetGameTickCount(40000);
        Trials trials(c.kind, 6, 77);
        for (int tick = 0; tick < 600; tick++)
            trials.StepSinceRoundStart();
        static MatchState played;
        SaveMatch(&played);

        std::vector<uint64_t> courses[2];
        for (int r = 0; r < 2; r++) {
            RestoreMatch(played);
            SetGameTickCount(kReadings[r]);
            trials.BeginRoundAgain();
            for (int tick = 0; tick < kTicks && !RoundDecided(); tick++) {
                trials.StepSinceRoundStart();
                courses[r].push_back(CourseDigest());
            }
        }
        ASSERT_GT(courses[0].size(), 100u) << c.name;
        const size_t length = std::min(courses[0].size(), courses[1].size());
        size_t differs = 0;
        while (differs < length && courses[0][differs] == courses[1][differs])
            differs++;
        EXPECT_TRUE(courses[0] == courses[1]) << c.name << ": begun at tick " << kReadings[0] << " and at tick "
                                              << kReadings[1] << ", the round went otherwise from its tick "
                                              << differs + 1;
    }
}

// The tutorial, its autopilot steering the left board from its script: a
// window anywhere in it plays the same again, and the player's keys, fed to
// the board as in the game, steer nothing. Played to the script's last wait.
class TutorialRollback : public AutopilotTable {};

TEST_F(TutorialRollback, SavedTutorialsPlayTheSameTicksAgainAndTheKeysSteerNothing)
{
    for (uint32_t seed : kSeeds) {
        Trials trials(Kind::kTutorial, kTutorialStage, seed);
        for (int trial = 0; autoStep < kTutorialSteps - 2; trial++) {
            const std::string where = "tutorial, seed " + std::to_string(seed) + ", trial " + std::to_string(trial) +
                                      ", script step " + std::to_string(autoStep);
            trials.Run(where);
            if (HasFailure())
                return;
            ASSERT_LT(trial, 2000) << "the tutorial never reached its last wait";
        }
    }
}

} // namespace
