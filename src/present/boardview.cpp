/*
 * Turns the rules' BoardView callbacks into drawing and sound for the two boards, as one global
 * GameView. Most methods hand their arguments straight to routines in present/, render/ and
 * audio/. The cell methods work out a cell's rectangle with CalcBlobRect, paint it with the
 * Surface* calls, and then call CleanSpriteArea on the same rectangle. BoardEmptied, RoundWonShown
 * and ResultShown open and close the board themselves with BoardOpened and BoardClosed. The
 * per-cell methods do not open the board. Board contents come from the shared grid, suction and
 * charred arrays, indexed [player][x][y].
 */
#include "present/boardview.h"

#include <cstdio>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/ai.h"
#include "control/control.h"
#include "platform/SDLU.h"
#include "present/chaincount.h"
#include "present/chooser.h"
#include "present/grayfall.h"
#include "present/graymonitor.h"
#include "present/nextwindow.h"
#include "present/opponent.h"
#include "present/scorewindow.h"
#include "present/screen.h"
#include "present/stage.h"
#include "present/tweak.h"
#include "present/zapshow.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/controller.h"
#include "rules/players.h"
#include "rules/stage.h"
#include "rules/turn.h"
#include "rules/victory.h"
#include "rules/zap.h"

GameView gameView;

void InitPlayers()
{
    // MRect is ordered top, left, bottom, right, as DrawFallenColumn builds it, so each window is
    // 288 pixels tall and 144 wide before being placed.
    playerWindowZRect = {0, 0, 288, 144};
    playerWindowRect[0] = playerWindowRect[1] = playerWindowZRect;
    // The two copies of one rectangle are centred at different horizontal fractions, left board at
    // 0.16 and right at 0.84, both at mid height.
    CenterRectOnScreen(&playerWindowRect[0], 0.16, 0.5);
    CenterRectOnScreen(&playerWindowRect[1], 0.84, 0.5);
}

void GameView::BoardOpened(int player)
{
    // Each BoardOpened must be matched by BoardClosed on the same player's surface.
    SDLU_AcquireSurface(playerSurface[player]);
}

void GameView::BoardClosed(int player)
{
    SDLU_ReleaseSurface(playerSurface[player]);
}

// Garbage is drawn see-through over the board; a candy by its colour, shape and scorch.
static void DrawCellAt(int player, const MRect* rect, int colour, int shape, int scorch)
{
    // Garbage is drawn with alpha, so the board picture goes down first; otherwise whatever was in
    // the cell before would show through.
    if (colour == kGray) {
        SurfaceDrawBoard(player, rect);
        SurfaceDrawAlpha(rect, kGray, kGray + 1, 0);
    } else {
        SurfaceDrawBlob(player, rect, colour, shape, scorch);
    }
    CleanSpriteArea(player, rect);
}

void GameView::CellDrawn(int player, int x, int y, int shape)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    // Colour and scorch come from the grid, while the shape comes from the caller.
    DrawCellAt(player, &rect, grid[player][x][y], shape, charred[player][x][y]);
}

void GameView::CellHalfDropped(int player, int x, int y, int colour, int scorch)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    // The cell is drawn half a cell lower than its place, with shape 0.
    OffsetMRect(&rect, 0, kBlobSize / 2);
    DrawCellAt(player, &rect, colour, 0, scorch);

    MRect band;
    CalcBlobRect(x, y, &band);
    // The band is the cell's rectangle moved up by half a cell, covering from half a cell above
    // the cell to its middle. Repainting it with the board erases the part the dropped drawing no
    // longer covers. With kBlobSize 24, the band spans 12 pixels above the cell down to 12 pixels
    // into it.
    OffsetMRect(&band, 0, -kBlobSize / 2);
    SurfaceDrawBoard(player, &band);
    CleanSpriteArea(player, &band);
}

void GameView::CandyDrawn(int player, int x, int y)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    SurfaceDrawBlob(player, &rect, grid[player][x][y], suction[player][x][y], charred[player][x][y]);
    CleanSpriteArea(player, &rect);
}

