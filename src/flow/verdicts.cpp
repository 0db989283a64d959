#include "flow/verdicts.h"

#include "flow/autopilot.h"
#include "flow/dialogaction.h"
#include "flow/endings.h"
#include "flow/level.h"
#include "flow/run.h"
#include "present/hiscore.h"
#include "present/pause.h"
#include "rules/requests.h"
#include "rules/turn.h"

void HandlePlayers()
{
    // What the boards asked for is carried out once both have taken their
    // turn, never between the two: the tick is the same whichever board
    // decided it, and a dialog opens between ticks. When the left board
    // decides, the right board's step of that tick (a computer winner's
    // sweep, say) now comes before the dialog or closing screen instead of
    // after it; the dialogs and screens redraw the whole screen, so the
    // player sees the same. A next round asked for begins once the tick is
    // over (see flow/stepper.h), so that a round played again from its
    // replay starts on a tick of its own.
    for (int player = 0; player < 2; player++)
        HandlePlayer(player);
    CarryOutRequests();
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
    case kTutorialEnded:
        EndTutorial();
        break;
    }
}

void CarryOutRequests()
{
    Request request;
    while (TakeRequest(&request))
        CarryOut(request);
}
