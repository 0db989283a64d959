#include "flow/netboards.h"

#include "flow/level.h"
#include "flow/run.h"
#include "flow/recorder.h"
#include "flow/replay.h"
#include "flow/stepper.h"
#include "platform/gameticks.h"
#include "present/screen.h"
#include "present/tweak.h"
#include "render/graphics.h"
#include "rules/digest.h"
#include "rules/match.h"
#include "rules/matchstats.h"
#include "rules/players.h"
#include "rules/stage.h"
#include "rules/turn.h"
#include "rules/view.h"

RoundSeeds NetRoundSeeds(const NetSettings& settings, int round)
{
    return {settings.seeds[0] * 7919u + static_cast<uint32_t>(round), settings.seeds[1] + static_cast<uint32_t>(round)};
}

// The first round begins at this tick on both sides, whatever either clock
// read before: the boards keep their deadlines as ticks, so two sides that
// began a tick apart would disagree from the first hash on.
static const uint32_t kFirstRoundTick = 1;

void SetUpNetworkMatch(const NetSettings& settings)
{
    InitGame(kPlayerControl, kPlayerControl);
    difficulty[0] = settings.difficulty[0];
    difficulty[1] = settings.difficulty[1];
    roundsToWin = settings.rounds;
    ResetMatchStats();
}

void BeginNetworkRound(const NetSettings& settings, int round, bool firstOfMatch)
{
    if (firstOfMatch) {
        SetGameTickCount(kFirstRoundTick);
        HoldGameTick(kFirstRoundTick);
        SeedNextRound(NetRoundSeeds(settings, round));
        BeginRound(1);
        ReleaseGameTick();
    }
    SeedNextRound(NetRoundSeeds(settings, round + 1));
}

bool NetworkRoundHasBegun(const NetSettings& settings, int round)
{
    const RoundSeeds seeds = NetRoundSeeds(settings, round);
    return roundSeeds.shared == seeds.shared && roundSeeds.pieces == seeds.pieces;
}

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
    // A match won on a guess is no match won: only a confirmed tick's ask
    // for the results counts (the headless runner's round takes its own).
    MatchEnding ending;
    if (TakeAskedResults(&ending) && confirmed)
        matchWon_ = true;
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
            boardView->ChooserOpened(player);
    }
}

// The roles in which a board's pair is in the air, drawn on its sprite layer.
static bool PairInPlay(int player)
{
    return role[player] == kFalling || role[player] == kJiggleBlobs || role[player] == kFastJiggleBlobs;
}

// Whether each board's chooser stood on the screen after the last pass: a
// chooser that closed on a tick played unseen is still there to take down.
static bool s_chooserOnScreen[2];

void NoteBoardsShown()
{
    for (int player = 0; player < 2; player++)
        s_chooserOnScreen[player] = role[player] == kChooseDifficulty;
}

void RedrawAfterCorrection()
{
    for (int player = 0; player < 2; player++) {
        xTweak[player] = yTweak[player] = rTweak[player] = 0;
        if (role[player] == kChooseDifficulty) {
            boardView->ChooserOpened(player);
        } else {
            if (s_chooserOnScreen[player])
                boardView->ChooserClosed(player);
            CleanSpriteArea(player, &kWholeBoard);
            RedrawBoardContents(player);
            if (PairInPlay(player))
                boardView->PairDrawn(player, 0);
        }
        // The queue may have changed: shown afresh from its first bounce.
        boardView->NextQueued(player);
        boardView->GrayMonitorChanged(player);
        boardView->BoardShown(player);
    }
    NeedRefresh();
}
