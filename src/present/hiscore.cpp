#include "present/hiscore.h"

#include <cstdio>
#include <cstring>

#include "audio/fmodsoundfx.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "platform/keypoll.h"
#include "prefs/prefs.h"
#include "present/pause.h"
#include "present/scorewindow.h"
#include "present/screen.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/match.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/stage.h"

// Column 2 holds three of colour 1 over two of colour 2, column 3 two more of
// colour 1: the pair of 2s dropped beside them in column 1 clears the 2s, and
// the 1s fall onto column 3's for a second chain step.
const Combo defaultBest = {
    {
        {0},
        {0},
        {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
        {0},
        {0},
    },
    2, 2, 0, 0, 14, 1, 3, 0, 490, "Tutorial",
};

Combo best = defaultBest;
Combo evenBetter;

// The name of the initial entries, and of a record whose entry was cut short
// by a quit before any letter was typed.
#define DEFAULT_NAME "Your Name Here"

HighScore scores[kHallOfFameSize] = {
    {DEFAULT_NAME, 40000}, {DEFAULT_NAME, 36000}, {DEFAULT_NAME, 32000}, {DEFAULT_NAME, 28000},
    {DEFAULT_NAME, 24000}, {DEFAULT_NAME, 20000}, {DEFAULT_NAME, 16000}, {DEFAULT_NAME, 12000},
    {DEFAULT_NAME, 8000},  {DEFAULT_NAME, 4000},
};

char highScoreName[kHighScoreNameSize];
const char* highScoreText = "";
const char* highScoreRank = "";

bool recordsOpen = true;
bool enteredHallOfFame = false;
bool setBestCombo = false;

void InitPotentialCombos()
{
    std::memset(potentialCombo, 0, sizeof potentialCombo);
    potentialCombo[0].player = 0;
    potentialCombo[1].player = 1;
}

void SubmitCombo(Combo* combo)
{
    if (!recordsOpen)
        return;
    if (combo->points > best.points && combo->points > evenBetter.points) {
        PlayMono(kSoundCombo);
        evenBetter = *combo;
    }
}

// The hall of fame takes only games of one keyboard player against the computer.
static int HallOfFameRank(long points)
{
    if (players != 1 || control[0] != kPlayerControl || control[1] != kAIControl)
        return -1;
    for (int rank = 0; rank < kHallOfFameSize; rank++) {
        if (scores[rank].score <= points)
            return rank;
    }
    return -1;
}

void AddHiscore(long points)
{
    // The dialog reads these texts while it runs.
    static char rankText[32];
    static char comboText[64];
    if (!recordsOpen)
        return;

    const int rank = HallOfFameRank(points);
    if (rank >= 0)
        std::snprintf(rankText, sizeof rankText, "%ld points", points);
    const char* who = "You";
    if (players == 2)
        who = evenBetter.player == 0 ? "Player 1" : "Player 2";
    const bool bestCombo = evenBetter.points > best.points;

    if (bestCombo && rank >= 0) {
        highScoreText = "You Got A High Score And The Best Combo!";
        highScoreRank = rankText;
    } else if (bestCombo) {
        std::snprintf(comboText, sizeof comboText, "Congratulations! %s Got The Best Combo!", who);
        highScoreText = comboText;
        highScoreRank = "";
    } else if (rank >= 0) {
        highScoreText = "Congratulations! You Got A High Score!";
        highScoreRank = rankText;
    } else {
        return;
    }

    // One name for both records. A quit during the entry keeps the record
    // under what was typed so far.
    RunDialog(kHiScoreDialog);
    if (highScoreName[0] == '\0')
        std::strcpy(highScoreName, DEFAULT_NAME);
    highScoreName[kRecordNameLength] = '\0';

    enteredHallOfFame |= rank >= 0;
    setBestCombo |= bestCombo;
    if (bestCombo) {
        best = evenBetter;
        std::strcpy(best.name, highScoreName);
    }
    if (rank >= 0) {
        for (int entry = kHallOfFameSize - 1; entry > rank; entry--)
            scores[entry] = scores[entry - 1];
        std::strcpy(scores[rank].name, highScoreName);
        scores[rank].score = static_cast<int32_t>(points);
    }
    SavePrefs();
}

static const int kHallRankLeft = 85;
static const int kHallNameStop = 429;
static const int kHallDotsStop = 449;
// The scores end at one column, so their digits of a kind line up.
static const int kHallScoreRight = 560;
// The rows are written on the stage's picture darkened beneath them.
static const MRect kHallArea = {12, 60, 460, 580};

static SDL_Surface* s_hallPicture = nullptr;

static void RepaintHallOfFame()
{
    SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight}, screen = whole;
    SDLU_BlitFrontSurface(s_hallPicture, &whole, &screen);
}

