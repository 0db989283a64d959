#include "netmatch.h"

#include <chrono>
#include <cstdio>

#include "control/lockstep.h"
#include "control/netpeer.h"
#include "flow/netgame.h"
#include "flow/replay.h"
#include "flow/stepper.h"
#include "match.h"
#include "present/hiscore.h"
#include "rules/digest.h"

static const uint32_t kRoundLimit = kReplayRoundTickLimit;
// Presses are held this many ticks, then released as long, so that each
// one counts as a fresh press.
static const uint32_t kPressTicks = 3;
// How long a host waits for its joiner, and a joiner for its host's answer.
static const uint32_t kConnectMs = 60000;
// How long the side that finished first keeps answering the other.
static const uint32_t kLingerMs = 3000;

static uint32_t NowMs()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1;
}

static uint64_t Mix(uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

uint8_t ScriptedHeld(uint32_t seed, int board, int round, uint32_t tick)
{
    // Nobody can press anything in the first ticks of a round over the
    // network; played alone, the script keeps the same silence.
    if (tick < static_cast<uint32_t>(kNetMaxDelay) || (tick / kPressTicks) % 2 == 1)
        return 0;
    const uint64_t r = Mix((uint64_t(seed) << 32) ^ (uint64_t(board) << 24) ^ (uint64_t(round) << 40) ^
                           (tick / (2 * kPressTicks)));
    // Mostly sideways and down, some turns, now and then a hard drop.
    static const uint8_t kChoices[] = {1 << 0, 1 << 0, 1 << 1, 1 << 1, 1 << 2, 1 << 2, 1 << 3, 1 << 4, 1 << 5, 0};
    return kChoices[r % sizeof kChoices];
}

// The host's match: seeds from the script's seed, both handicaps at 90.
static NetSettings ScriptSettings(uint32_t seed, int rounds)
{
    return {{seed, seed + 1}, {90, 90}, static_cast<uint8_t>(rounds)};
}

// A network match as the game plays it, its rounds opening with the
// difficulty chooser, all of it without a screen or a picture.
static void StartGame(const NetSettings& settings)
{
    SetUpNetworkMatch(settings);
    // A combo beating the best would stop the match to ask for a name; the
    // headless match keeps no records.
    best.points = INT32_MAX;
}

static void PrintRound(int round, uint32_t ticks)
{
    const ReplayRoundResult r = DecidedRoundResult(true);
    std::printf("round %d stage %d winner %d ticks %u score %d %d hash %016llx\n", round, r.stage, r.winner, ticks,
                r.scores[0], r.scores[1], static_cast<unsigned long long>(r.boardHash));
    std::fflush(stdout);
}

namespace {

// One round as the game plays it over the network: printed on the tick it
// is decided, played on through the winner's sweep until the game itself
// begins the next round (the last round of the match stops at its
// decision), so that both sides step the very same ticks.
class ScriptedRound {
public:
    ScriptedRound(const NetSettings& settings, int round, bool last)
        : settings_(settings), round_(round), last_(last)
    {
        BeginNetworkRound(settings, round);
    }
    // Steps the round's next tick with these inputs; true once it is over.
    bool Step(const TickInput input[2])
    {
        StepTick(input);
        ticks_++;
        if (!decided_ && RoundDecided()) {
            decided_ = true;
            PrintRound(round_, ticks_);
        }
        return decided_ && (last_ || NetworkRoundHasBegun(settings_, round_ + 1));
    }
    bool TooLong() const { return ticks_ >= kRoundLimit; }

private:
    const NetSettings& settings_;
    int round_;
    bool last_;
    bool decided_ = false;
    uint32_t ticks_ = 0;
};

} // namespace

static int PlayAlone(const ScriptedMatch& match)
{
    StartMatch(match.seed);
    const NetSettings settings = ScriptSettings(match.seed, match.rounds);
    StartGame(settings);
    for (int round = 1; round <= match.rounds; round++) {
        ScriptedRound played(settings, round, round == match.rounds);
        for (uint32_t tick = 0;; tick++) {
            if (played.TooLong()) {
                std::fprintf(stderr, "round %d did not end\n", round);
                return 1;
            }
            const TickInput input[2] = {ScriptedHeld(match.seed, 0, round, tick),
                                        ScriptedHeld(match.seed, 1, round, tick)};
            if (played.Step(input))
                break;
        }
    }
    return 0;
}

static int Fail(NetPeer& c)
{
    std::printf("ended: %s\n", NetEndMessage(c.Session()->Ended()));
    std::fflush(stdout);
    std::fprintf(stderr, "dropped packets: %u\n", c.Session()->Dropped());
    return 1;
}

// Services the peer, telling of players the host turned away.
static void Service(NetPeer& c, uint32_t waitMs)
{
    c.Service(waitMs, NowMs());
    const char* why = nullptr;
    for (int count = c.TakeTurnedAway(&why); count > 0; count--)
        std::fprintf(stderr, "refused a player: %s\n", why);
}

static bool Connect(NetPeer& c, bool host, const ScriptedMatch& match)
{
    std::string problem;
    if (!c.Open(host, match.host, match.port, ScriptSettings(match.seed, match.rounds), &problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    if (host)
        std::fprintf(stderr, "hosting on port %u\n", match.port);
    const uint32_t start = NowMs();
    while (NowMs() - start < kConnectMs && !c.Failed() && !c.Unanswered() &&
           !(c.Session() != nullptr && c.Session()->Connected()))
        Service(c, 10);
    if (c.Session() == nullptr || !c.Session()->Connected()) {
        if (c.Session() != nullptr && c.Session()->Ended() != NetEnd::kNone)
            Fail(c);
        else if (c.Unanswered())
            std::fprintf(stderr, "%s\n", c.JoinProblem().c_str());
        else
            std::fprintf(stderr, "no connection within %u s\n", kConnectMs / 1000);
        return false;
    }
    // The first round's delay wants a measured round trip or two.
    while (host && NowMs() - start < kConnectMs && c.Session()->RoundTripMs() < 0 && !c.Failed())
        Service(c, 10);
    return !c.Failed();
}

static int PlayOverNetwork(const ScriptedMatch& match)
{
    NetPeer c;
    const bool host = match.side == ScriptedMatch::kHost;
    if (!Connect(c, host, match))
        return c.Session() != nullptr && c.Failed() ? 1 : 2;
    LockstepSession& session = *c.Session();
    // The joiner plays the host's match, whatever its own command line said.
    const NetSettings settings = session.Settings();
    const uint32_t seed = settings.seeds[0];
    const int board = host ? 0 : 1;
    StartMatch(seed);
    StartGame(settings);

    // A host's match of endless rounds (the game's own) ends, for the
    // joiner, after the rounds its command line asked for.
    const int rounds = settings.rounds != 0 ? settings.rounds : match.rounds;
    LockstepClock clock;
    const uint32_t matchStart = NowMs();
    for (int round = 1; round <= rounds; round++) {
        while (!session.BeginRound(round)) {
            if (c.Failed())
                return Fail(c);
            Service(c, 1);
        }
        if (session.RoundTripMs() < 0)
            std::fprintf(stderr, "round %d input delay %d ticks (no round trip measured yet)\n", round, session.Delay());
        else
            std::fprintf(stderr, "round %d input delay %d ticks (round trip %d ms)\n", round, session.Delay(),
                         session.RoundTripMs());
        ScriptedRound played(settings, round, round == rounds);
        clock.Start(NowMs());
        bool over = false;
        while (!over) {
            Service(c, 1);
            if (c.Failed())
                return Fail(c);
            while (session.NextTick() < clock.Due(NowMs())) {
                if (session.NeedsLocalInput())
                    session.SubmitLocal(ScriptedHeld(seed, board, round, session.LocalTick()));
                if (!session.TickReady()) {
                    clock.Waiting(NowMs(), session.NextTick());
                    break;
                }
                clock.Moving(NowMs());
                TickInput held[2];
                session.TakeTick(held);
                over = played.Step(held);
                if (session.NextTick() % kNetHashInterval == 0)
                    session.RecordHash(session.NextTick(), BoardsDigest());
                if (over || played.TooLong())
                    break;
            }
            if (!over && played.TooLong()) {
                std::fprintf(stderr, "round %d did not end\n", round);
                return 1;
            }
        }
    }

    session.Leave(NetByeReason::kMatchOver);
    const uint32_t finished = NowMs();
    while (!session.PeerFinished() && NowMs() - finished < kLingerMs)
        Service(c, 5);
    c.Close();
    const double minutes = (finished - matchStart) / 60000.0;
    std::fprintf(stderr, "stalls %d in %.1f s (%.1f per minute), longest pause %u ms, dropped packets %u\n",
                 clock.Stalls(), minutes * 60, clock.Stalls() / minutes, clock.LongestMs(), session.Dropped());
    std::printf("match over\n");
    return 0;
}

int PlayScriptedMatch(const ScriptedMatch& match)
{
    return match.side == ScriptedMatch::kBoth ? PlayAlone(match) : PlayOverNetwork(match);
}
