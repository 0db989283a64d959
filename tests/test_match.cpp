// Whole rounds between two computer boards: the board stays sound through
// every settle, and the runner's report is complete and repeatable.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>

#include "match.h"
#include "rules/players.h"
#include "rules/victory.h"

namespace {

// A board just settled: nothing floats, only candies and garbage are stored,
// and only candies carry scorch marks.
void ExpectSoundBoard(int player, uint32_t tick)
{
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++) {
            const int cell = grid[player][x][y];
            EXPECT_TRUE((cell >= kEmpty && cell <= kLastColor) || cell == kGray)
                << "board " << player << " cell " << x << "," << y << " holds " << cell << " at tick " << tick;
            if (y < kGridDown - 1 && cell != kEmpty) {
                EXPECT_NE(grid[player][x][y + 1], kEmpty)
                    << "board " << player << " cell " << x << "," << y << " floats at tick " << tick;
            }
            if (charred[player][x][y] != 0) {
                EXPECT_TRUE(cell >= kFirstColor && cell <= kLastColor)
                    << "board " << player << " scorch on " << cell << " at tick " << tick;
            }
        }
    }
}

TEST(Match, ARoundPlaysToItsEndWithSoundBoardsAfterEverySettle)
{
    StartMatch(3);
    BeginMatchRound(12, 1);
    int settles = 0;
    bool over = false;
    signed char before[2] = {role[0], role[1]};
    for (int pass = 0; pass < 60 * 60 * 20 && !over; pass++) {
        over = MatchPass();
        for (int player = 0; player < 2; player++) {
            if (before[player] == kDropBlobs && role[player] != kDropBlobs) {
                ExpectSoundBoard(player, matchTicks);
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
}

struct RunnerOutput {
    int status;
    std::string output;
};

RunnerOutput RunMatch(const std::string& arguments)
{
    RunnerOutput run{-1, ""};
    FILE* pipe = popen(("./sugarquake-match " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
    for (const char* arguments : {"--stage 13", "--stage 0", "--rounds 0", "--seed", "--speed 3", "--seed x"}) {
        const RunnerOutput run = RunMatch(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_TRUE(run.output.empty()) << arguments;
    }
}

}  // namespace
