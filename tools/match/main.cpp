// sugarquake-match --seed N --rounds R --stage S: plays R rounds between two
// computer boards at stage S and prints what happened in each.
// sugarquake-match --replay FILE --verify: plays a replay again at full
// speed and tells whether every round ended as it was recorded.
// sugarquake-match --record FILE --kind KIND [--stage S --seed N --rounds R]:
// records a match of scripted keyboard players, as the game records one.
// sugarquake-match --script SEED [--rounds R | --first-to N] [--host PORT | --join HOST[:PORT]]
//                  [--coordinator HOST[:PORT]] [--netcode rollback|lockstep] [--input-delay 0-3]:
// plays R two-player rounds, or a match won by the first to win N, with
// presses scripted from SEED, on this machine alone, or over the network
// with a second process hosting or joining (a joiner plays its host's N); a
// host with a coordinator asks it for an invite code, which a joiner gives
// to --join in place of an address; with --map-port the host asks its
// router to forward the port, as the game does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "arguments.h"
#include "flow/recorder.h"
#include "flow/replay.h"
#include "control/coordproto.h"
#include "control/invite.h"
#include "control/netproto.h"
#include "match.h"
#include "netmatch.h"
#include "platform/netlink.h"

// A round that has not ended after an hour of game time never will.
static const int kRoundLimit = 60 * 60 * 60;

static int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--seed N] [--rounds R] [--stage 1-12]\n"
                 "       %s --replay FILE --verify\n"
                 "       %s --record FILE --kind vs-cpu|two-players|solo [--seed N] [--rounds R] [--stage 1-12]\n"
                 "       %s --script SEED [--rounds R | --first-to N]\n"
                 "          [--host PORT [--map-port] | --join HOST[:PORT] | --join CODE] [--coordinator HOST[:PORT]]\n"
                 "          [--netcode rollback|lockstep] [--input-delay 0-3]\n",
                 program, program, program, program);
    return 2;
}

static double CpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// What the results screen shows of the match, in its numbers.
static void PrintStats(const MatchStats& stats)
{
    const BoardStats& left = stats.board[0];
    const BoardStats& right = stats.board[1];
    std::printf("played %u ticks (%u:%02u)\n", stats.ticksPlayed, stats.ticksPlayed / 3600,
                stats.ticksPlayed / 60 % 60);
    std::printf("score %d %d\n", left.score, right.score);
    std::printf("biggest chain %d %d\n", left.biggestChain, right.biggestChain);
    std::printf("garbage sent %d %d received %d %d\n", left.garbageSent, right.garbageSent, left.garbageReceived,
                right.garbageReceived);
    std::printf("pieces %d %d per minute %d %d\n", left.pieces, right.pieces, PiecesPerMinute(stats, 0),
                PiecesPerMinute(stats, 1));
    std::printf("rounds won %d %d\n", left.roundsWon, right.roundsWon);
}

static int Verify(const char* path)
{
    const ReplayFile file = ReadReplay(path);
    if (!file.ok) {
        std::fprintf(stderr, "%s: %s\n", path, file.problem.c_str());
        return 1;
    }
    StartMatch(0);
    const double start = CpuSeconds();
    const ReplayCheck check = CheckReplay(file);
    const double seconds = CpuSeconds() - start;
    if (!check.problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", path, check.problem.c_str());
        return 1;
    }
    int differing = 0, checked = 0;
    for (size_t i = 0; i < check.rounds.size(); i++) {
        const RoundCheck& round = check.rounds[i];
        if (!round.checked)
            std::printf("round %zu ticks %u cut short, nothing to check\n", i + 1, round.ticks);
        else if (round.agreed)
            std::printf("round %zu ticks %u hash %016llx agreed\n", i + 1, round.ticks,
                        static_cast<unsigned long long>(round.replayed));
        else
            std::printf("round %zu ticks %u hash %016llx recorded %016llx DIFFERS\n", i + 1, round.ticks,
                        static_cast<unsigned long long>(round.replayed),
                        static_cast<unsigned long long>(round.recorded));
        differing += round.checked && !round.agreed;
        checked += round.checked;
    }
    PrintStats(check.stats);
    if (seconds > 0)
        std::printf("ticks %llu cpu %.3f s ticks per cpu second %.0f\n",
                    static_cast<unsigned long long>(check.ticks), seconds, check.ticks / seconds);
    if (differing > 0) {
        std::printf("%d of %zu rounds differ\n", differing, check.rounds.size());
        return 1;
    }
    // A file cut before its first round ended proves nothing either way.
    if (checked == 0) {
        std::fprintf(stderr, "%s: not verified: no round ends in the file, so it stores no hash to check\n", path);
        return 1;
    }
    std::printf("every stored hash agreed\n");
    return 0;
}