static void DrawText(DuroveziFont* font, const char* text, MPoint* pen, const int colour[3])
{
    for (const char* c = text; *c != '\0'; c++)
        SurfaceBlitCharacter(font, static_cast<unsigned char>(*c), pen, colour[0], colour[1], colour[2], 1);
}

static void DrawCentredText(DuroveziFont* font, const char* text, int top, const int colour[3])
{
    MPoint pen = {static_cast<int16_t>(top), static_cast<int16_t>(320 - GetTextWidth(font, text) / 2)};
    DrawText(font, text, &pen, colour);
}

// Ten lines, each shading further from white towards the tint: rank, name cut
// off where the dot leaders begin, the dots, and the score in its own column.
static void DrawHallOfFame(DuroveziFont* font, const int tint[3])
{
    const int white[3] = {31, 31, 31};
    DrawCentredText(font, "THE HALL OF FAME!", 20, white);

    // The ranks end at one column, so every name starts at the same place.
    const int nameLeft = kHallRankLeft + GetTextWidth(font, "10. ");
    for (int rank = 0; rank < kHallOfFameSize; rank++) {
        int colour[3];
        for (int part = 0; part < 3; part++)
            colour[part] = ((10 - rank) * 31 + tint[part] * rank) / 10;

        char number[16];
        std::snprintf(number, sizeof number, "%d. ", rank + 1);
        MPoint pen = {static_cast<int16_t>(75 + 38 * rank), static_cast<int16_t>(nameLeft - GetTextWidth(font, number))};
        DrawText(font, number, &pen, colour);
        // A name read back from a damaged file may lack its terminator.
        const char* name = scores[rank].name;
        for (int i = 0; i < kRecordNameLength && name[i] != '\0' && pen.h <= kHallNameStop; i++)
            SurfaceBlitCharacter(font, static_cast<unsigned char>(name[i]), &pen, colour[0], colour[1], colour[2], 1);
        while (pen.h <= kHallDotsStop)
            SurfaceBlitCharacter(font, '.', &pen, colour[0], colour[1], colour[2], 1);

        char points[16];
        std::snprintf(points, sizeof points, "%d", static_cast<int>(scores[rank].score));
        pen.h = static_cast<int16_t>(kHallScoreRight - GetTextWidth(font, points));
        DrawText(font, points, &pen, colour);
    }
}

void ShowHiscore()
{
    SDL_Surface* picture = LoadRequiredPICT(BackdropPicture(ViewRandomBefore(12)), 16, kPictureWidth, kPictureHeight);
    SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight};
    SDL_Surface* fade = SDLU_InitSurface(&whole, 16);

    SDL_Color sample;
    SDLU_GetPixel(picture, ViewRandomBefore(kPictureWidth), ViewRandomBefore(kPictureHeight), &sample);
    const Uint8 parts[3] = {sample.r, sample.g, sample.b};
    int tint[3];
    // A pale tint, so the lowest row still reads on the darkened picture.
    for (int part = 0; part < 3; part++)
        tint[part] = parts[part] / 32 + 24;

    ShadeForText(picture, kHallArea);
    SDLU_AcquireSurface(picture);
    DrawHallOfFame(GetFont(kBigFont), tint);
    SDLU_ReleaseSurface(picture);

    s_hallPicture = picture;
    void (*const previousRepaint)() = DoFullRepaint;
    DoFullRepaint = RepaintHallOfFame;

    SDL_FillRect(frontSurface, nullptr, 0);
    SDLU_Flip(frontSurface);
    SDLU_SetBrightness(1.0f);
    FadeScreen(picture, fade, 31, -32);

    while (!AnyKeyIsPressed() && !SDLU_Button() && !RunIsOver())
        SDLU_Yield();

    FadeScreen(picture, fade, -31, 32);
    SDLU_SetBrightness(0.0f);
    DoFullRepaint = previousRepaint;
    s_hallPicture = nullptr;
    SDL_FreeSurface(fade);
    SDL_FreeSurface(picture);
}

static const int kComboTitleTop = 40, kComboHolderTop = 410;

void ShowBestComboTitles()
{
    DuroveziFont* font = GetFont(kBigFont);
    const int white[3] = {31, 31, 31};
    for (const int top : {kComboTitleTop, kComboHolderTop})
        ShadeForText(backdropSurface, {static_cast<int16_t>(top - 6), 40, static_cast<int16_t>(top + 32), 600});
    SDLU_AcquireSurface(backdropSurface);
    DrawCentredText(font, "THE BEST COMBO...", kComboTitleTop, white);
    char holder[80];
    std::snprintf(holder, sizeof holder, "%.*s (%d points)", kRecordNameLength, best.name,
                  static_cast<int>(best.points));
    DrawCentredText(font, holder, kComboHolderTop, white);
    SDLU_ReleaseSurface(backdropSurface);
}
