/*
 * Draws the difficulty chooser on a player's board. ShowChooser puts the chooser picture into the
 * board surface, draws the end markers and the four digits, then the pointer pair, and echoes the
 * digit under the pointer. ShowChosenDigit moves that echo by erasing the old column's digit area
 * and drawing the new one. HideChooser restores the stage's board picture and redraws the
 * background.
 */
#include "present/chooser.h"

#include "platform/SDLU.h"
#include "present/scorewindow.h"
#include "present/stage.h"
#include "present/tweak.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/chooser.h"
#include "rules/players.h"

// Where a digit of the chooser is drawn in a row: the score glyphs are
// taller and narrower than a cell.
static MRect DigitRect(int column, int row)
{
    MRect digit;
    CalcBlobRect(column, row, &digit);
    // Taller by 4 pixels above and below, and narrower by 4 on each side.
    digit.top -= 4;
    digit.bottom += 4;
    digit.left += 4;
    digit.right -= 4;
    return digit;
}

static void DrawEndMarker(int player, int column)
{
    MRect rect;
    CalcBlobRect(column, kChooserRow, &rect);
    // The markers take their colour and shape from the chooser row of the grid, with no scorch.
    SurfaceDrawBlob(player, &rect, grid[player][column][kChooserRow], suction[player][column][kChooserRow], 0);
}

void ShowChooser(int player)
{
    DrawPICTInSurface(boardSurface[player], ChooserBoardPicture(backgroundID / kPictureSetSpacing));
    SDLU_AcquireSurface(playerSurface[player]);
    SurfaceDrawBoard(player, &kWholeBoard);
    DrawEndMarker(player, 0);
    DrawEndMarker(player, kGridAcross - 1);
    // Digits fill columns 1 to 4, between the markers at column 0 and the last column.
    for (int column = 1; column <= 4; column++) {
        const MRect digit = DigitRect(column, kChooserRow);
        DrawCharacter(ChooserDigit(column), &digit);
    }
    SDLU_ReleaseSurface(playerSurface[player]);

    DrawSpriteBlobs(player, 0);
    CleanSpriteArea(player, &kWholeBoard);
    // From 0 because no echo has been drawn yet.
    ShowChosenDigit(player, 0, blobX[player]);
}

void ShowChosenDigit(int player, int from, int to)
{
    const MRect old = DigitRect(from, kChosenDigitRow), chosen = DigitRect(to, kChosenDigitRow);
    SDLU_AcquireSurface(playerSurface[player]);
    // The old echo is erased before the new one is drawn, and both areas are cleaned, so a move to
    // the same column still ends with the digit drawn.
    SurfaceDrawBoard(player, &old);
    DrawCharacter(ChooserDigit(to), &chosen);
    SDLU_ReleaseSurface(playerSurface[player]);
    CleanSpriteArea(player, &old);
    CleanSpriteArea(player, &chosen);
}

void HideChooser(int player)
{
    // The same picture-set number is used for the chooser picture in ShowChooser.
    const int pictureSet = backgroundID / kPictureSetSpacing;
    // Most stages share one picture between the boards; a few give the right one its own.
    const bool ownPicture = player == 1 && PICTExists(RightBoardPicture(pictureSet));
    DrawPICTInSurface(boardSurface[player], ownPicture ? RightBoardPicture(pictureSet) : BoardPicture(pictureSet));
    RedrawBoardBackground(player);
}
