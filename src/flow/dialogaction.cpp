#include "flow/dialogaction.h"

#include "audio/fmodmusic.h"
#include "flow/level.h"
#include "flow/run.h"
#include "present/dialog_items.h"
#include "present/hiscore.h"
#include "present/pause.h"
#include "present/scorewindow.h"
#include "render/graphics.h"
#include "rules/players.h"
#include "rules/score.h"

void HandleDialog(int kind)
{
    PerformDialogAction(RunDialog(kind));
}

void PerformDialogAction(int item)
{
    switch (item) {
    case kEndGameItem:
        ChooseMusic(kNoMusic);
        // The tutorial skipped is no match: straight back to the start menu.
        if (level == kTutorialStage) {
            QuickFadeOut();
            showStartMenu = true;
            break;
        }
        AddHiscore(score[0]);
        // Ended from the pause dialog the player chose to stop; from the
        // continue dialog they ran out of tries.
        AskForResults(dialogType == kPauseDialog && players < 2 ? MatchEnding::kEndedByChoice
                      : players < 2                             ? MatchEnding::kLost
                                                                : MatchEnding::kDecided);
        break;
    case kControlsItem:
        HandleDialog(kControlsDialog);
        HandleDialog(kPauseDialog);
        break;
    case kSettingsItem:
        HandleDialog(kSettingsDialog);
        HandleDialog(kPauseDialog);
        break;
    case kYesItem:
        score[0] = displayedScore[0] = roundStartScore[0];
        ShowScore(0);
        BeginRound(1);
        break;
    default:
        break;
    }
}
