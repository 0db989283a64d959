// The match's statistics as the rules count them: a short match worked out
// by hand, garbage that only pays off what was waiting, and a match that
// outgrows the picture's stretches.
#include "rulesfixture.h"
#include "rules/matchstats.h"

namespace {

class MatchStatsTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        players = 2;
        ResetMatchStats();
    }

    // Runs until the board holds a new pair, within a limit.
    static bool RunUntilFalling(int player, int limit = 2000)
    {
        for (int tick = 0; tick < limit; tick++) {
            Run(1);
            if (role[player] == kFalling)
                return true;
        }
        return false;
    }
};

// Four reds under a green beside three greens: the reds go, the green drops
// beside its own and a second link clears them. Link 1: 40 points, nothing
// sent (40 / 90); link 2: 40 times 8 = 320 points, 320 / 90 = 3 garbage.
TEST_F(MatchStatsTest, AShortMatchWorkedOutByHand)
{
    for (int y = 9; y <= 12; y++)
        grid[0][0][y] = 1;
    grid[0][0][8] = 2;
    for (int y = 10; y <= 12; y++)
        grid[0][1][y] = 2;
    role[0] = kZapBlobs;
    ASSERT_TRUE(RunUntilFalling(0));
    const uint32_t chainEnded = GameTickCount();
    role[0] = kIdle;

    // The right board overflows exactly 600 ticks into the round.
    SetTick(static_cast<uint32_t>(startTime) + 599);
    grid[1][2][1] = 3;
    role[1] = kRetrieveBlobs;
    Run(1);
    ASSERT_EQ(role[1], kLosing);

    const MatchStats& stats = matchStats;
    EXPECT_EQ(stats.ticksPlayed, 600u);
    EXPECT_EQ(stats.board[0].score, 360);
    EXPECT_EQ(stats.board[1].score, 0);
    EXPECT_EQ(stats.board[0].biggestChain, 2);
    EXPECT_EQ(stats.board[1].biggestChain, 0);
    EXPECT_EQ(stats.board[0].garbageSent, 3);
    EXPECT_EQ(stats.board[1].garbageReceived, 3);
    EXPECT_EQ(stats.board[0].garbageReceived, 0);
    EXPECT_EQ(stats.board[0].pieces, 1);
    EXPECT_EQ(stats.board[1].pieces, 0);
    EXPECT_EQ(PiecesPerMinute(stats, 0), 6);
    EXPECT_EQ(stats.board[0].roundsWon, 1);
    EXPECT_EQ(stats.board[1].roundsWon, 0);
    ASSERT_LT(chainEnded - startTime, kFirstStretchTicks);
    EXPECT_EQ(stats.chainIn[0][0], 2);
    EXPECT_EQ(StretchesUsed(stats), 2);

    // Once decided, the round counts no more: a replay stops at the decision.
    const MatchStats decided = matchStats;
    CalculateGrays(1, 5);
    CountChain(0, 4, GameTickCount());
    CountPiece(0);
    EXPECT_EQ(std::memcmp(&decided, &matchStats, sizeof decided), 0);
}

TEST_F(MatchStatsTest, GarbageThatOnlyPaysOffWhatWaitedIsNotSent)
{
    struct Case {
        int waiting;
        int made;
        int sent;
    };
    const Case cases[] = {{0, 5, 5}, {7, 5, 0}, {2, 5, 3}, {5, 5, 0}};
    for (const Case& c : cases) {
        ResetMatchStats();
        unallocatedGrays[0] = lockGrays[0] = c.waiting;
        unallocatedGrays[1] = 0;
        CalculateGrays(1, c.made);
        EXPECT_EQ(matchStats.board[0].garbageSent, c.sent) << c.waiting << " waiting, " << c.made << " made";
        EXPECT_EQ(matchStats.board[1].garbageReceived, c.sent) << c.waiting << " waiting, " << c.made << " made";
    }
}

TEST_F(MatchStatsTest, ALongMatchFoldsItsStretchesAndKeepsEachLongestChain)
{
    const uint32_t start = static_cast<uint32_t>(startTime);
    CountChain(0, 3, start + 10);
    CountChain(0, 5, start + kFirstStretchTicks + 10);
    CountChain(1, 2, start + kFirstStretchTicks + 10);
    // Past the last stretch: every two become one of twice the time.
    CountChain(1, 1, start + kChainStretches * kFirstStretchTicks + 10);

    EXPECT_EQ(matchStats.stretchTicks, 2 * kFirstStretchTicks);
    EXPECT_EQ(matchStats.chainIn[0][0], 5);
    EXPECT_EQ(matchStats.chainIn[1][0], 2);
    EXPECT_EQ(matchStats.chainIn[1][kChainStretches / 2], 1);
    EXPECT_EQ(matchStats.chainIn[0][1], 0);
    EXPECT_EQ(matchStats.board[0].biggestChain, 5);
}

} // namespace
