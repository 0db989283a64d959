// Two rollback timelines joined by a fake wire that delays, drops and
// reorders packets, each side with boards of its own: both must confirm
// the very ticks one machine plays, show every tick once and in order, and
// a restore that forgets part of the match must be caught by the hashes.
#include <gtest/gtest.h>

#include <vector>

#include "control/rollback.h"
#include "fakewire.h"
#include "rules/match.h"

namespace {

// Presses held a few ticks at a time, as players do, so that a guess is
// sometimes right and sometimes wrong.
uint8_t Script(int board, int round, uint32_t tick)
{
    return static_cast<uint8_t>(((tick / 5) * 7 + round * 13 + board * 29) % 64);
}

// A round lasts at least this many ticks, then ends on the first tick the
// right board holds action 1: the end hangs on the joiner's input.
const int kRoundTicks = 200;

struct Played {
    int round;
    int tick;
    uint8_t held[2];
    bool operator==(const Played& o) const
    {
        return round == o.round && tick == o.tick && held[0] == o.held[0] && held[1] == o.held[1];
    }
    bool Before(const Played& o) const { return round < o.round || (round == o.round && tick < o.tick); }
};

// Boards small enough to follow, kept in the match value as the game's are:
// each board's running tally of its inputs in its score, the round in
// `level`, the round's tick and whether the last tick ended the round in
// `graysSent`.
class TallyBoards : public RollbackBoards {
public:
    void Step(const uint8_t held[2], bool shown, bool confirmed) override
    {
        MatchState& m = matchState;
        const Played played = {m.level, m.graysSent[0], {held[0], held[1]}};
        for (int board = 0; board < 2; board++)
            m.score[board] = m.score[board] * 31 + held[board] + 1;
        const bool turned = m.graysSent[0] + 1 >= kRoundTicks && (held[1] & 1);
        m.graysSent[0] = turned ? 0 : m.graysSent[0] + 1;
        m.level += turned ? 1 : 0;
        m.graysSent[1] = turned;
        if (shown)
            this->shown.push_back(played);
        if (confirmed)
            this->confirmed.push_back(played);
    }
    bool RoundTurned() override { return matchState.graysSent[1] != 0; }
    bool MayTurn() override { return matchState.graysSent[0] + 1 >= kRoundTicks; }
    uint64_t Digest() override
    {
        return (uint64_t(uint32_t(matchState.score[0])) << 32 | uint32_t(matchState.score[1])) ^
               uint64_t(matchState.graysSent[0]) * 0x9E3779B97F4A7C15ull;
    }
    void Restore(const MatchState& saved) override
    {
        const int kept = matchState.score[1];
        RestoreMatch(saved);
        // The fault planted: the right board's score is left as it stands.
        if (forgetsRightScore)
            matchState.score[1] = kept;
    }

    bool forgetsRightScore = false;
    std::vector<Played> shown, confirmed;
};

MatchState FirstRound()
{
    MatchState state = {};
    state.level = 1;
    return state;
}

// One game: its own match value, swapped in while it plays, its session
// and timeline, and a clock that wants a tick every 1/60 s.
struct Side {
    Side(bool host, Wire* out, uint32_t now, int delay)
        : session(host, out, host ? 1 : 2, now), board(host ? 0 : 1), timeline(&session, &boards)
    {
        session.SetNetcode(NetNetcode::kRollback, delay);
    }

    void Pass(uint32_t now)
    {
        RestoreMatch(state);
        session.Update(now);
        if (session.Round() > 0) {
            const int round = session.Round();
            timeline.Pass(&clock, now, [&](uint32_t tick) { return Script(board, round, tick); });
        }
        SaveMatch(&state);
    }

    LockstepSession session;
    int board;
    TallyBoards boards;
    RollbackTimeline timeline;
    LockstepClock clock;
    MatchState state = FirstRound();
};

struct Link {
    int delayMs, jitterMs;
    double loss;
};

void PrintTo(const Link& link, std::ostream* out)
{
    *out << 2 * link.delayMs << " ms round trip ± " << link.jitterMs << ", " << link.loss * 100 << "% lost";
}

class Match {
public:
    explicit Match(Link link, int hostDelay = 0, int joinerDelay = 0)
        : toJoiner(&now, link.delayMs, link.jitterMs, link.loss, 7),
          toHost(&now, link.delayMs, link.jitterMs, link.loss, 8), host(true, &toJoiner, now, hostDelay),
          joiner(false, &toHost, now, joinerDelay)
    {
        host.session.SetSettings({{11, 22}, {90, 70}, 0, NetNetcode::kLockstep});
    }

