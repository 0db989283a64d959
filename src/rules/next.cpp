/*
 * Animates each board's next-pair window. Both entries bounce through stages 1 to 7, two ticks
 * apart, then rest at 0 for a random wait. Entry 0 also carries the pull, which PullNext starts
 * and UpdateNext steps once a tick until RefreshNext restarts the bounce.
 */
#include "rules/next.h"

#include "rules/players.h"
#include "rules/random.h"
#include "rules/view.h"
#include "rules/match.h"

int (&nextStage)[2][2] = matchState.nextStage;
uint32_t (&nextTime)[2][2] = matchState.nextTime;
int (&pullA)[2] = matchState.pullA;
int (&pullB)[2] = matchState.pullB;

static const int kPullLast = 17;

void RefreshNext(int player)
{
    const uint32_t now = MatchTick();
    for (int entry = 0; entry < 2; entry++) {
        nextStage[player][entry] = 0;
        // Each entry gets its own random start, less than 60 ticks away.
        nextTime[player][entry] = now + ShowRandomBefore(60);
    }
    boardView->NextShown(player);
}

void PullNext(int player)
{
    pullA[player] = nextA[player];
    pullB[player] = nextB[player];
    nextStage[player][0] = kPullFirst;
    nextTime[player][0] = MatchTick();
}

void UpdateNext(int player)
{
    const uint32_t now = MatchTick();

    if (nextStage[player][0] >= kPullFirst) {
        // A pull begun at tick 100 shows stage 11 at tick 101 and one more each tick, reaching 17
        // at tick 107, and is refreshed at 108; meanwhile entry 1 does not bounce.
        if (now > nextTime[player][0]) {
            nextStage[player][0]++;
            if (nextStage[player][0] > kPullLast) {
                RefreshNext(player);
            } else {
                boardView->PullShown(player);
                nextTime[player][0]++;
            }
        }
        return;
    }

    bool changed = false;
    for (int entry = 0; entry < 2; entry++) {
        if (now > nextTime[player][entry]) {
            nextStage[player][entry]++;
            if (nextStage[player][entry] > 7) {
                nextStage[player][entry] = 0;
                nextTime[player][entry] += 40 + ShowRandomBefore(80);
            } else {
                nextTime[player][entry] += 2;
            }
            changed = true;
        }
    }
    if (changed)
        boardView->NextShown(player);
}
