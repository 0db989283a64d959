#include "flow/netboards.h"

#include "flow/level.h"
#include "flow/netgame.h"
#include "flow/recorder.h"
#include "flow/replay.h"
#include "flow/stepper.h"
#include "present/tweak.h"
#include "render/graphics.h"
#include "rules/digest.h"
#include "rules/match.h"
#include "rules/players.h"
#include "rules/stage.h"
#include "rules/turn.h"
#include "rules/view.h"
#include "shell/main.h"

void NetworkBoards::Step(const uint8_t held[2], bool shown, bool confirmed)
{
    static NullView unseen;
    BoardView* const view = boardView;
    if (!shown)
        boardView = &unseen;
    HoldRecording(!confirmed);
    const TickInput input[2] = {held[0], held[1]};
    if (confirmed)
        StepConfirmed(input);
    else
        StepTick(input);
    HoldRecording(false);
    boardView = view;
}

void NetworkBoards::StepConfirmed(const TickInput held[2])
{
    StepTick(held);
}

bool NetworkBoards::RoundTurned()
{
    return NetworkRoundHasBegun(settings_, round_ + 1);
}

bool NetworkBoards::MayTurn()
{
    return RoundDecided();
}

uint64_t NetworkBoards::Digest()
{
    return BoardsDigest();
}

// The stage's pictures redraw the whole screen from the match as it stands,
// save the chooser the new round opens with, which has a picture of its own.
void NetworkBoards::RoundBegunUnseen()
{
    boardView->StagePicturesChosen(character[1].picture);
    if (matchState.roundMusic)
        boardView->MusicChosen(character[1].music);
    for (int player = 0; player < 2; player++) {
        if (role[player] == kChooseDifficulty)
            RedrawChooser(player, true);
    }
}

// The roles in which a board's pair is in the air, drawn on its sprite layer.
static bool PairInPlay(int player)
{
    return role[player] == kFalling || role[player] == kJiggleBlobs || role[player] == kFastJiggleBlobs;
}

void RedrawAfterCorrection()
{
    for (int player = 0; player < 2; player++) {
        xTweak[player] = yTweak[player] = rTweak[player] = 0;
        if (role[player] == kChooseDifficulty) {
            RedrawChooser(player, false);
        } else {
            CleanSpriteArea(player, &kWholeBoard);
            RedrawBoardContents(player);
            if (PairInPlay(player))
                boardView->PairDrawn(player, 0);
        }
        boardView->NextShown(player);
        boardView->GrayMonitorChanged(player);
        boardView->BoardShown(player);
    }
    NeedRefresh();
}
