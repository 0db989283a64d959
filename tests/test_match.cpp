// Whole rounds between two computer boards: the board stays sound through
// every settle, nothing needs a screen, and the runner's report is complete
// and repeatable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <SDL.h>

#include "flow/netgame.h"
#include "flow/stepper.h"
#include "match.h"
#include "platform/SDLU.h"
#include "render/gworld.h"
#include "rules/chooser.h"
#include "rules/players.h"
#include "rules/sound_numbers.h"
#include "rules/stage.h"
#include "rules/victory.h"
#include "rules/view.h"
#include "runner.h"

namespace {

uint32_t settleTick;

void ExpectNoFault(int player, const char* what, int x, int y, int value)
{
    ADD_FAILURE() << "board " << player << ": " << what << " at " << x << "," << y << " (" << value << ") at tick "
                  << settleTick;
}

TEST(Match, ARoundPlaysToItsEndWithSoundBoardsAfterEverySettle)
{
    StartMatch(3);
    BeginMatchRound(12, 1);
    int settles = 0;
    bool over = false;
    signed char before[2] = {role[0], role[1]};
    for (int pass = 0; pass < 60 * 60 * 20 && !over; pass++) {
        over = StepMatchTick();
        for (int player = 0; player < 2; player++) {
            if (before[player] == kDropBlobs && role[player] != kDropBlobs) {
                settleTick = matchTicks;
                CheckSettledBoard(player, ExpectNoFault);
                settles++;
            }
            ASSERT_GE(blobR[player], 0);
            ASSERT_LE(blobR[player], 3);
            before[player] = role[player];
        }
    }
    ASSERT_TRUE(over);
    EXPECT_GT(settles, 20);

    const RoundResult result = MatchRoundResult();
    EXPECT_EQ(role[result.winner], kWinning);
    EXPECT_EQ(role[1 - result.winner], kLosing);
    EXPECT_GT(result.ticks, 0);
    EXPECT_LT(static_cast<uint32_t>(result.ticks), matchTicks);
    // The winner's sweep alone pays for every candy left on its board.
    EXPECT_GT(result.score[result.winner], 0);

    // All of it without a screen or a picture.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(frontSurface, nullptr);
    EXPECT_EQ(playerSurface[0], nullptr);
}

// A two-player round as the runner plays one over the network: the
// handicaps are chosen by the boards' own keys, the choice is shown and
// sounded only through the view, and nothing needs a screen or a picture.
TEST(Match, TwoPlayersChooseTheirHandicapsByKeysWithoutAScreen)
{
    StartMatch(5);
    NullView nothing;
    RecordingView recorder(&nothing);
    boardView = &recorder;
    const NetSettings settings = {{5, 6}, {50, 110}, 1, NetNetcode::kLockstep};
    SetUpNetworkMatch(settings);
    BeginNetworkRound(settings, 1, true);
    ASSERT_EQ(role[0], kChooseDifficulty);
    ASSERT_EQ(role[1], kChooseDifficulty);

    // The left board steps right twice, the right one left once; each press
    // held a tick and let go, so each is a move of its own.
    struct Press {
        int board;
        uint32_t tick;
        int action;
    };
    const Press presses[] = {{0, 10, kKeyRight}, {0, 30, kKeyRight}, {1, 20, kKeyLeft}};
    for (uint32_t tick = 1; tick <= kChooserTicks + 2; tick++) {
        TickInput input[2] = {kNoInput, kNoInput};
        for (const Press& press : presses) {
            if (press.tick == tick)
                input[press.board] |= ActionBit(press.action);
        }
        StepTick(input);
    }
    EXPECT_EQ(difficulty[0], 90);
    EXPECT_EQ(difficulty[1], 90);
    EXPECT_NE(role[0], kChooseDifficulty);
    EXPECT_NE(role[1], kChooseDifficulty);
    EXPECT_EQ(grid[0][0][kChooserRow], kEmpty) << "the end markers are gone with the chooser";

    const std::string& lines = recorder.Lines();
    for (const std::string& call : std::vector<std::string>{
             "ChooserOpened 0\n", "ChooserOpened 1\n", "ChooserPointed 0 1 2\n", "ChooserPointed 0 2 3\n",
          "ChooserPointed 1 4 3\n", "ChooserClosed 0\n", "ChooserClosed 1\n",
          "SoundOnSide 1 " + std::to_string(kSoundChoose) + " 1\n"})
        EXPECT_NE(lines.find(call), std::string::npos) << call;
    boardView = &nothing;

    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(frontSurface, nullptr);
    EXPECT_EQ(boardSurface[0], nullptr);
    EXPECT_EQ(playerSurface[0], nullptr);
}

RunnerOutput RunMatch(const std::string& arguments)
{
    return RunMatchRunner(arguments + " 2>/dev/null");
}

TEST(Match, TheRunnerReportsEveryRoundAndRepeatsItselfForASeed)
{
    const RunnerOutput first = RunMatch("--seed 2 --rounds 2 --stage 12");
    ASSERT_EQ(first.status, 0);
    const std::regex expected(
        "round 1 winner [01] ticks [0-9]+ score [0-9]+ [0-9]+ chains [0-9]+ [0-9]+ garbage [0-9]+ [0-9]+\n"
        "round 2 winner [01] ticks [0-9]+ score [0-9]+ [0-9]+ chains [0-9]+ [0-9]+ garbage [0-9]+ [0-9]+\n"
        "passes ([0-9]+) ticks ([0-9]+)\n");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(first.output, parts, expected)) << first.output;
    EXPECT_EQ(parts[1], parts[2]);

