#include "flow/run.h"

#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "present/opponent.h"
#include "present/screen.h"
#include "present/tutorial.h"

bool finished = false;
bool quitRequested = false;
bool showStartMenu = true;

bool PlayPass(void (*stepBoards)())
{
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
    needsRefresh = false;
    return true;
}