static bool ReadKind(const char* text, ReplayKind* kind)
{
    for (ReplayKind candidate : {ReplayKind::kVersusComputer, ReplayKind::kTwoPlayers, ReplayKind::kSolo}) {
        if (std::strcmp(text, ReplayKindName(candidate)) == 0) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

int main(int argc, char** argv)
{
    long seed = 1, rounds = 1, stage = 12, port = kDefaultNetPort, firstTo = 0;
    bool scripted = false;
    ScriptedMatch match;
    const char* replay = nullptr;
    const char* record = nullptr;
    bool verify = false, kindGiven = false, playOptions = false;
    ReplayKind kind = ReplayKind::kVersusComputer;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--verify") == 0) {
            verify = true;
            continue;
        }
        if (std::strcmp(argv[i], "--map-port") == 0) {
            match.mapPort = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage(argv[0]);
        const char* value = argv[++i];
        bool ok = true;
        // Every option but the replay's own plays or records a match.
        playOptions |= std::strcmp(argv[i - 1], "--replay") != 0;
        if (std::strcmp(argv[i - 1], "--seed") == 0)
            ok = ReadNumber(value, 0, 4294967295L, &seed);
        else if (std::strcmp(argv[i - 1], "--rounds") == 0)
            ok = ReadNumber(value, 1, 1000000, &rounds);
        else if (std::strcmp(argv[i - 1], "--first-to") == 0)
            ok = ReadNumber(value, 1, kNetMaxRounds, &firstTo);
        else if (std::strcmp(argv[i - 1], "--stage") == 0)
            ok = ReadNumber(value, 1, 12, &stage);
        else if (std::strcmp(argv[i - 1], "--replay") == 0)
            replay = value;
        else if (std::strcmp(argv[i - 1], "--record") == 0)
            record = value;
        else if (std::strcmp(argv[i - 1], "--kind") == 0)
            ok = kindGiven = ReadKind(value, &kind);
        else if (std::strcmp(argv[i - 1], "--script") == 0)
            ok = scripted = ReadNumber(value, 0, 4294967295L, &seed);
        else if (std::strcmp(argv[i - 1], "--host") == 0) {
            ok = ReadNumber(value, 1, 65535, &port);
            match.side = ScriptedMatch::kHost;
        } else if (std::strcmp(argv[i - 1], "--join") == 0) {
            std::string problem;
            uint16_t joinPort = 0;
            ok = ReadInviteCode(value, &match.code) || ParseNetAddress(value, &match.host, &joinPort, &problem);
            if (!ok)
                std::fprintf(stderr, "%s\n", problem.c_str());
            port = joinPort;
            match.side = ScriptedMatch::kJoin;
        } else if (std::strcmp(argv[i - 1], "--coordinator") == 0) {
            std::string problem;
            ok = ParseCoordinatorAddress(value, &match.coordinator, &match.coordinatorPort, &problem);
            if (!ok)
                std::fprintf(stderr, "%s\n", problem.c_str());
        } else if (std::strcmp(argv[i - 1], "--netcode") == 0) {
            ok = ParseNetcode(value, &match.netcode);
        } else if (std::strcmp(argv[i - 1], "--input-delay") == 0) {
            long delay = 0;
            ok = ReadNumber(value, 0, kNetMaxLocalDelay, &delay);
            match.inputDelay = static_cast<int>(delay);
        } else
            ok = false;
        if (!ok)
            return Usage(argv[0]);
    }
    if ((replay != nullptr) != verify || (replay && playOptions) || (record != nullptr) != kindGiven)
        return Usage(argv[0]);
    if (replay != nullptr)
        return Verify(replay);
    // A code is found only through a coordinator, which only a network match asks.
    if ((match.side != ScriptedMatch::kBoth && !scripted) || (scripted && (record || rounds > kNetMaxRounds)) ||
        (firstTo != 0 && !scripted) || (match.mapPort && match.side != ScriptedMatch::kHost) ||
        (!match.code.empty() && match.coordinator.empty()) ||
        (!match.coordinator.empty() && match.side == ScriptedMatch::kBoth))
        return Usage(argv[0]);
    if (scripted) {
        match.seed = static_cast<uint32_t>(seed);
        match.rounds = static_cast<int>(rounds);
        match.firstTo = static_cast<int>(firstTo);
        match.port = static_cast<uint16_t>(port);
        return PlayScriptedMatch(match);
    }

    StartMatch(static_cast<uint32_t>(seed));
    if (record != nullptr) {
        SetUpScriptedMatch(kind, static_cast<int>(stage), static_cast<uint32_t>(seed));
        if (!RecordMatchToFile(record))
            return 1;
        PlayScriptedMatch(static_cast<int>(rounds), static_cast<uint32_t>(seed));
        std::printf("recorded %s\n", record);
        return 0;
    }
    for (int round = 1; round <= rounds; round++) {
        BeginMatchRound(static_cast<int>(stage), round);
        int ticks = 0;
        while (!StepMatchTick()) {
            if (++ticks > kRoundLimit) {
                std::fprintf(stderr, "round %d did not end within %d ticks\n", round, kRoundLimit);
                return 1;
            }
        }
        const RoundResult r = MatchRoundResult();
        std::printf("round %d winner %d ticks %d score %d %d chains %d %d garbage %d %d\n", round, r.winner,
                    r.ticks, r.score[0], r.score[1], r.chains[0], r.chains[1], r.garbage[0], r.garbage[1]);
    }
    std::printf("passes %u ticks %u\n", matchPasses, matchTicks);
    return 0;
}
