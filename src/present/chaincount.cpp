/*
 * Draws the rising "n CHAIN!" counter on each player's sprite layer. StartChainCount formats the
 * text, records the tick it began and resets the shown frame, then draws the first frame.
 * UpdateChainCount turns elapsed ticks into a frame, returns early if that frame is already shown,
 * erases the previous frame's area, and draws the text with a dark shadow one pixel down and
 * right. The counter ends once the frame reaches kLastScoreFrame: the text is emptied, and
 * ChainCountShowing then reports false.
 */
#include "present/chaincount.h"

#include <cstdio>

#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/players.h"
#include "rules/zap.h"

char chainCountText[2][16];
DuroveziFont* chainFont;

namespace {

// Each frame of the floating score's rise lasts two ticks here, so the
// counter stays up about a second.
const int kTicksPerFrame = 2;
// Where the counter starts rising, in board pixels: the middle of the board.
const int kStartHeight = 200;

uint32_t chainStartTime[2];
// -1 means no frame of the counter is on screen yet.
int shownFrame[2] = {-1, -1};
int textWidth[2];

MRect TextArea(int player, int frame)
{
    // The text rises by the floating score's per-frame rise, measured up from the middle of the
    // board.
    const int top = kStartHeight - scoreTextRise[frame];
    const int left = (kGridAcross * kBlobSize - textWidth[player]) / 2;
    const int height = chainFont->surface->h;
    // One extra pixel down and right covers the shadow.
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height + 1),
            static_cast<int16_t>(left + textWidth[player] + 1)};
}

}  // namespace

void StartChainCount(int player, int link)
{
    // A counter already up is erased first, so a new chain step never leaves the old text behind.
    if (ChainCountShowing(player)) {
        MRect old = TextArea(player, shownFrame[player]);
        CleanSpriteArea(player, &old);
    }
    std::snprintf(chainCountText[player], sizeof chainCountText[player], "%d CHAIN!", link);
    textWidth[player] = GetTextWidth(chainFont, chainCountText[player]);
    chainStartTime[player] = GameTickCount();
    shownFrame[player] = -1;
    UpdateChainCount(player);
}

bool ChainCountShowing(int player)
{
    return chainCountText[player][0] != '\0';
}

void UpdateChainCount(int player)
{
    if (!ChainCountShowing(player))
        return;
    // Elapsed ticks are halved: 7 ticks gives frame 3.
    const int frame = static_cast<int>((GameTickCount() - chainStartTime[player]) / kTicksPerFrame);
    if (frame == shownFrame[player])
        return;

    if (shownFrame[player] >= 0) {
        MRect old = TextArea(player, shownFrame[player]);
        CleanSpriteArea(player, &old);
    }
    // The old frame has just been erased, so ending here leaves the board clean.
    if (frame >= kLastScoreFrame) {
        chainCountText[player][0] = '\0';
        shownFrame[player] = -1;
        return;
    }
    shownFrame[player] = frame;

    const MRect area = TextArea(player, frame);
    DuroveziFont* font = chainFont;
    MPoint shadow = {static_cast<int16_t>(area.top + 1), static_cast<int16_t>(area.left + 1)};
    MPoint pen = {area.top, area.left};
    SDLU_AcquireSurface(playerSpriteSurface[player]);
    for (const char* c = chainCountText[player]; *c != '\0'; c++) {
        const unsigned char glyph = static_cast<unsigned char>(*c);
        SurfaceBlitWeightedCharacter(font, glyph, &shadow, 0, 0, 0, scoreTextWeight[frame]);
        SurfaceBlitWeightedCharacter(font, glyph, &pen, 31, 28, 6, scoreTextWeight[frame]);
    }
    SDLU_ReleaseSurface(playerSpriteSurface[player]);
    SetUpdateRect(player, &area);
}
