// Two lockstep sessions joined by a fake wire that can delay, drop and
// reorder packets: both sides must play every tick with the same inputs,
// wait rather than guess, and end the match cleanly on every fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "control/lockstep.h"
#include "fakewire.h"

namespace {

// What a board's player presses at a tick of a round; any function of the
// three does, as long as both sides of the test know it.
uint8_t Script(int board, int round, uint32_t tick)
{
    return static_cast<uint8_t>((tick * 7 + round * 13 + board * 29) % 64);
}

struct Played {
    int round;
    uint32_t tick;
    uint8_t held[2];
    bool operator==(const Played& o) const
    {
        return round == o.round && tick == o.tick && held[0] == o.held[0] && held[1] == o.held[1];
    }
};

// One game: wants a tick every 1/60 s, plays it when it can, and hashes
// what it has played every hash interval.
struct Side {
    Side(bool host, Wire* out, uint32_t now) : session(host, out, host ? 1 : 2, now), board(host ? 0 : 1) {}
    LockstepSession session;
    int board;
    std::vector<Played> played;
    uint64_t runningHash = 1469598103934665603ull;
    LockstepClock clock;
    bool corrupt = false; // plays a different board than it should
    bool playing = true;  // false: the test plays the ticks by hand

    void Pass(uint32_t now, uint32_t ticksPerRound)
    {
        session.Update(now);
        while (playing && session.Round() > 0 && session.NextTick() < ticksPerRound &&
               session.NextTick() < clock.Due(now)) {
            if (session.NeedsLocalInput())
                session.SubmitLocal(Script(board, session.Round(), session.LocalTick()));
            if (!session.TickReady()) {
                clock.Waiting(now, session.NextTick());
                return;
            }
            clock.Moving(now);
            Played p = {session.Round(), session.NextTick(), {}};
            session.TakeTick(p.held);
            played.push_back(p);
            runningHash = (runningHash ^ (p.held[0] + 64u * p.held[1] + (corrupt ? 1u : 0u))) * 1099511628211ull;
            if (session.NextTick() % kNetHashInterval == 0)
                session.RecordHash(session.NextTick(), runningHash);
        }
    }
};

struct Link {
    int delayMs, jitterMs;
    double loss;
};

// Host and joiner, a wire each way, and a clock in milliseconds.
class Match {
public:
    explicit Match(Link link, unsigned seed = 1)
        : toJoiner(&now, link.delayMs, link.jitterMs, link.loss, seed),
          toHost(&now, link.delayMs, link.jitterMs, link.loss, seed + 1), host(true, &toJoiner, now),
          joiner(false, &toHost, now)
    {
        host.session.SetSettings({{11, 22}, {90, 70}, 2, NetNetcode::kLockstep});
    }

    void Step()
    {
        now++;
        toHost.Deliver(host.session);
        toJoiner.Deliver(joiner.session);
        host.Pass(now, ticksPerRound);
        joiner.Pass(now, ticksPerRound);
    }

    bool Connect()
    {
        return StepUntilConnected(host.session, joiner.session, [this] { Step(); });
    }

    // Plays rounds of ticksPerRound ticks each, each side moving on to the
    // next round as soon as it has played one; false if either side ended.
    bool Play(int rounds)
    {
        const uint32_t deadline = now + 600000;
        int hostRound = 0, joinerRound = 0;
        auto moveOn = [&](Side& side, int& round) {
            if (round < rounds && (round == 0 || side.session.NextTick() >= ticksPerRound) &&
                side.session.BeginRound(round + 1)) {
                round++;
                side.clock.Start(now);
                if (&side == &host)
                    delays.push_back(side.session.Delay());
            }
        };
        for (;;) {
            moveOn(host, hostRound);
            moveOn(joiner, joinerRound);
            if (hostRound == rounds && joinerRound == rounds && host.session.NextTick() >= ticksPerRound &&
                joiner.session.NextTick() >= ticksPerRound)
                return true;
            Step();
            if (now > deadline || host.session.Ended() != NetEnd::kNone || joiner.session.Ended() != NetEnd::kNone)
                return false;
        }
    }

