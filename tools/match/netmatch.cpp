#include "netmatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "control/lockstep.h"
#include "control/netpeer.h"
#include "control/rollback.h"
#include "flow/matchend.h"
#include "flow/netboards.h"
#include "flow/netgame.h"
#include "flow/replay.h"
#include "flow/stepper.h"
#include "match.h"
#include "platform/portmap.h"
#include "present/hiscore.h"
#include "rules/digest.h"
#include "rules/matchstats.h"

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
static NetSettings ScriptSettings(uint32_t seed, int firstTo)
{
    return {{seed, seed + 1}, {90, 90}, static_cast<uint8_t>(firstTo), NetNetcode::kLockstep};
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
// begins the next round or, once a player has won the match, asks for its
// results (the last of a count of rounds stops at its decision), so that
// both sides step the very same ticks.
class ScriptedRound {
public:
    ScriptedRound(const NetSettings& settings, int round, bool last)
        : settings_(settings), round_(round), last_(last)
    {
        BeginNetworkRound(settings, round, round == 1);
    }
    // Steps the round's next tick with these inputs; true once it is over.
    bool Step(const TickInput input[2])
    {
        StepTick(input);
        ticks_++;
        if (round_ == 1 && ticks_ == 1)
            std::fprintf(stderr, "first tick %u ms after starting\n", NowMs());
        if (!decided_ && RoundDecided()) {
            decided_ = true;
            PrintRound(round_, ticks_);
        }
        MatchEnding ending;
        won_ = TakeAskedResults(&ending);
        return decided_ && (last_ || won_ || NetworkRoundHasBegun(settings_, round_ + 1));
    }
    bool TooLong() const { return ticks_ >= kRoundLimit; }
    // The match was won in this round; its tally is printed.
    bool MatchWon() const
    {
        if (won_)
            std::printf("match won %d-%d\n", matchStats.board[0].roundsWon, matchStats.board[1].roundsWon);
        return won_;
    }

private:
    const NetSettings& settings_;
    int round_;
    bool last_;
    bool decided_ = false, won_ = false;
    uint32_t ticks_ = 0;
};

// Round `round` is the last of a count of rounds.
bool LastOfCount(int round, int firstTo, int rounds)
{
    return firstTo == 0 && round == rounds;
}

// The boards under rollback: the round is told only of confirmed ticks, so
// it prints its result on the tick both sides agree decided it.
class ScriptedBoards : public NetworkBoards {
public:
    explicit ScriptedBoards(const NetSettings& settings) : NetworkBoards(settings) {}
    void Play(ScriptedRound* round, int number)
    {
        round_ = round;
        over_ = false;
        SetRound(number);
    }
    bool Over() const { return over_; }

protected:
    void StepConfirmed(const TickInput held[2]) override { over_ = round_->Step(held) || over_; }

private:
    ScriptedRound* round_ = nullptr;
    bool over_ = false;
};

// What rollback cost this side: its corrections and how long the frames
// that played ticks again took.
struct RollbackFigures {
    std::vector<uint32_t> replayMicros;

    uint32_t Percentile(int percent)
    {
        if (replayMicros.empty())
            return 0;
        std::sort(replayMicros.begin(), replayMicros.end());
        return replayMicros[(replayMicros.size() - 1) * static_cast<size_t>(percent) / 100];
    }
};

} // namespace

static uint32_t NowMicros()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<microseconds>(steady_clock::now() - start).count());
}

