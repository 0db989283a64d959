#include "flow/bestcombo.h"

#include <cstring>

#include "flow/autopilot.h"
#include "flow/level.h"
#include "flow/stepper.h"
#include "platform/gameticks.h"
#include "prefs/prefs.h"
#include "present/graymonitor.h"
#include "present/hiscore.h"
#include "present/pause.h"
#include "present/scorewindow.h"
#include "present/tutorial.h"
#include "rules/match.h"
#include "rules/players.h"
#include "rules/stage.h"
#include "rules/turn.h"
#include "rules/view.h"
#include "flow/run.h"
#include "platform/keypoll.h"
#include "present/screen.h"
#include "present/stage.h"
#include "render/graphics.h"

static bool IsPlayableStage(int stage)
{
    return (stage >= 1 && stage <= 12) || stage == 14;
}

// The record comes from the preferences file, where a damaged but well-formed
// line can hold any bytes; the replay indexes the board with them.
static bool IsUsableRecord(const Combo& combo)
{
    if (!IsPlayableStage(combo.stage))
        return false;
    for (const auto& column : combo.cells) {
        for (const signed char cell : column) {
            if (!((cell >= kEmpty && cell <= kLastColor) || cell == kGray))
                return false;
        }
    }
    const auto isPairColour = [](int colour) { return colour >= kFirstColor && colour <= kGrenadeBottom; };
    if (!isPairColour(combo.pairColorA) || !isPairColour(combo.pairColorB))
        return false;
    if (combo.rotation < 0 || combo.rotation > 3)
        return false;
    const int other = combo.column + kPartnerAcross[combo.rotation];
    return combo.column >= 0 && combo.column < kGridAcross && other >= 0 && other < kGridAcross;
}

bool PlayBestCombo()
{
    StopBalloon();
    InitGame(kAutoControl, kNobodyControl);
    scoreWindowVisible[0] = false;
    grayMonitorVisible[0] = false;

    if (!IsUsableRecord(best)) {
        best = defaultBest;
        SavePrefs();
        return false;
    }
    level = best.stage;

    // The menu music plays on under the replay.
    BeginRound(0);
    character[0].speed = 12;
    ShowBestComboTitles();

    std::memcpy(grid[0], best.cells, sizeof best.cells);
    ResolveSuction(0);
    RedrawBoardContents(0);
    RefreshAll();

    nextA[0] = best.pairColorA;
    nextB[0] = best.pairColorB;
    nextG[0] = best.pairGrenade;
    nextM[0] = best.pairMagic;
    RetrieveBlobs(0);
    boardView->PairErased(0);
    blobX[0] = best.column;
    blobR[0] = best.rotation;
    boardView->PairDrawn(0, 0);

    QuickFadeIn();
    // The pair starts to fall once the fade is over, not in a rush of
    // ticks caught up for it.
    SetGameTickCount(steppedTick);
    animTime[0] = blobTime[0] = static_cast<int>(MatchTick());

    StartAutopilot(kBestComboScript);
    return true;
}
