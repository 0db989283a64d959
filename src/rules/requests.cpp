#include "rules/requests.h"

#include <deque>

static std::deque<Request> pending;

void PostRequest(RequestKind kind, int player, long points)
{
    pending.push_back({kind, player, points});
}

bool TakeRequest(Request* request)
{
    if (pending.empty())
        return false;
    *request = pending.front();
    pending.pop_front();
    return true;
}