static int PlayAlone(const ScriptedMatch& match)
{
    StartMatch(match.seed);
    const NetSettings settings = ScriptSettings(match.seed, match.firstTo);
    StartGame(settings);
    for (int round = 1; round <= kNetMaxRounds * 2; round++) {
        const bool last = LastOfCount(round, match.firstTo, match.rounds);
        ScriptedRound played(settings, round, last);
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
        if (played.MatchWon() || last)
            return 0;
    }
    std::fprintf(stderr, "the match was not won\n");
    return 1;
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

// The router's answer, as the game's waiting screen words it, once it has
// come, with how long it took.
class RouterReport {
public:
    RouterReport(const PortMap* portMap, uint16_t port) : portMap_(portMap), port_(port), asked_(NowMs()) {}
    void Tell()
    {
        if (told_ || portMap_ == nullptr)
            return;
        std::string text;
        const PortMap::State state = portMap_->Poll(&text);
        if (state == PortMap::State::kSearching)
            return;
        told_ = true;
        std::fprintf(stderr, "%s\nthe router answered in %u ms\n", PortMapLine(state, text, port_).c_str(),
                     NowMs() - asked_);
    }

private:
    const PortMap* portMap_;
    uint16_t port_;
    uint32_t asked_;
    bool told_ = false;
};

static bool Connect(NetPeer& c, bool host, const ScriptedMatch& match, std::unique_ptr<PortMap>* portMap)
{
    std::string problem;
    if (!match.coordinator.empty())
        c.UseCoordinator(match.coordinator, match.coordinatorPort, match.code);
    c.SetNetcode(match.netcode, match.inputDelay);
    if (!c.Open(host, match.host, match.port, ScriptSettings(match.seed, match.firstTo), &problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    if (host && match.mapPort)
        *portMap = std::make_unique<PortMap>(match.port, RouterMappers());
    if (host)
        std::fprintf(stderr, "hosting on port %u\n", match.port);
    RouterReport router(portMap->get(), match.port);
    const uint32_t start = NowMs();
    std::string code, inviteProblem;
    while (NowMs() - start < kConnectMs && !c.Failed() && !c.Unanswered() &&
           !(c.Session() != nullptr && c.Session()->Connected())) {
        Service(c, 10);
        // What the game's waiting screen would show, as it changes.
        if (c.InviteCode() != code) {
            code = c.InviteCode();
            std::fprintf(stderr, "invite code %s (%u ms after hosting)\n", code.c_str(), NowMs() - start);
        }
        // A joiner's trouble ends its wait, and is told below.
        if (host && c.InviteProblem() != inviteProblem) {
            inviteProblem = c.InviteProblem();
            std::fprintf(stderr, "no invite: %s\n", inviteProblem.c_str());
        }
        router.Tell();
    }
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
    std::fprintf(stderr, "connected: %s (%u ms after starting)\n", NetPathName(c.Path()), NowMs() - start);
    return !c.Failed();
}

// How a round over the network ended.
enum class RoundEnd { kOver, kFailed, kTooLong };

// Plays the round's ticks as both inputs become known.
static RoundEnd PlayLockstepRound(NetPeer& c, LockstepClock& clock, ScriptedRound& played, uint32_t seed, int round)
{
    LockstepSession& session = *c.Session();
    const int board = session.LocalBoard();
    for (;;) {
        Service(c, 1);
        if (c.Failed())
            return RoundEnd::kFailed;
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
            const bool over = played.Step(held);
            if (session.NextTick() % kNetHashInterval == 0)
                session.RecordHash(session.NextTick(), BoardsDigest());
            if (over)
                return RoundEnd::kOver;
            if (played.TooLong())
                return RoundEnd::kTooLong;
        }
    }
}

// Plays the round's ticks as they fall due, guessing the peer's inputs.
static RoundEnd PlayRollbackRound(NetPeer& c, LockstepClock& clock, ScriptedRound& played, ScriptedBoards& boards,
                                  RollbackTimeline& timeline, RollbackFigures& figures, uint32_t seed, int round)
{
    const int board = c.Session()->LocalBoard();
    const auto local = [&](uint32_t tick) { return ScriptedHeld(seed, board, round, tick); };
    for (;;) {
        Service(c, 1);
        if (c.Failed())
            return RoundEnd::kFailed;
        const uint32_t before = NowMicros();
        timeline.Pass(&clock, NowMs(), local);
        if (timeline.LastReplayed() > 0)
            figures.replayMicros.push_back(NowMicros() - before);
        if (boards.Over())
            return RoundEnd::kOver;
        if (played.TooLong())
            return RoundEnd::kTooLong;
    }
}

static int PlayOverNetwork(const ScriptedMatch& match)
{
    NetPeer c;
    // Kept through the match, and removed from the router however it ends.
    std::unique_ptr<PortMap> portMap;
    const bool host = match.side == ScriptedMatch::kHost;
    if (!Connect(c, host, match, &portMap))
        return c.Session() != nullptr && c.Failed() ? 1 : 2;
    LockstepSession& session = *c.Session();
    // The joiner plays the host's match, whatever its own command line said.
    const NetSettings settings = session.Settings();
    const uint32_t seed = settings.seeds[0];
    StartMatch(seed);
    StartGame(settings);
    const bool rollback = session.Rollback();
    ScriptedBoards boards(settings);
    RollbackTimeline timeline(&session, &boards);
    RollbackFigures figures;

    // A host's match of endless rounds ends, for the joiner, after the
    // rounds its command line asked for.
    LockstepClock clock;
    const uint32_t matchStart = NowMs();
    bool matchOver = false;
    for (int round = 1; !matchOver; round++) {
        if (round > kNetMaxRounds * 2) {
            std::fprintf(stderr, "the match was not won\n");
            return 1;
        }
        while (!session.BeginRound(round)) {
            if (c.Failed())
                return Fail(c);
            Service(c, 1);
        }
        const char* netcode = NetcodeName(session.Settings().netcode);
        if (session.RoundTripMs() < 0)
            std::fprintf(stderr, "round %d input delay %d ticks (%s, no round trip measured yet)\n", round,
                         session.Delay(), netcode);
        else
            std::fprintf(stderr, "round %d input delay %d ticks (%s, round trip %d ms)\n", round, session.Delay(),
                         netcode, session.RoundTripMs());
        const bool last = LastOfCount(round, settings.rounds, match.rounds);
        ScriptedRound played(settings, round, last);
        boards.Play(&played, round);
        if (rollback)
            timeline.BeginRound(&clock, NowMs());
        else
            clock.Start(NowMs());
        const RoundEnd end = rollback ? PlayRollbackRound(c, clock, played, boards, timeline, figures, seed, round)
                                      : PlayLockstepRound(c, clock, played, seed, round);
        if (end == RoundEnd::kFailed)
            return Fail(c);
        if (end == RoundEnd::kTooLong) {
            std::fprintf(stderr, "round %d did not end\n", round);
            return 1;
        }
        matchOver = played.MatchWon() || last;
    }

    session.Leave(NetByeReason::kMatchOver);
    const uint32_t finished = NowMs();
    while (!session.PeerFinished() && NowMs() - finished < kLingerMs)
        Service(c, 5);
    c.Close();
    const double minutes = (finished - matchStart) / 60000.0;
    std::fprintf(stderr, "stalls %d in %.1f s (%.1f per minute), longest pause %u ms, dropped packets %u\n",
                 clock.Stalls(), minutes * 60, clock.Stalls() / minutes, clock.LongestMs(), session.Dropped());
    if (rollback) {
        const int corrections = timeline.Corrections();
        std::fprintf(stderr,
                     "corrections %d (%.1f per minute), depth mean %.1f worst %u ticks, "
                     "replaying frames %zu, time median %u us, 99th percentile %u us\n",
                     corrections, corrections / minutes,
                     corrections ? double(timeline.DepthTotal()) / corrections : 0.0, timeline.WorstDepth(),
                     figures.replayMicros.size(), figures.Percentile(50), figures.Percentile(99));
    }
    std::printf("match over\n");
    return 0;
}

int PlayScriptedMatch(const ScriptedMatch& match)
{
    return match.side == ScriptedMatch::kBoth ? PlayAlone(match) : PlayOverNetwork(match);
}
