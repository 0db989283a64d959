// sugarquake-soak --ticks N [--seed S]: two computer boards play round after
// round, stage after stage, for N ticks of game time. After every settle each
// board must be sound, and the falling pair must be whole on every pass; the
// time of each pass in busy play is reported as its median, 99th percentile
// and worst. Exit status 1 on the first unsound board.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "arguments.h"
#include "match.h"
#include "rules/players.h"

static long s_faults;

static void Fault(int player, const char* what, int x, int y, int value)
{
    std::fprintf(stderr, "tick %u board %d: %s at %d,%d (%d)\n", matchTicks, player, what, x, y, value);
    s_faults++;
}

// The falling pair: a valid orientation, and both candies over the board.
static void CheckPair(int player)
{
    if (blobR[player] < 0 || blobR[player] > 3) {
        Fault(player, "orientation", blobX[player], blobY[player], blobR[player]);
        return;
    }
    if (role[player] != kFalling)
        return;
    const int otherX = blobX[player] + kPartnerAcross[blobR[player]];
    if (blobX[player] < 0 || blobX[player] >= kGridAcross || otherX < 0 || otherX >= kGridAcross)
        Fault(player, "pair outside the board", blobX[player], blobY[player], blobR[player]);
}

static bool Busy()
{
    for (int player = 0; player < 2; player++) {
        if (role[player] == kLosing || role[player] == kWinning)
            return false;
    }
    return true;
}

static double Microseconds(const timespec& from, const timespec& to)
{
    return (to.tv_sec - from.tv_sec) * 1e6 + (to.tv_nsec - from.tv_nsec) / 1e3;
}

int main(int argc, char** argv)
{
    long ticks = 100000, seed = 1;
    for (int i = 1; i < argc; i += 2) {
        bool ok = i + 1 < argc;
        if (ok && std::strcmp(argv[i], "--ticks") == 0)
            ok = ReadNumber(argv[i + 1], 1, 2000000000L, &ticks);
        else if (ok && std::strcmp(argv[i], "--seed") == 0)
            ok = ReadNumber(argv[i + 1], 0, 4294967295L, &seed);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: %s [--ticks N] [--seed S]\n", argv[0]);
            return 2;
        }
    }

    StartMatch(static_cast<uint32_t>(seed));
    std::vector<float> busyPasses;
    busyPasses.reserve(static_cast<size_t>(std::min(ticks, 50000000L)));
    long rounds = 0, settles = 0, capped = 0;
    // Two computer boards can keep each other alive for good; after an hour
    // of game time the round is counted as capped and the next one begins.
    const uint32_t kRoundLimit = 60 * 60 * 60;
    while (matchTicks < static_cast<uint32_t>(ticks) && s_faults == 0) {
        const int stage = static_cast<int>(rounds % 12) + 1;
        BeginMatchRound(stage, static_cast<int>(++rounds));
        const uint32_t roundStart = matchTicks;
        signed char before[2] = {role[0], role[1]};
        bool over = false;
        while (!over && matchTicks < static_cast<uint32_t>(ticks) && s_faults == 0) {
            const bool busy = Busy();
            timespec from, to;
            clock_gettime(CLOCK_MONOTONIC, &from);
            over = StepMatchTick();
            clock_gettime(CLOCK_MONOTONIC, &to);
            if (busy)
                busyPasses.push_back(static_cast<float>(Microseconds(from, to)));
            for (int player = 0; player < 2; player++) {
                if (before[player] == kDropBlobs && role[player] != kDropBlobs) {
                    CheckSettledBoard(player, Fault);
                    settles++;
                }
                CheckPair(player);
                before[player] = role[player];
            }
            if (matchTicks - roundStart > kRoundLimit) {
                capped++;
                break;
            }
        }
    }

    std::printf("ticks %u rounds %ld settles %ld faults %ld capped %ld\n", matchTicks, rounds, settles, s_faults,
                capped);
    if (!busyPasses.empty()) {
        std::sort(busyPasses.begin(), busyPasses.end());
        const size_t n = busyPasses.size();
        std::printf("busy passes %zu: median %.1f us, 99th percentile %.1f us, worst %.1f us\n", n,
                    busyPasses[n / 2], busyPasses[std::min(n - 1, n * 99 / 100)], busyPasses[n - 1]);
    }
    return s_faults == 0 ? 0 : 1;
}