void GameView::CandyGlowed(int player, int x, int y, int step)
{
    // step indexes glowArray directly, so it must stay within that table's range.
    const int strength = glowArray[step];
    const int colour = grid[player][x][y];
    MRect rect;
    CalcBlobRect(x, y, &rect);
    SurfaceDrawBlob(player, &rect, colour, suction[player][x][y], charred[player][x][y]);
    // The candy is drawn plain first, then tinted with its colour's glow triple at the step's
    // strength.
    SurfaceDrawColor(&rect, colour, suction[player][x][y], glowColors[colour][0], glowColors[colour][1],
                     glowColors[colour][2], strength);
    CleanSpriteArea(player, &rect);
}

void GameView::GrayDrawn(int player, int x, int y, int frame)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    SurfaceDrawBoard(player, &rect);
    SurfaceDrawAlpha(&rect, kGray, kGray + 1, frame);
    CleanSpriteArea(player, &rect);
}

void GameView::BoardEmptied(int player)
{
    // Opens and closes the board itself, so it can be called outside any BoardOpened/BoardClosed
    // pair. The sprite area is cleaned only after the surface is released.
    BoardOpened(player);
    SurfaceDrawBoard(player, &kWholeBoard);
    BoardClosed(player);
    CleanSpriteArea(player, &kWholeBoard);
}

int localBoard = -1;

static const int kResultShadow = 1;

// The banner lies across the board's top rows, on a band dark enough for
// its letters whatever the stage's board picture.
static const int kBannerTop = 8;
// The band is 2 * 26 + 8 = 60 pixels tall, from y 8 down to y 68.
static const int kBannerLine = 26;
// Components are on a 0..31 scale and are scaled to 0..255 below: 3 gives 24 and 8 gives 65.
static const int kBannerColour[3] = {3, 3, 8};

static void WriteBannerLine(const char* text, int top)
{
    DuroveziFont* font = bannerFont;
    // MPoint is vertical then horizontal: the pen starts at the line's top, with the text centred
    // across the board width.
    MPoint pen = {static_cast<int16_t>(top), static_cast<int16_t>((kBoardWidth - GetTextWidth(font, text)) / 2)};
    for (const char* c = text; *c != '\0'; c++)
        SurfaceBlitCharacter(font, static_cast<unsigned char>(*c), &pen, 31, 31, 0, kResultShadow);
}

void GameView::RoundWonShown(int winner)
{
    // Over the network each screen speaks to its own player, on their board.
    const int board = localBoard >= 0 ? localBoard : winner;
    const char* first = winner == 0 ? "PLAYER 1" : "PLAYER 2";
    const char* second = "WINS";
    // One player gets STAGE CLEAR, a network game gets YOU WIN or YOU LOSE by comparing the winner
    // with the local board, and two local players get PLAYER n WINS.
    if (players < 2) {
        first = "STAGE";
        second = "CLEAR";
    } else if (localBoard >= 0) {
        first = "YOU";
        second = winner == localBoard ? "WIN" : "LOSE";
    }
    SDL_Surface* surface = playerSurface[board];
    // The dark band is filled straight on the player's surface before the letters are written over
    // it.
    SDL_Rect band = {0, kBannerTop, kBoardWidth, 2 * kBannerLine + 8};
    SDL_FillRect(surface, &band,
                 SDL_MapRGB(surface->format, kBannerColour[0] * 255 / 31, kBannerColour[1] * 255 / 31,
                            kBannerColour[2] * 255 / 31));
    BoardOpened(board);
    WriteBannerLine(first, kBannerTop + 4);
    WriteBannerLine(second, kBannerTop + 4 + kBannerLine);
    BoardClosed(board);
    CleanSpriteArea(board, &kWholeBoard);
    // The tally between the boards counts this round now; the whole screen
    // is drawn afresh once the pass is over.
    if (players == 2)
        NeedRefresh();
}

DuroveziFont* victoryFont;
DuroveziFont* bannerFont;

