#include "flow/verdicts.h"

#include "flow/endings.h"
#include "flow/level.h"
#include "flow/matchend.h"
#include "present/hiscore.h"
#include "present/pause.h"
#include "rules/requests.h"
#include "rules/turn.h"
#include "shell/main.h"

void HandlePlayers()
{
    // Each board's requests are carried out before the other board's turn,
    // as when the rules opened dialogs and started rounds themselves. A next
    // round asked for begins once the tick is over (see flow/stepper.h), so
    // that a round played again from its replay starts on a tick of its own.
    // Only the deciding board's own last steps (the chain count's frame, its
    // window brought up to date) now come before its verdict instead of
    // after; the next round and the dialogs redraw the whole screen, and the
    // best combo's fanfare starts in the same tick as the garbage sound it
    // used to precede.
    for (int player = 0; player < 2; player++) {
        HandlePlayer(player);
        CarryOutRequests();
    }
}

static void CarryOut(const Request& request)
{
    switch (request.kind) {
    case kAskToContinue:
        HandleDialog(kContinueDialog);
        break;
    case kEnterHallOfFame:
        AddHiscore(request.points);
        break;
    case kGameOver:
        AskForResults(MatchEnding::kLost);
        break;
    case kNextRound:
        IncrementLevel();
        BeginRound(1);
        break;
    case kMatchWon:
        AskForResults(MatchEnding::kDecided);
        break;
    case kTotalVictory:
        TotalVictory();
        break;
    case kOfferCombo:
        SubmitCombo(&potentialCombo[request.player]);
        break;
    }
}

void CarryOutRequests()
{
    Request request;
    while (TakeRequest(&request))
        CarryOut(request);
}