    uint32_t now = 1000;
    uint32_t ticksPerRound = 600;
    std::vector<int> delays; // the host's choice for each round
    Wire toJoiner, toHost;
    Side host, joiner;
};

std::vector<Played> Expected(int rounds, uint32_t ticksPerRound, const std::vector<int>& delay)
{
    std::vector<Played> expected;
    for (int round = 1; round <= rounds; round++) {
        for (uint32_t tick = 0; tick < ticksPerRound; tick++) {
            const bool early = tick < static_cast<uint32_t>(delay[round - 1]);
            expected.push_back({round, tick, {early ? uint8_t(0) : Script(0, round, tick), early ? uint8_t(0) : Script(1, round, tick)}});
        }
    }
    return expected;
}

void PrintTo(const Link& link, std::ostream* out)
{
    *out << link.delayMs << " ms ± " << link.jitterMs << ", " << link.loss * 100 << "% lost";
}

class LockstepOverLinks : public ::testing::TestWithParam<Link> {};

TEST_P(LockstepOverLinks, BothSidesPlayEveryTickWithTheInputsMeantForIt)
{
    Match match(GetParam());
    ASSERT_TRUE(match.Connect());
    ASSERT_TRUE(match.Play(2)) << NetEndMessage(match.host.session.Ended()) << " / "
                               << NetEndMessage(match.joiner.session.Ended());
    // Each side sent its presses `delay` ticks early; they must land on
    // exactly the tick the script meant, on both machines.
    EXPECT_EQ(match.joiner.session.Delay(), match.host.session.Delay());
    EXPECT_EQ(match.host.played, match.joiner.played);
    EXPECT_EQ(match.host.played, Expected(2, match.ticksPerRound, match.delays));
    EXPECT_EQ(match.host.session.Ended(), NetEnd::kNone);
    EXPECT_EQ(match.host.session.Dropped(), 0u);
    EXPECT_EQ(match.joiner.session.Dropped(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Networks, LockstepOverLinks,
                         ::testing::Values(Link{0, 0, 0.0},    // the same machine
                                           Link{25, 0, 0.0},   // a steady line
                                           Link{50, 20, 0.1},  // lossy, jittery: packets overtake
                                           Link{100, 20, 0.02}, // far away
                                           Link{40, 30, 0.3}    // barely a network
                                           ));

TEST(Lockstep, AfterABurstOfLossBothSidesSendTheirLatestInputsAgain)
{
    // Both sides stand waiting for inputs that were all lost; new inputs
    // come only once the other side moves, so only sending again unsticks them.
    Match match({10, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    match.toJoiner.burstFrom = match.toHost.burstFrom = match.now + 500;
    match.toJoiner.burstUntil = match.toHost.burstUntil = match.now + 1500;
    ASSERT_TRUE(match.Play(1));
    EXPECT_EQ(match.host.played, match.joiner.played);
    EXPECT_GE(match.host.clock.LongestMs(), 900u);
}

TEST(Lockstep, TheEndOfARoundIsSentAgainUntilThePeerHasMovedOn)
{
    // Every packet with the host's last inputs of round 1 is lost while the
    // host still plays it; the joiner gets just enough to let the host finish.
    Match match({10, 0, 0.0});
    match.ticksPerRound = 120;
    match.toJoiner.lose = [&match](const uint8_t* data, size_t size) {
        NetPacket p;
        if (!DecodeNetPacket(data, size, &p) || p.type != NetPacketType::kInput || p.input.round != 1)
            return false;
        const uint32_t last = p.input.firstTick + p.input.count - 1;
        const uint32_t needed = match.ticksPerRound - 1 - match.host.session.Delay();
        return match.host.session.Round() == 1 && last >= needed;
    };
    ASSERT_TRUE(match.Connect());
    ASSERT_TRUE(match.Play(2));
    EXPECT_EQ(match.host.played, match.joiner.played);
}

TEST(Lockstep, TheDelayFollowsTheRoundTripWithinItsBounds)
{
    struct Case {
        int roundTripMs, delay;
    } cases[] = {{-1, kNetMaxDelay}, {0, 2}, {10, 2}, {50, 3}, {100, 5}, {200, 8}, {5000, kNetMaxDelay}};
    for (const Case& c : cases)
        EXPECT_EQ(NetDelayForRoundTrip(c.roundTripMs), c.delay) << c.roundTripMs << " ms";
}

TEST(Lockstep, TheHostChoosesTheDelayFromTheMeasuredRoundTripAndTheJoinerTakesIt)
{
    Match match({60, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    for (int ms = 0; ms < 1000; ms++)
        match.Step();
    EXPECT_NEAR(match.host.session.RoundTripMs(), 120, 2);
    ASSERT_TRUE(match.Play(1));
    EXPECT_EQ(match.host.session.Delay(), NetDelayForRoundTrip(match.host.session.RoundTripMs()));
    EXPECT_EQ(match.joiner.session.Delay(), match.host.session.Delay());
}

TEST(Lockstep, WaitsForTheMissingInputInsteadOfGuessing)
{
    Match match({0, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    match.host.session.BeginRound(1);
    for (int ms = 0; ms < 10; ms++)
        match.Step();
    ASSERT_TRUE(match.joiner.session.BeginRound(1));
    // The joiner never plays: its inputs never come.
    const int delay = match.host.session.Delay();
    match.host.clock.Start(match.now);
    for (int ms = 0; ms < 1000; ms++) {
        match.now++;
        match.toHost.Deliver(match.host.session);
        match.host.Pass(match.now, match.ticksPerRound);
    }
    // Only the ticks nobody could have pressed anything for are played.
    EXPECT_EQ(match.host.session.NextTick(), static_cast<uint32_t>(delay));
    EXPECT_FALSE(match.host.session.TickReady());
    EXPECT_EQ(match.host.session.Ended(), NetEnd::kNone) << "a second of silence is not yet five";
}

TEST(Lockstep, DifferingBoardsStopTheMatchOnBothSides)
{
    Match match({20, 5, 0.0});
    ASSERT_TRUE(match.Connect());
    match.joiner.corrupt = true;
    EXPECT_FALSE(match.Play(1));
    for (int ms = 0; ms < 200; ms++)
        match.Step();
    EXPECT_EQ(match.host.session.Ended(), NetEnd::kDesync);
    EXPECT_EQ(match.joiner.session.Ended(), NetEnd::kDesync);
    // Found at the first comparison, not later.
    EXPECT_LE(match.host.session.NextTick(), static_cast<uint32_t>(kNetHashInterval + kNetMaxDelay + 1));
}

TEST(Lockstep, APeerThatFallsSilentIsGivenUpAfterFiveSeconds)
{
    // Silent in the middle of a round, where both sides' inputs flowed.
    Match match({10, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    match.host.session.BeginRound(1);
    match.host.clock.Start(match.now);
    while (!match.joiner.session.BeginRound(1))
        match.Step();
    match.joiner.clock.Start(match.now);
    for (int ms = 0; ms < 500; ms++)
        match.Step();
    match.toHost.cut = true;
    const uint32_t cutAt = match.now;
    while (match.host.session.Ended() == NetEnd::kNone && match.now - cutAt < 10000)
        match.Step();
    EXPECT_EQ(match.host.session.Ended(), NetEnd::kPeerSilent);
    EXPECT_GE(match.now - cutAt, kNetSilenceMs);
    EXPECT_LE(match.now - cutAt, kNetSilenceMs + 300);
}

// What a stranger sends, `ms` after it was let in; the fake host answers
// the joiner's greeting (nonce 5) in one case.
struct Stranger {
    const char* name;
    bool testsHost; // which side of the session faces the stranger
    void (*speak)(uint32_t ms, std::vector<NetPacket>* say, std::vector<uint8_t>* junk, bool* gone);
    bool connected; // the session lets the stranger in
    NetEnd end;
    uint32_t endsAfterMs; // since the stranger last said something that moved the session on
};

NetPacket Ping(uint32_t ms)
{
    NetPacket p;
    p.type = NetPacketType::kPing;
    p.clock = ms;
    return p;
}

NetPacket Bye(NetByeReason reason)
{
    NetPacket p;
    p.type = NetPacketType::kBye;
    p.bye = reason;
    return p;
}

const Stranger kStrangers[] = {
    {"ping only", true,
     [](uint32_t ms, std::vector<NetPacket>* say, std::vector<uint8_t>*, bool*) {
         if (ms % 250 == 0)
             say->push_back(Ping(ms));
     },
     false, NetEnd::kPeerSilent, kNetSilenceMs},
    {"bye only, of a match over or of boards that disagree", true,
     [](uint32_t ms, std::vector<NetPacket>* say, std::vector<uint8_t>*, bool*) {
         if (ms % 250 == 0)
             say->push_back(Bye(ms % 500 == 0 ? NetByeReason::kMatchOver : NetByeReason::kDesync));
     },
     false, NetEnd::kPeerSilent, kNetSilenceMs},
    {"hello then pings", true,
     [](uint32_t ms, std::vector<NetPacket>* say, std::vector<uint8_t>*, bool*) {
         say->push_back(ms == 0 ? NetHelloPacket(7) : Ping(ms));
     },
     true, NetEnd::kPeerSilent, kNetSilenceMs},
    {"a host that lets the joiner in, then only pings", false,
     [](uint32_t ms, std::vector<NetPacket>* say, std::vector<uint8_t>*, bool*) {
         NetPacket p;
         if (ms == 0) {
             p.type = NetPacketType::kAccept;
             p.acceptNonce = 5;
             say->push_back(p);
             p.type = NetPacketType::kSettings;
             p.settings = {{1, 2}, {90, 90}, 0, NetNetcode::kLockstep};
             say->push_back(p);
         } else if (ms % 250 == 0) {
             say->push_back(Ping(ms));
         }
     },
     true, NetEnd::kPeerSilent, kNetSilenceMs},
    {"says goodbye before hello", true,
     [](uint32_t ms, std::vector<NetPacket>* say, std::vector<uint8_t>*, bool*) {
         if (ms == 100)
             say->push_back(Bye(NetByeReason::kLeft));
     },
     false, NetEnd::kPeerLeft, 100},
    {"leaves before hello", true,
     [](uint32_t ms, std::vector<NetPacket>*, std::vector<uint8_t>*, bool* gone) { *gone = ms == 100; }, false,
     NetEnd::kPeerLeft, 100},
    {"silent", true, [](uint32_t, std::vector<NetPacket>*, std::vector<uint8_t>*, bool*) {}, false,
     NetEnd::kPeerSilent, kNetSilenceMs},
    {"junk", true,
     [](uint32_t ms, std::vector<NetPacket>*, std::vector<uint8_t>* junk, bool*) {
         if (ms % 50 == 0)
             *junk = {static_cast<uint8_t>(ms), 0xFF, static_cast<uint8_t>(ms >> 8), 9, 9};
     },
     false, NetEnd::kPeerSilent, kNetSilenceMs},
};

TEST(Lockstep, AStrangerHoldsNoSessionLongerThanTheSilenceAllows)
{
    for (const Stranger& stranger : kStrangers) {
        SCOPED_TRACE(stranger.name);
        uint32_t now = 0;
        Wire out(&now, 0, 0, 0, 1);
        LockstepSession session(stranger.testsHost, &out, 5, now);
        session.SetSettings({{11, 22}, {90, 70}, 0, NetNetcode::kLockstep});
        uint8_t bytes[kNetMaxPacketBytes];
        for (; now <= 2 * kNetSilenceMs && session.Ended() == NetEnd::kNone; now++) {
            session.Update(now);
            std::vector<NetPacket> say;
            std::vector<uint8_t> junk;
            bool gone = false;
            stranger.speak(now, &say, &junk, &gone);
            for (const NetPacket& p : say)
                session.Receive(bytes, EncodeNetPacket(p, bytes), now);
            if (!junk.empty())
                session.Receive(junk.data(), junk.size(), now);
            if (gone)
                session.PeerGone();
            // A host lets a round begin as soon as it can; the stranger
            // never plays it.
            if (stranger.testsHost && session.Connected() && session.Round() == 0)
                session.BeginRound(1);
        }
        EXPECT_EQ(session.Connected(), stranger.connected);
        EXPECT_EQ(session.Ended(), stranger.end) << NetEndMessage(session.Ended());
        EXPECT_GE(now, stranger.endsAfterMs);
        EXPECT_LE(now, stranger.endsAfterMs + 20);
    }
}

TEST(Lockstep, LeavingAndLosingThePeerEndTheMatch)
{
    Match match({10, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    match.joiner.session.Leave(NetByeReason::kLeft);
    for (int ms = 0; ms < 50; ms++)
        match.Step();
    EXPECT_EQ(match.joiner.session.Ended(), NetEnd::kLeft);
    EXPECT_EQ(match.host.session.Ended(), NetEnd::kPeerLeft);

    Match crash({10, 0, 0.0});
    ASSERT_TRUE(crash.Connect());
    crash.joiner.session.PeerGone();
    EXPECT_EQ(crash.joiner.session.Ended(), NetEnd::kPeerLeft);
}

TEST(Lockstep, TheSideThatFinishesFirstStillHandsOverItsLastInputs)
{
    // Every packet with the host's last inputs is lost until the host has
    // played the last tick and said goodbye; the joiner still needs them.
    Match match({10, 0, 0.0});
    match.toJoiner.lose = [&match](const uint8_t* data, size_t size) {
        NetPacket p;
        if (!DecodeNetPacket(data, size, &p) || p.type != NetPacketType::kInput)
            return false;
        const uint32_t last = p.input.firstTick + p.input.count - 1;
        const uint32_t needed = match.ticksPerRound - 1 - match.host.session.Delay();
        return match.host.session.Ended() == NetEnd::kNone && last >= needed;
    };
    ASSERT_TRUE(match.Connect());
    match.host.session.BeginRound(1);
    match.host.clock.Start(match.now);
    while (!match.joiner.session.BeginRound(1))
        match.Step();
    match.joiner.clock.Start(match.now);
    const uint32_t deadline = match.now + 60000;
    while (match.host.session.NextTick() < match.ticksPerRound || match.joiner.session.NextTick() < match.ticksPerRound) {
        match.Step();
        ASSERT_LT(match.now, deadline);
        for (Side* side : {&match.host, &match.joiner}) {
            if (side->session.NextTick() == match.ticksPerRound)
                side->session.Leave(NetByeReason::kMatchOver);
            ASSERT_TRUE(side->session.Ended() == NetEnd::kNone || side->session.Ended() == NetEnd::kMatchOver);
        }
    }
    EXPECT_EQ(match.host.played, match.joiner.played);
}

// After a match won, both sides stand on their results as long as their
// players like; a rematch begins once each side has heard the other want
// it, and a word about another match than this one changes nothing.
TEST(Lockstep, ARematchWaitsUntilBothSidesWantIt)
{
    Match match({30, 10, 0.1});
    ASSERT_TRUE(match.Connect());
    ASSERT_TRUE(match.Play(1));
    const auto stepFor = [&match](uint32_t ms) {
        for (uint32_t end = match.now + ms; match.now < end;)
            match.Step();
    };
    // Longer on the results than the silence allows.
    stepFor(kNetSilenceMs + 3000);
    for (Side* side : {&match.host, &match.joiner}) {
        EXPECT_EQ(side->session.Ended(), NetEnd::kNone) << NetEndMessage(side->session.Ended());
        EXPECT_FALSE(side->session.PeerWantsRematch());
    }

    match.joiner.session.WantRematch();
    stepFor(200);
    EXPECT_TRUE(match.host.session.PeerWantsRematch());
    EXPECT_FALSE(match.joiner.session.PeerWantsRematch());
    EXPECT_FALSE(match.host.session.RematchAgreed());
    EXPECT_FALSE(match.joiner.session.RematchAgreed()) << "the joiner began before the host wanted it";

    uint8_t bytes[kNetMaxPacketBytes];
    NetPacket other;
    other.type = NetPacketType::kRematch;
    other.rematchRound = 2;
    const uint32_t dropped = match.joiner.session.Dropped();
    match.joiner.session.Receive(bytes, EncodeNetPacket(other, bytes), match.now);
    EXPECT_FALSE(match.joiner.session.PeerWantsRematch()) << "a rematch of a match not played counted";
    EXPECT_EQ(match.joiner.session.Dropped(), dropped + 1);

    match.host.session.WantRematch();
    stepFor(200);
    EXPECT_TRUE(match.host.session.RematchAgreed());
    EXPECT_TRUE(match.joiner.session.RematchAgreed());

    // The rematch's first round leaves both wishes behind.
    ASSERT_TRUE(match.host.session.BeginRound(2));
    while (!match.joiner.session.BeginRound(2) && match.joiner.session.Ended() == NetEnd::kNone)
        match.Step();
    for (Side* side : {&match.host, &match.joiner}) {
        EXPECT_FALSE(side->session.PeerWantsRematch());
        EXPECT_FALSE(side->session.RematchAgreed());
    }
}

// Wanting a rematch of a match that ended otherwise says nothing.
TEST(Lockstep, NoRematchIsWantedOnceTheSessionIsOver)
{
    Match match({10, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    ASSERT_TRUE(match.Play(1));
    match.joiner.session.Leave(NetByeReason::kMatchOver);
    match.joiner.session.WantRematch();
    match.host.session.WantRematch();
    for (int ms = 0; ms < 200; ms++)
        match.Step();
    EXPECT_FALSE(match.host.session.PeerWantsRematch());
    EXPECT_TRUE(match.host.session.PeerFinished());
    EXPECT_FALSE(match.host.session.RematchAgreed());
}

TEST(Lockstep, ADifferentVersionIsTurnedAwayAtTheDoor)
{
    uint32_t now = 0;
    Wire toJoiner(&now, 0, 0, 0, 1);
    LockstepSession host(true, &toJoiner, 1, now);
    NetPacket hello = NetHelloPacket(5);
    std::memset(hello.hello.version, 0, sizeof hello.hello.version);
    std::strcpy(hello.hello.version, "0.1");
    uint8_t bytes[kNetMaxPacketBytes];
    host.Receive(bytes, EncodeNetPacket(hello, bytes), now);
    EXPECT_FALSE(host.Connected());
    EXPECT_EQ(host.Ended(), NetEnd::kRefusedVersion);

    // The joiner hears the refusal and names its reason.
    Wire toHost(&now, 0, 0, 0, 2);
    LockstepSession joiner(false, &toHost, 5, now);
    joiner.Update(now);
    toJoiner.Deliver(joiner);
    EXPECT_EQ(joiner.Ended(), NetEnd::kRefusedVersion);
    EXPECT_FALSE(joiner.Connected());
}

TEST(Lockstep, ABusyHostsRefusalIsNamed)
{
    uint32_t now = 0;
    Wire toHost(&now, 0, 0, 0, 2);
    LockstepSession joiner(false, &toHost, 5, now);
    joiner.Update(now);
    NetPacket refuse;
    refuse.type = NetPacketType::kRefuse;
    refuse.refusal = NetRefusal::kBusy;
    uint8_t bytes[kNetMaxPacketBytes];
    joiner.Receive(bytes, EncodeNetPacket(refuse, bytes), now);
    EXPECT_EQ(joiner.Ended(), NetEnd::kRefusedBusy);
    EXPECT_STREQ(NetEndMessage(joiner.Ended()), "The host is already playing a match.");
}

// Packets a confused or hostile peer might send in the middle of a round.
TEST(Lockstep, PacketsOutOfPlaceAreDroppedAndCountedAndChangeNothing)
{
    Match match({0, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    match.host.session.BeginRound(1);
    for (int ms = 0; ms < 5; ms++)
        match.Step();
    ASSERT_TRUE(match.joiner.session.BeginRound(1));
    LockstepSession& host = match.host.session;

    std::vector<NetPacket> bad;
    NetPacket p;
    p.type = NetPacketType::kSettings; // only the host sends settings
    p.settings = {{1, 2}, {90, 90}, 1, NetNetcode::kLockstep};
    bad.push_back(p);
    p.type = NetPacketType::kHello; // already in
    p.hello = NetHelloPacket(2).hello;
    bad.push_back(p);
    p.type = NetPacketType::kInput; // far beyond the ticks being played
    p.input.round = 1;
    p.input.firstTick = 5000;
    p.input.count = 1;
    p.input.held[0] = 1;
    bad.push_back(p);
    p.input.round = 7; // a round nowhere near this one
    p.input.firstTick = 10;
    bad.push_back(p);
    p.type = NetPacketType::kHash; // a hash of a round nowhere near this one
    p.hash = {9, 60, 1};
    bad.push_back(p);
    p.type = NetPacketType::kPong; // an echo of a clock from the future
    p.clock = match.now + 100000;
    bad.push_back(p);
    p.type = NetPacketType::kRoundBegin; // only the host begins rounds
    p.roundBegin = {2, 3};
    bad.push_back(p);

    const uint32_t tick = host.NextTick();
    uint8_t bytes[kNetMaxPacketBytes];
    for (const NetPacket& packet : bad)
        host.Receive(bytes, EncodeNetPacket(packet, bytes), match.now);
    const uint8_t garbage[3] = {0xFF, 0, 1};
    host.Receive(garbage, sizeof garbage, match.now);
    EXPECT_EQ(host.Dropped(), bad.size() + 1);
    EXPECT_EQ(host.NextTick(), tick);
    EXPECT_EQ(host.Ended(), NetEnd::kNone);
}

TEST(Lockstep, AnInputThatContradictsOneAlreadyHeardIsDropped)
{
    Match match({0, 0, 0.0});
    ASSERT_TRUE(match.Connect());
    match.host.playing = match.joiner.playing = false;
    match.host.session.BeginRound(1);
    for (int ms = 0; ms < 5; ms++)
        match.Step();
    ASSERT_TRUE(match.joiner.session.BeginRound(1));
    LockstepSession& host = match.host.session;
    const uint32_t first = static_cast<uint32_t>(host.Delay());
    NetPacket p;
    p.type = NetPacketType::kInput;
    p.input.round = 1;
    p.input.firstTick = first;
    p.input.count = 1;
    p.input.held[0] = 5;
    uint8_t bytes[kNetMaxPacketBytes];
    host.Receive(bytes, EncodeNetPacket(p, bytes), match.now);
    EXPECT_EQ(host.Dropped(), 0u);
    p.input.held[0] = 6;
    host.Receive(bytes, EncodeNetPacket(p, bytes), match.now);
    EXPECT_EQ(host.Dropped(), 1u);
    // And for the ticks nobody could press anything for, only nothing is true.
    p.input.firstTick = 0;
    p.input.held[0] = 1;
    host.Receive(bytes, EncodeNetPacket(p, bytes), match.now);
    EXPECT_EQ(host.Dropped(), 2u);
    for (uint32_t t = 0; t <= first; t++) {
        if (host.NeedsLocalInput())
            host.SubmitLocal(0);
        ASSERT_TRUE(host.TickReady());
        uint8_t held[2];
        host.TakeTick(held);
        EXPECT_EQ(held[1], t == first ? 5 : 0);
    }
}

TEST(Lockstep, TheClockStandsStillWhilePlayWaits)
{
    LockstepClock clock;
    clock.Start(1000);
    EXPECT_EQ(clock.Due(1000), 0u);
    EXPECT_EQ(clock.Due(2000), 60u);
    // Tick 60 cannot be played from 2000 to 2500: afterwards the round goes
    // on from tick 60 at the old pace, owing nothing for the wait.
    clock.Waiting(2000, 60);
    clock.Waiting(2500, 60);
    EXPECT_EQ(clock.Due(2500), 60u);
    clock.Moving(2500);
    EXPECT_EQ(clock.Due(3500), 120u);
    EXPECT_FALSE(clock.IsWaiting());
}

TEST(Lockstep, TheClockCountsOnlyWaitsLongerThanATick)
{
    LockstepClock clock;
    clock.Start(0);
    clock.Waiting(100, 6);
    clock.Moving(110); // shorter than a tick
    clock.Waiting(200, 12);
    clock.Waiting(250, 12); // the same wait goes on
    clock.Moving(300);
    clock.Waiting(400, 20);
    clock.Moving(430);
    EXPECT_EQ(clock.Stalls(), 2);
    EXPECT_EQ(clock.LongestMs(), 100u);
}

} // namespace