void InitVictory()
{
    // Both fonts must be loaded before any result or banner is drawn, since ResultShown and
    // WriteBannerLine use them unchecked.
    victoryFont = GetFont(256);
    bannerFont = GetFont(kBigFont);
}


// White digits one pixel tighter than the font, then a unit glyph a little apart.
static void DrawFigure(int value, char unit, MPoint pen)
{
    // Sixteen characters hold any int with its sign and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    for (const char* c = digits; *c != '\0'; c++) {
        SurfaceBlitCharacter(zapFont, static_cast<unsigned char>(*c), &pen, 31, 31, 31, kResultShadow);
        // Each digit moves the pen back one pixel after the font's advance. For 1234, the four
        // glyphs sit three pixels closer in all than the font would set them.
        pen.h--;
    }
    // A 6-pixel gap separates the last digit from the unit glyph.
    pen.h += 6;
    SurfaceBlitCharacter(zapFont, static_cast<unsigned char>(unit), &pen, 31, 31, 31, kResultShadow);
}

void GameView::ResultShown(int player, char label, int top, int value, char unit)
{
    BoardOpened(player);
    // The yellow label sits at x 15, and the white figure sits 24 pixels below it at x 24.
    MPoint pen = {static_cast<int16_t>(top), 15};
    SurfaceBlitCharacter(victoryFont, static_cast<unsigned char>(label), &pen, 31, 31, 0, kResultShadow);
    DrawFigure(value, unit, {static_cast<int16_t>(top + 24), 24});
    BoardClosed(player);
    CleanSpriteArea(player, &kWholeBoard);
}

void GameView::BoardShown(int player)
{
    UpdatePlayerWindow(player);
}

void GameView::PairDrawn(int player, int style)
{
    DrawSpriteBlobs(player, style);
}

void GameView::PairErased(int player)
{
    EraseSpriteBlobs(player);
}

void GameView::PairTweakStarted(int player, int xDirection, int turns, int fall)
{
    StartTweak(player, xDirection, turns, fall);
}

void GameView::PairTweakStep(int player, int style)
{
    UpdateTweak(player, style);
}

void GameView::ChainCountStarted(int player, int link)
{
    StartChainCount(player, link);
}

void GameView::ChainCountStep(int player)
{
    UpdateChainCount(player);
}

void GameView::SoundCentred(int which)
{
    // Sound and music numbers are narrowed to short for the audio calls.
    PlayMono(static_cast<short>(which));
}

void GameView::SoundOnSide(int player, int which, int step)
{
    PlayStereoFrequency(static_cast<short>(player), static_cast<short>(which), static_cast<short>(step));
}

void GameView::MusicChosen(int tune)
{
    ChooseMusic(static_cast<short>(tune));
}

void GameView::MusicPaced(bool fast)
{
    if (fast)
        FastMusic();
    else
        SlowMusic();
}

// The clear, one step at a time.
void GameView::CandyVaporized(int player, int x, int y, int frame)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    // The vaporize frame goes in the shape slot, and scorch is dropped to 0.
    SurfaceDrawBlob(player, &rect, grid[player][x][y], frame, 0);
    CleanSpriteArea(player, &rect);
}

void GameView::CellCleared(int player, int x, int y)
{
    MRect rect;
    CalcBlobRect(x, y, &rect);
    // Drawing kEmpty leaves the cell showing as empty.
    SurfaceDrawBlob(player, &rect, kEmpty, 0, 0);
    CleanSpriteArea(player, &rect);
}

void GameView::ChunksErased(int player, int x, int y, int step, int style)
{
    CleanChunks(player, x, y, step, style);
}

void GameView::ChunksDrawn(int player, int x, int y, int step, int style)
{
    DrawChunks(player, x, y, step, style);
}

void GameView::ScoreFloated(int player, int frame)
{
    FloatScoreFrame(player, frame);
}

void GameView::BlastErased(int player)
{
    EraseBlast(player);
}

void GameView::BlastDrawn(int player, int frame)
{
    DrawBlast(player, frame);
}

