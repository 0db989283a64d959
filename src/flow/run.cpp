/*
 * Holds the run-wide flags and a single pending request for the results screen, and runs one pass
 * of a match on screen.
 */
#include "flow/run.h"

#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "present/opponent.h"
#include "present/screen.h"
#include "present/stage.h"
#include "present/tutorial.h"

bool finished = false;
bool quitRequested = false;
bool showStartMenu = true;
bool networkMatch = false;

static bool s_due = false;
static MatchEnding s_ending = MatchEnding::kLost;

void AskForResults(MatchEnding ending)
{
    // A second ask before the first is taken replaces its ending; only one is held.
    s_due = true;
    s_ending = ending;
}

bool TakeAskedResults(MatchEnding* ending)
{
    if (!s_due)
        return false;
    s_due = false;
    *ending = s_ending;
    return true;
}

bool PlayPass(void (*stepBoards)())
{
    // The repaint hook points at NeedRefresh only during this pass and is set to NoPaint after it.
    DoFullRepaint = NeedRefresh;
    ScanKeys();
    stepBoards();
    UpdateOpponent();
    UpdateBalloon();
    UpdateSound();
    DoFullRepaint = NoPaint;
    if (!needsRefresh)
        return false;
    RefreshAll();
    // Cleared after the redraw, so the next pass redraws only if asked again.
    needsRefresh = false;
    return true;
}
