/*
 * Draws each player's score as glyphs cut from one picture strip through a mask, over a copy of
 * the board's top corner, then puts the result in that player's window on screen. InitScore must
 * run first, because it makes the shared score surface and loads the strip and its mask.
 * DrawCharacter reads the strip, and the stage window draws with it too. ShowScore composes in
 * scoreSurface, making it current so DrawCharacter's blits land there, and only then copies it to
 * the screen.
 */
#include "present/scorewindow.h"

#include <cstdio>
#include <cstring>

#include "platform/SDLU.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/players.h"
#include "rules/score.h"

bool scoreWindowVisible[2] = {true, true};
MRect scoreWindowZRect;
MRect scoreWindowRect[2];
SDL_Surface* scoreSurface;
SDL_Surface* numberSurface;
SDL_Surface* numberMaskSurface;
const char characterList[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.0123456789!\"#$";

static const int kGlyphWidth = 16;
static const int kGlyphHeight = 32;
// Each character has one 16-pixel cell, so 41 characters make a strip 656 pixels wide; sizeof
// counts the terminator, which is why one is subtracted.
static const int kGlyphStripWidth = (sizeof characterList - 1) * kGlyphWidth;

void InitScore()
{
    scoreSurface = OpenBoardStrips(&scoreWindowZRect, scoreWindowRect, 0.89);
    numberSurface = LoadRequiredPICT(kScoreDigitsPicture, 16, kGlyphStripWidth, kGlyphHeight);
    numberMaskSurface = LoadRequiredPICT(kScoreDigitsMaskPicture, 1, kGlyphStripWidth, kGlyphHeight);

    for (int player = 0; player < 2; player++) {
        score[player] = 0;
        displayedScore[player] = 0;
        scoreTime[player] = 0;
    }
}

void ShowScore(int player)
{
    if (!scoreWindowVisible[player] || control[player] == kNobodyControl)
        return;

    char text[16];
    std::snprintf(text, sizeof text, "%d", displayedScore[player]);

    SDLU_AcquireSurface(scoreSurface);
    SDL_Rect background = {0, 0, 144, 32};
    SDL_Rect target = background;
    // The composition starts from the board's top-left 144 by 32 pixels, so no earlier score shows
    // through.
    SDLU_BlitSurface(boardSurface[player], &background, scoreSurface, &target);

    // The label is the two glyphs that follow the digits in the strip.
    MRect cell = {0, 2, kGlyphHeight, 2 + kGlyphWidth};
    DrawCharacter('!', &cell);
    OffsetMRect(&cell, kGlyphWidth, 0);
    DrawCharacter('"', &cell);

    // Digits are drawn right to left from the cell at 126, each 17 pixels left of the last: 305
    // puts 5 at 126, 0 at 109 and 3 at 92.
    cell = {0, 126, kGlyphHeight, 126 + kGlyphWidth};
    for (int i = static_cast<int>(std::strlen(text)) - 1; i >= 0; i--) {
        DrawCharacter(text[i], &cell);
        OffsetMRect(&cell, -(kGlyphWidth + 1), 0);
    }
    SDLU_ReleaseSurface(scoreSurface);

    SDL_Rect source = {0, 0, 144, 32};
    SDL_Rect window;
    SDLU_MRectToSDLRect(&scoreWindowRect[player], &window);
    SDLU_BlitFrontSurface(scoreSurface, &source, &window);
}

void DrawCharacter(char character, const MRect* rect)
{
    // Without the guard, strchr would match the terminator for '\0' and pick the cell at 656, past
    // the strip; a character not in the list draws nothing.
    const char* found = character != '\0' ? std::strchr(characterList, character) : nullptr;
    if (found == nullptr)
        return;
    // The left edge is the cell index times 16: 'A' starts at 0, '0' at 27 × 16 = 432.
    const int16_t left = static_cast<int16_t>((found - characterList) * kGlyphWidth);
    MRect glyph = {0, left, kGlyphHeight, static_cast<int16_t>(left + kGlyphWidth)};
    SurfaceBlitMask(numberSurface, numberMaskSurface, SDLU_GetCurrentSurface(), &glyph, &glyph, rect);
}
