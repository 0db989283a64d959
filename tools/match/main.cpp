// sugarquake-match --seed N --rounds R --stage S: plays R rounds between two
// computer boards at stage S and prints what happened in each.
// sugarquake-match --script SEED [--rounds R] [--host PORT | --join HOST[:PORT]]:
// plays R two-player rounds with presses scripted from SEED, on this machine
// alone, or over the network with a second process hosting or joining.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arguments.h"
#include "match.h"
#include "netmatch.h"
#include "control/netproto.h"
#include "platform/netlink.h"

// A round that has not ended after an hour of game time never will.
static const int kRoundLimit = 60 * 60 * 60;

static int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--seed N] [--rounds R] [--stage 1-12]\n"
                 "       %s --script SEED [--rounds R] [--host PORT | --join HOST[:PORT]]\n",
                 program, program);
    return 2;
}

int main(int argc, char** argv)
{
    long seed = 1, rounds = 1, stage = 12, port = kDefaultNetPort;
    bool scripted = false;
    ScriptedMatch match;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return Usage(argv[0]);
        bool ok;
        if (std::strcmp(argv[i], "--seed") == 0)
            ok = ReadNumber(argv[i + 1], 0, 4294967295L, &seed);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            ok = ReadNumber(argv[i + 1], 1, 1000000, &rounds);
        else if (std::strcmp(argv[i], "--stage") == 0)
            ok = ReadNumber(argv[i + 1], 1, 12, &stage);
        else if (std::strcmp(argv[i], "--script") == 0)
            ok = scripted = ReadNumber(argv[i + 1], 0, 4294967295L, &seed);
        else if (std::strcmp(argv[i], "--host") == 0) {
            ok = ReadNumber(argv[i + 1], 1, 65535, &port);
            match.side = ScriptedMatch::kHost;
        } else if (std::strcmp(argv[i], "--join") == 0) {
            std::string problem;
            uint16_t joinPort = 0;
            ok = ParseNetAddress(argv[i + 1], &match.host, &joinPort, &problem);
            if (!ok)
                std::fprintf(stderr, "%s\n", problem.c_str());
            port = joinPort;
            match.side = ScriptedMatch::kJoin;
        } else
            ok = false;
        if (!ok)
            return Usage(argv[0]);
    }
    if ((match.side != ScriptedMatch::kBoth && !scripted) || (scripted && rounds > kNetMaxRounds))
        return Usage(argv[0]);
    if (scripted) {
        match.seed = static_cast<uint32_t>(seed);
        match.rounds = static_cast<int>(rounds);
        match.port = static_cast<uint16_t>(port);
        return PlayScriptedMatch(match);
    }

    StartMatch(static_cast<uint32_t>(seed));
    for (int round = 1; round <= rounds; round++) {
        BeginMatchRound(static_cast<int>(stage), round);
        int ticks = 0;
        while (!MatchPass()) {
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
