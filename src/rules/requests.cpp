/*
 * Requests wait in a fixed ring buffer in matchState: PostRequest writes one slot past the newest,
 * wrapping at kRequestQueue, and TakeRequest reads at firstRequest and advances it, so they come
 * out in the order posted.
 */
#include "rules/requests.h"

#include <cstdlib>

#include "rules/match.h"

void PostRequest(RequestKind kind, int player, long points)
{
    MatchState& m = matchState;
    // Both boards' turns post a handful at most before they are taken.
    if (m.requestCount == kRequestQueue)
        std::abort();
    m.requests[(m.firstRequest + m.requestCount) % kRequestQueue] = {kind, player, points};
    m.requestCount++;
}

bool TakeRequest(Request* request)
{
    MatchState& m = matchState;
    if (m.requestCount == 0)
        return false;
    *request = m.requests[m.firstRequest];
    m.firstRequest = (m.firstRequest + 1) % kRequestQueue;
    m.requestCount--;
    return true;
}
