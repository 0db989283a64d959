#pragma once
// What a board's turn decides that only the game around the boards can carry
// out: a dialog, a closing screen, the next round. The rules post each one as
// they decide it and carry on; the game takes them in the order posted once
// the board's turn is over. The kinds of request are in rules/matchparts.h.
#include "rules/matchparts.h"

void PostRequest(RequestKind kind, int player, long points = 0);
// The oldest request not yet taken, into *request; false when none is left.
bool TakeRequest(Request* request);
