/*
 * Loads a stage's picture set into the shared board, backdrop and next-window surfaces. It also
 * draws the small window between the boards: the stage number for one player, the round tally for
 * two. InitStage places those windows once. RefreshAll redraws every part of the play screen,
 * backdrop first so the rest lands on top, which is why a full repaint can run at any time.
 */
#include "present/stage.h"

#include "platform/SDLU.h"
#include "present/graymonitor.h"
#include "present/nextwindow.h"
#include "present/opponent.h"
#include "present/results.h"
#include "present/scorewindow.h"
#include "present/screen.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/players.h"
#include "rules/stage.h"

MRect stageWindowZRect;
MRect stageWindowRect;
MRect tallyWindowRect;
int backgroundID = -1;

void LoadStagePictures(int pictureSet)
{
    backgroundID = kPictureSetSpacing * pictureSet;

    DrawPICTInSurface(boardSurface[0], BoardPicture(pictureSet));
    SDL_Rect whole = {0, 0, static_cast<Uint16>(boardSurface[0]->w), static_cast<Uint16>(boardSurface[0]->h)};
    SDL_Rect to = whole;
    // Board 1 starts as a copy of board 0, so the copy has to come before the right board's own
    // picture is drawn into it.
    SDLU_BlitSurface(boardSurface[0], &whole, boardSurface[1], &to);
    // Most stages share one picture between the boards; a few give the right one its own.
    DrawPICTInSurface(boardSurface[1], RightBoardPicture(pictureSet));

    DrawPICTInSurface(backdropSurface, BackdropPicture(pictureSet));
    DrawPICTInSurface(nextSurface, NextWindowPicture(pictureSet));
}

void InitStage()
{
    stageWindowZRect = {0, 0, 32, 64};
    stageWindowRect = stageWindowZRect;
    CenterRectOnScreen(&stageWindowRect, 0.5, 0.65);
    tallyWindowRect = {0, 0, 44, 96};
    CenterRectOnScreen(&tallyWindowRect, 0.5, 0.65);
}

void DrawStage()
{
    // Between two players the window tells the match instead.
    if (players == 2)
        DrawRoundTally(tallyWindowRect);
    // Any player count but one stops here, after the tally for two.
    if (players != 1)
        return;

    SDL_Rect size = {0, 0, 64, 32};
    SDL_Surface* work = SDLU_InitSurface(&size, 16);
    SDL_Rect from = size, to = size;
    // The number is drawn over a copy of board 0's top-left 64 by 32 pixels, never onto the board
    // itself.
    SDLU_BlitSurface(boardSurface[0], &from, work, &to);

    SDLU_AcquireSurface(work);
    MRect cell = {0, 2, 32, 18};
    // With one digit, three 16-pixel glyphs run from x 8 to 56, leaving 8 pixels on either side of
    // the 64-wide window.
    if (level < 10) {
        OffsetMRect(&cell, 6, 0);
        DrawCharacter('#', &cell);
        OffsetMRect(&cell, 16, 0);
        DrawCharacter('$', &cell);
        OffsetMRect(&cell, 16, 0);
        DrawCharacter(static_cast<char>('0' + level), &cell);
    } else {
        // Two digits need four glyphs, so the tens digit overlaps the label by 4 pixels. Level 12
        // puts '1' at 30 and '2' at 46, ending at 62.
        DrawCharacter('#', &cell);
        OffsetMRect(&cell, 16, 0);
        DrawCharacter('$', &cell);
        OffsetMRect(&cell, 12, 0);
        DrawCharacter(static_cast<char>('0' + level / 10), &cell);
        OffsetMRect(&cell, 16, 0);
        DrawCharacter(static_cast<char>('0' + level % 10), &cell);
    }
    SDLU_ReleaseSurface(work);

    SDL_Rect screen;
    SDLU_MRectToSDLRect(&stageWindowRect, &screen);
    SDLU_BlitFrontSurface(work, &from, &screen);
    // The work surface is made and freed on each call.
    SDL_FreeSurface(work);
}

void RefreshPlayerWindow(int player)
{
    if (control[player] == kNobodyControl) {
        MaskRect(&playerWindowRect[player]);
        return;
    }
    const MRect board = {0, 0, 312, 144};
    // Marks the whole 144 by 312 board for the update, not just the parts that changed.
    SetUpdateRect(player, &board);
    UpdatePlayerWindow(player);
}

void RefreshAll()
{
    // The backdrop goes first because every later part is drawn over it.
    DrawBackdrop();
    ShowGrayMonitor(0);
    ShowGrayMonitor(1);
    // Drawn as they stand: a repaint never restarts the bounce.
    ShowNext(0);
    ShowNext(1);
    RefreshPlayerWindow(0);
    RefreshPlayerWindow(1);
    DrawFrozenOpponent();
    DrawStage();
    ShowScore(0);
    ShowScore(1);
}