// Garbage on its way down, and the windows beside the board.
void GameView::FallingGraysErased(int player, int x, int bottom, int count)
{
    EraseFallingStack(player, x, bottom, count);
}

void GameView::FallingGraysDrawn(int player, int x, int bottom, int count)
{
    DrawFallingStack(player, x, bottom, count);
}

// The face between the boards is the right board's opponent.
void GameView::GarbageLanded(int player)
{
    // Only garbage landing on the right board, player 1, changes the face between the boards.
    if (player == 1)
        OpponentPissed();
}

void GameView::ColumnsBounced(int player, int blink)
{
    DrawBouncingColumns(player, blink);
}

void GameView::GrayMonitorChanged(int player)
{
    ShowGrayMonitor(player);
}

void GameView::NextQueued(int player)
{
    RestartNext(player);
}

void GameView::NextPulled(int player)
{
    StartPull(player);
}

void GameView::NextStep(int player)
{
    StepNext(player);
}

void GameView::ScoreShown(int player)
{
    ShowScore(player);
}

// One column of the losing board, drawn `offset` pixels below its place.
// (Once the offset is past the bottom, nothing is left to draw.)
static void DrawFallenColumn(int player, int x, int offset)
{
    // The first row's rectangle in column x, moved down by offset pixels. Each loop step moves it
    // down one cell.
    MRect rect = {static_cast<int16_t>(offset), static_cast<int16_t>(kBlobSize * x),
                  static_cast<int16_t>(offset + kBlobSize), static_cast<int16_t>(kBlobSize * x + kBlobSize)};
    // The loop stops after kGridDown rows, or as soon as a row's top reaches the board's height.
    // An offset past the bottom draws nothing.
    for (int y = 0; y < kGridDown && rect.top < kBoardHeight; y++, OffsetMRect(&rect, 0, kBlobSize)) {
        const int colour = grid[player][x][y];
        if (colour == kGray) {
            // Garbage is drawn with alpha straight on the sprite layer, and empty cells are
            // skipped, so the board below them shows.
            SurfaceDrawAlpha(&rect, kGray, kGray + 1, 0);
        } else if (colour != kEmpty) {
            // Sideways joins break as the columns part.
            const int shape = suction[player][x][y] & (kJoinUp | kJoinDown);
            // A cell with neither vertical join is drawn with shape 16 instead of 0.
            SurfaceDrawBlob(player, &rect, colour, shape ? shape : 16, charred[player][x][y]);
        }
    }
}

void GameView::ColumnFallen(int player, int x, int from, int offset)
{
    // The falling column is drawn on the sprite surface, not the board surface.
    SDLU_AcquireSurface(playerSpriteSurface[player]);
    // Covers column x from row pixel from down to the board's bottom. With kBlobSize 16, x 2 and
    // from 100, that is pixels 32..48 across, from 100 down. It is repainted with the board and
    // marked for update before the column is drawn at its new offset.
    const MRect old = {static_cast<int16_t>(from), static_cast<int16_t>(kBlobSize * x),
                       static_cast<int16_t>(kBoardHeight), static_cast<int16_t>(kBlobSize * x + kBlobSize)};
    SurfaceDrawBoard(player, &old);
    SetUpdateRect(player, &old);
    DrawFallenColumn(player, x, offset);
    SDLU_ReleaseSurface(playerSpriteSurface[player]);
}

void GameView::StagePicturesChosen(int pictureSet)
{
    // The pictures must be loaded before the backgrounds are redrawn from them.
    LoadStagePictures(pictureSet);
    for (int player = 0; player < 2; player++)
        RedrawBoardBackground(player);

    BeginOpponent(pictureSet);
    // Contents go back over the fresh backgrounds, and everything is refreshed last.
    RedrawBoardContents(0);
    RedrawBoardContents(1);
    RefreshAll();
}

void GameView::ChooserOpened(int player)
{
    ShowChooser(player);
}

void GameView::ChooserPointed(int player, int from, int to)
{
    ShowChosenDigit(player, from, to);
}

void GameView::ChooserClosed(int player)
{
    HideChooser(player);
}