    void Step()
    {
        now++;
        toHost.Deliver(host.session);
        toJoiner.Deliver(joiner.session);
        host.Pass(now);
        joiner.Pass(now);
    }

    bool Connect()
    {
        return StepUntilConnected(host.session, joiner.session, [this] { Step(); });
    }

    // Plays `rounds` rounds, each side beginning the next once a confirmed
    // tick ended its last; false if either session ended.
    bool Play(int rounds)
    {
        const uint32_t deadline = now + 600000;
        auto moveOn = [&](Side& side) {
            const int round = side.session.Round();
            if (round < rounds && (round == 0 || side.timeline.RoundOver()) && side.session.BeginRound(round + 1)) {
                side.timeline.BeginRound(&side.clock, now);
            }
        };
        for (;;) {
            moveOn(host);
            moveOn(joiner);
            if (host.session.Round() == rounds && joiner.session.Round() == rounds && host.timeline.RoundOver() &&
                joiner.timeline.RoundOver())
                return true;
            Step();
            if (now > deadline || host.session.Ended() != NetEnd::kNone || joiner.session.Ended() != NetEnd::kNone)
                return false;
        }
    }

    uint32_t now = 1000;
    Wire toJoiner, toHost;
    Side host, joiner;
};

// The match on one machine: both boards' presses known at every tick, the
// first `delay` ticks of each board's round empty.
std::vector<Played> OneMachine(int rounds, const int delay[2])
{
    TallyBoards boards;
    RestoreMatch(FirstRound());
    for (int round = 1; round <= rounds; round++) {
        for (uint32_t tick = 0; matchState.level == round; tick++) {
            uint8_t held[2];
            for (int board = 0; board < 2; board++)
                held[board] = tick < static_cast<uint32_t>(delay[board]) ? 0 : Script(board, round, tick);
            boards.Step(held, false, true);
        }
    }
    return boards.confirmed;
}

// No tick is shown twice or after a later one: every sound is heard once,
// when its tick is first played, and never late.
void ExpectShownOnceInOrder(const Side& side)
{
    for (size_t i = 1; i < side.boards.shown.size(); i++)
        ASSERT_TRUE(side.boards.shown[i - 1].Before(side.boards.shown[i])) << "shown again or late at " << i;
    size_t at = 0;
    for (const Played& p : side.boards.confirmed) {
        while (at < side.boards.shown.size() && side.boards.shown[at].Before(p))
            at++;
        // Shown with the guess of the time, confirmed with the real input.
        ASSERT_TRUE(at < side.boards.shown.size() && !p.Before(side.boards.shown[at]))
            << "round " << p.round << " tick " << p.tick << " was never shown as confirmed";
    }
}

class RollbackOverLinks : public ::testing::TestWithParam<Link> {};

TEST_P(RollbackOverLinks, BothSidesConfirmWhatOneMachinePlaysWithoutEverWaiting)
{
    Match match(GetParam());
    ASSERT_TRUE(match.Connect());
    ASSERT_TRUE(match.host.session.Rollback() && match.joiner.session.Rollback());
    ASSERT_TRUE(match.Play(3)) << NetEndMessage(match.host.session.Ended()) << " / "
                               << NetEndMessage(match.joiner.session.Ended());
    const int noDelay[2] = {0, 0};
    EXPECT_EQ(match.host.boards.confirmed, OneMachine(3, noDelay));
    EXPECT_EQ(match.joiner.boards.confirmed, match.host.boards.confirmed);
    ExpectShownOnceInOrder(match.host);
    ExpectShownOnceInOrder(match.joiner);
    // The window is wide enough for this round trip: play never stood still
    // for the peer's keys (a round's end waiting to be confirmed is no stall).
    EXPECT_EQ(match.host.clock.Stalls(), 0);
    EXPECT_EQ(match.joiner.clock.Stalls(), 0);
    EXPECT_LE(match.host.timeline.WorstDepth(), RollbackTimeline::kWindow);
    if (GetParam().delayMs > 0) {
        EXPECT_GT(match.host.timeline.Corrections() + match.joiner.timeline.Corrections(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, RollbackOverLinks,
                         ::testing::Values(Link{0, 0, 0.0},     // the same machine
                                           Link{25, 10, 0.02},  // 50 ms
                                           Link{50, 15, 0.02},  // 100 ms
                                           Link{75, 20, 0.02}   // 150 ms, packets overtaking
                                           ));

TEST(Rollback, EachSideChoosesTheWaitOfItsOwnKeys)
{
    Match match({40, 10, 0.02}, 0, 3);
    ASSERT_TRUE(match.Connect());
    ASSERT_TRUE(match.Play(2));
    const int delay[2] = {0, 3};
    EXPECT_EQ(match.host.boards.confirmed, OneMachine(2, delay));
    EXPECT_EQ(match.joiner.boards.confirmed, match.host.boards.confirmed);
}

TEST(Rollback, ARestoreThatForgetsPartOfTheMatchIsCaughtByTheHashes)
{
    Match match({50, 15, 0.02});
    match.joiner.boards.forgetsRightScore = true;
    ASSERT_TRUE(match.Connect());
    EXPECT_FALSE(match.Play(3));
    // The side that saw it first says so; the word takes its time to arrive.
    for (int ms = 0; ms < 1000; ms++)
        match.Step();
    EXPECT_EQ(match.host.session.Ended(), NetEnd::kDesync);
    EXPECT_EQ(match.joiner.session.Ended(), NetEnd::kDesync);
}

TEST(Rollback, PastTheWindowPlayWaitsForThePeer)
{
    Match match({20, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    match.host.session.BeginRound(1);
    match.host.timeline.BeginRound(&match.host.clock, match.now);
    match.toHost.cut = true; // the joiner's inputs never arrive
    for (int ms = 0; ms < 1000; ms++)
        match.Step();
    EXPECT_EQ(match.host.session.NextTick(), 0u);
    EXPECT_EQ(match.host.timeline.Head(), RollbackTimeline::kWindow);
    EXPECT_TRUE(match.host.clock.IsWaiting());
}

struct Choice {
    const char* name;
    NetNetcode host, joiner; // a joiner that wants lockstep says nothing, as one of the version before
    NetNetcode played;
};

class RollbackChosen : public ::testing::TestWithParam<Choice> {};

TEST_P(RollbackChosen, OnlyWhenBothSidesWantIt)
{
    const Choice& c = GetParam();
    Match match({5, 0, 0.0});
    match.host.session.SetNetcode(c.host, 0);
    match.joiner.session.SetNetcode(c.joiner, 0);
    ASSERT_TRUE(match.Connect());
    EXPECT_EQ(match.host.session.Settings().netcode, c.played);
    EXPECT_EQ(match.joiner.session.Settings().netcode, c.played);
    ASSERT_TRUE(match.host.session.BeginRound(1));
    for (int ms = 0; ms < 50 && !match.joiner.session.BeginRound(1); ms++)
        match.Step();
    // Lockstep keeps its waiting delay, the host's on both sides; rollback
    // plays the keys at once.
    EXPECT_EQ(match.joiner.session.Delay(), match.host.session.Delay());
    if (c.played == NetNetcode::kRollback)
        EXPECT_EQ(match.host.session.Delay(), 0);
    else
        EXPECT_GE(match.host.session.Delay(), kNetMinDelay);
}

INSTANTIATE_TEST_SUITE_P(
    Netcodes, RollbackChosen,
    ::testing::Values(Choice{"both", NetNetcode::kRollback, NetNetcode::kRollback, NetNetcode::kRollback},
                      Choice{"host_lockstep", NetNetcode::kLockstep, NetNetcode::kRollback, NetNetcode::kLockstep},
                      Choice{"joiner_lockstep_or_old", NetNetcode::kRollback, NetNetcode::kLockstep,
                             NetNetcode::kLockstep}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

} // namespace