    const RunnerOutput again = RunMatch("--seed 2 --rounds 2 --stage 12");
    EXPECT_EQ(again.output, first.output);
    const RunnerOutput other = RunMatch("--seed 3 --rounds 2 --stage 12");
    EXPECT_NE(other.output, first.output);
}

TEST(Match, TheRunnerRefusesWhatItCannotPlay)
{
    for (const char* arguments :
         {"--stage 13", "--stage 0", "--rounds 0", "--seed", "--speed 3", "--seed x", "--seed ' 7'", "--rounds +2",
          // Verifying plays the file alone: a network side or a match's set-up has no place there.
          "--replay x.sqreplay --verify --host 7777", "--replay x.sqreplay --verify --join 127.0.0.1",
          "--replay x.sqreplay --verify --seed 3", "--script 1 --host ' 7777'"}) {
        const RunnerOutput run = RunMatch(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_TRUE(run.output.empty()) << arguments;
    }
}

std::vector<std::string> reported;

void Collect(int, const char* what, int x, int y, int value)
{
    reported.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(value));
}

// The check the match tests and the soak share: each kind of fault is found
// where it is, and a sound board with candies, garbage and scorch passes.
TEST(SettledBoard, ReportsEachFaultWhereItIs)
{
    struct Case {
        const char* name;
        int x, y, cell, scorch;
        const char* expected;
    };
    const Case cases[] = {
        {"a sound board", 2, 12, 3, 0xF6, ""},
        {"garbage at the bottom", 0, 12, kGray, 0, ""},
        {"a grenade left in the board", 4, 12, kGrenadeTop, 0, "cell value 4,12 8"},
        {"a candy over a hole", 1, 10, 5, 0, "floating candy 1,10 5"},
        {"scorch on garbage", 5, 12, kGray, 0xF6, "scorch mark off a candy 5,12 -10"},
    };
    for (const Case& c : cases) {
        std::memset(grid, 0, sizeof grid);
        std::memset(charred, 0, sizeof charred);
        grid[1][c.x][c.y] = static_cast<signed char>(c.cell);
        charred[1][c.x][c.y] = static_cast<signed char>(c.scorch);
        reported.clear();
        CheckSettledBoard(1, Collect);
        CheckSettledBoard(0, Collect);
        if (c.expected[0] == '\0') {
            EXPECT_TRUE(reported.empty()) << c.name << ": " << reported.front();
        } else {
            ASSERT_EQ(reported.size(), 1u) << c.name;
            EXPECT_EQ(reported[0], c.expected) << c.name;
        }
    }
}

}  // namespace
