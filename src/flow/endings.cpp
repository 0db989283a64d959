/*
 * Plays the illustrated ending and credit pages and the scrolling credit roll, paced by
 * MTickCount. PlayPages runs one EndingSequence: for each page it loads a tall picture, and for
 * each frame ComposeCreditPage copies a moving window of it to a work surface, darkens bands
 * behind the page's two lines, types them in and fades the page's credit group in and out as a
 * panel. Between frames WaitForFrame polls input, which ends the sequence or only sets finished,
 * by the sequence's Response. ClosingCredits scrolls gameCredits up over a saved strip of its
 * picture.
 */
#include "flow/endings.h"

#include "audio/fmodmusic.h"
#include "flow/run.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "prefs/prefs.h"
#include "present/hiscore.h"
#include "present/screen.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/score.h"

// Page N's panel shows group N, and the roll walks every group in order; empty lines keep a slot
// on a page but are skipped by the roll.
const CreditGroup gameCredits[kCreditGroups] = {
    {"Programming By:", {"Tavik", "", "", "", ""}},
    {"Artwork, Graphics:", {"Tavik", "Every picture is", "drawn by the game's", "own generator", ""}},
    {"Music and SFX:", {"Tavik", "Every tune and sound", "is made by the game's", "own generator", ""}},
    {"Tested By:", {"Mira", "Jonas", "Petra", "", ""}},
    {"More Testing By:", {"Olek", "Hana", "Viktor", "", ""}},
    {"Special Thanks:", {"Family and friends", "Everyone who played", "the early versions", "", ""}},
    {"Dedication:", {"This Game", "Is Dedicated To", "My Wife and", "Our Kids...", ""}},
    {"Published By:", {"Tavik", "", "", "", ""}},
    {"PRESS ESC:", {"PRESS THE ESC KEY", "OR CLICK THE LEFT", "", "MOUSE BUTTON", ""}},
};

// Lines fade in near the bottom of the screen and out near the top.
const int creditFade[kCreditFadeSteps] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
    11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11,
    10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

static const int kPages = kCreditPages;
// Frames per page, each due kPageTicks after the last, so an uninterrupted page lasts 1000 ticks
// after its fade-in.
static const int kPageFrames = 250;
static const int kPageTicks = 4;
static const int kTallHeight = 730;
// Travel of the picture window over the tall surface: a page starts at 0 and moves down, or at
// kScrollRange and moves up, one row per frame.
static const int kScrollRange = kTallHeight - kPictureHeight;

static const char* const finalVictoryText[kPages][2] = {
    {"Congratulations!", ""},
    {"You've managed to vaporize all", "of the rampaging candies!"},
    {"Your quick thinking and sharp", "reflexes have saved the day."},
    {"", ""},
    {"", ""},
    {"", ""},
    {"Thanks for playing My Sugarquake Game!", ""},
};

static const char* const creditVictoryText[kPages][2] = {
    {"Sugarquake! - For EveryOne...", ""},
    {"This Computer Game Was Created By", "Tavik in the Winter of 2005-2013!"},
    {"Written in C++ With The SDL Library,", "Every Picture and Tune Made By Code!"},
    {"It has Passed The Full Testing Stages", "And NO Error's Were Found..."},
    {"Special Thanks To All Who Have Supported", "This Development!"},
    {"My Family Is My World...", "I - LOVE - THEM - ALL..."},
    {"Thanks For Playing My Sugarquake Game!", ""},
};

struct PageLayout {
    // Top-left of the name panel; a panelY of 230 also places the page's own lines near the top (y
    // 100), any other value near y 400.
    int panelX;
    int panelY;
    bool scrollsDown;
    int nameSpacing;
};

static const PageLayout pageLayout[kPages] = {
    {340, 230, true, 40}, {30, 230, false, 19}, {30, 230, true, 19},   {30, 30, false, 19},
    {340, 30, true, 23},  {340, 230, false, 19}, {30, 230, false, 23},
};

// What a click, Escape or a fresh key does while a page waits for its next
// frame. The ending marks the program as finishing and plays on; the credits
// end whole, since whoever asked for them has seen what they wanted.
enum class Response { kFinishProgram, kEndSequence };

struct EndingSequence {
    const char* const (*text)[2];
    int textFont;
    int nameFont;
    Response response;
    // Fades out after every page, including one cut short by input.
    bool fadeAfterPage;
};

// Draws text one glyph at a time from a single pen handed to the blit by address for each
// character; MPoint is built {vertical, horizontal}, so y comes first.
static void DrawWeightedText(DuroveziFont* font, const char* text, int x, int y, int r, int g, int b, int weight)
{
    MPoint pen = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
    for (const char* c = text; *c != '\0'; c++)
        SurfaceBlitWeightedCharacter(font, static_cast<unsigned char>(*c), &pen, r, g, b, weight);
}

static void CopyToScreen(SDL_Surface* surface, int sourceY)
{
    SDL_Rect from = {0, static_cast<Sint16>(sourceY), kPictureWidth, kPictureHeight};
    SDL_Rect to = {0, 0, kPictureWidth, kPictureHeight};
    SDLU_BlitFrontSurface(surface, &from, &to);
}

struct PagePositions {
    MPoint text[2];
    MPoint heading;
    MPoint names[kCreditLines];
};

// Centres each page line on x 320 and the heading in the panel, whose width the caller passes as
// the panel glyph's; the names hang below the heading from one shared left edge, spaced by the
// layout's nameSpacing.
static PagePositions LayOutPage(const EndingSequence& sequence, int page, int panelWidth)
{
    DuroveziFont* textFont = GetFont(sequence.textFont);
    DuroveziFont* nameFont = GetFont(sequence.nameFont);
    const PageLayout& layout = pageLayout[page];
    const CreditGroup& group = gameCredits[page];
    PagePositions at;

    for (int line = 0; line < 2; line++) {
        const int y = (layout.panelY == 230 ? 100 : 400) + 30 * line;
        const int x = 320 - GetTextWidth(textFont, sequence.text[page][line]) / 2;
        at.text[line] = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
    }

    const int headingX = layout.panelX + (panelWidth - GetTextWidth(textFont, group.heading)) / 2;
    at.heading = {static_cast<int16_t>(layout.panelY + 45), static_cast<int16_t>(headingX)};

    // The names share one left edge, set by the widest of them, under a centred heading.
    int left = layout.panelX + panelWidth;
    // Starting from the panel's right edge, left becomes the smallest centred x: with panelX 30,
    // width 280 and names 100 and 160 wide, x is 120 and 90, so left is 90.
    for (const char* name : group.lines) {
        const int x = layout.panelX + (panelWidth - GetTextWidth(nameFont, name)) / 2;
        if (x < left)
            left = x;
    }
    // The names start below the heading, however tall its font.
    int namesTop = layout.panelY + 65;
    // The font surface's height serves as the heading's line height; without a surface the names
    // stay at panelY + 65.
    if (textFont->surface != nullptr && namesTop < at.heading.v + textFont->surface->h)
        namesTop = at.heading.v + textFont->surface->h;
    for (int line = 0; line < kCreditLines; line++) {
        const int y = namesTop + layout.nameSpacing * line;
        at.names[line] = {static_cast<int16_t>(y), static_cast<int16_t>(left)};
    }
    return at;
}

// Each character appears one frame after the one before it and darkens to
// full strength over the next thirty frames.
static void TypePageText(DuroveziFont* font, const char* const text[2], const MPoint at[2], int frame)
{
    // budget is the count of characters shown, one more per frame after frame 20, running on
    // across both lines; each character's weight is what is left of the budget when it is reached,
    // so at frame 25 the first five show at weights 5, 4, 3, 2 and 1.
    int budget = frame - 20;
    for (int line = 0; line < 2 && budget > 0; line++) {
        MPoint pen = at[line];
        MPoint shadow = {static_cast<int16_t>(pen.v + 1), static_cast<int16_t>(pen.h + 1)};
        for (const char* c = text[line]; *c != '\0' && budget > 0; c++) {
            const int weight = budget < 31 ? budget : 31;
            const unsigned char glyph = static_cast<unsigned char>(*c);
            SurfaceBlitWeightedCharacter(font, glyph, &shadow, 0, 0, 0, weight);
            SurfaceBlitWeightedCharacter(font, glyph, &pen, 31, 31, 31, weight);
            budget--;
        }
    }
}

static int PanelWeight(int frame)
{
    // Rises from 0 at frame 10 to 31 by frame 41, holds, then falls from 31 at frame 210 to 0 at
    // frame 241; frame 220 gives 21.
    const int weight = frame <= 210 ? frame - 10 : 241 - frame;
    return weight < 0 ? 0 : weight > 31 ? 31 : weight;
}

static void DrawPanel(const EndingSequence& sequence, int page, const PagePositions& at, int weight)
{
    // Nearly opaque, so the candies of the picture beneath never show through the names.
    MPoint pen = {static_cast<int16_t>(pageLayout[page].panelY), static_cast<int16_t>(pageLayout[page].panelX)};
    // The whole panel is one '*' glyph of the panel font; at weight 31 it is drawn at 27.
    SurfaceBlitWeightedCharacter(GetFont(kPanelFont), '*', &pen, 31, 31, 31, weight * 7 / 8);

    const CreditGroup& group = gameCredits[page];
    // The heading and names are black at the panel's own weight, so they appear and vanish with
    // it.
    DrawWeightedText(GetFont(sequence.textFont), group.heading, at.heading.h, at.heading.v, 0, 0, 0, weight);
    for (int line = 0; line < kCreditLines; line++)
        DrawWeightedText(GetFont(sequence.nameFont), group.lines[line], at.names[line].h, at.names[line].v, 0, 0, 0,
                         weight);
}

static bool ExitKeyIsPressed()
{
    SavePrefs();
    SDLU_PumpEvents();
    return SDL_GetKeyState(nullptr)[SDLK_ESCAPE] != 0;
}

// Waits for the frame due at tick, answering clicks, Escape and keys
// meanwhile; true when the sequence is to end now.
static bool WaitForFrame(const EndingSequence& sequence, uint32_t tick, Uint32 pressesBefore)
{
    // Loops until the frame's tick has passed; a frame already late returns false at once, so a
    // slow page catches up. Under kEndSequence a click, Escape or any key pressed since the
    // sequence began ends it; under kFinishProgram a click or Escape only sets finished and the
    // page plays on.
    while (MTickCount() <= tick) {
        if (quitRequested)
            return true;
        // Escape is polled first, as it always was: polling saves the preferences.
        const bool asked = ExitKeyIsPressed() || SDLU_Button();
        if (sequence.response == Response::kEndSequence && (asked || SDLU_FreshPress(pressesBefore)))
            return true;
        if (asked)
            finished = true;
        SDLU_Yield();
    }
    return false;
}

// The three ways through the pages: after the last stage, from the pause's
// Credits, and from the start menu's Quit.
static const EndingSequence kSequences[kPageSequences] = {
    {finalVictoryText, kBigFont, kSmallFont, Response::kFinishProgram, true},
    {creditVictoryText, kBalloonFont, kBalloonFont, Response::kEndSequence, false},
    {creditVictoryText, kBigFont, kSmallFont, Response::kEndSequence, true},
};

// The page's own lines stand on a band of the picture darkened for them.
static void ShadeBehindPageText(const EndingSequence& sequence, int page, const MPoint at[2], SDL_Surface* work)
{
    // The band reaches 4 rows above the line, 2 below its font height, and 12 columns beyond each
    // end.
    DuroveziFont* font = GetFont(sequence.textFont);
    for (int line = 0; line < 2; line++) {
        const char* text = sequence.text[page][line];
        if (*text == '\0')
            continue;
        const int width = GetTextWidth(font, text);
        const MRect band = {static_cast<int16_t>(at[line].v - 4), static_cast<int16_t>(at[line].h - 12),
                            static_cast<int16_t>(at[line].v + font->surface->h + 2),
                            static_cast<int16_t>(at[line].h + width + 12)};
        ShadeForText(work, band);
    }
}

// Builds frame `frame` of page `page` of sequence `which` on work: the window of tall at windowY,
// the shaded bands, then, with work locked, the typed lines and the panel once its weight is above
// 0.
void ComposeCreditPage(int which, int page, int frame, SDL_Surface* tall, int windowY, SDL_Surface* work)
{
    const EndingSequence& sequence = kSequences[which];
    const PagePositions at = LayOutPage(sequence, page, GetFont(kPanelFont)->width[static_cast<unsigned char>('*')]);
    SDL_Rect from = {0, static_cast<Sint16>(windowY), kPictureWidth, kPictureHeight};
    SDL_Rect to = {0, 0, kPictureWidth, kPictureHeight};
    SDLU_BlitSurface(tall, &from, work, &to);

    ShadeBehindPageText(sequence, page, at.text, work);
    SDLU_AcquireSurface(work);
    TypePageText(GetFont(sequence.textFont), sequence.text[page], at.text, frame);
    const int weight = PanelWeight(frame);
    if (weight > 0)
        DrawPanel(sequence, page, at, weight);
    SDLU_ReleaseSurface(work);
}

static void PlayPages(const EndingSequence& sequence)
{
    // Recovers the sequence's index from its address, so the argument must be an element of
    // kSequences.
    const int which = static_cast<int>(&sequence - kSequences);
    ChooseMusic(kEndingMusic);

    SDL_Rect tallSize = {0, 0, kPictureWidth, kTallHeight};
    SDL_Rect workSize = {0, 0, kPictureWidth, kPictureHeight};
    SDL_Surface* tall = SDLU_InitSurface(&tallSize, 16);
    SDL_Surface* work = SDLU_InitSurface(&workSize, 16);
    // A missing first picture shows black, not the surface's fresh white.
    SDL_FillRect(tall, &tallSize, 0);

    // Presses are counted from here, so a key already held when the pages start does not end them.
    const Uint32 pressesBefore = SDLU_PressCount();
    bool ended = false;
    for (int page = 0; page < kPages && !ended; page++) {
        const PageLayout& layout = pageLayout[page];
        int windowY = layout.scrollsDown ? 0 : kScrollRange;

        DrawPICTInSurface(tall, kFirstEndingPicture + page);
        CopyToScreen(tall, windowY);
        QuickFadeIn();

        // Frame ticks run on from the fade-in's end by kPageTicks each, whatever the drawing
        // costs, so a late frame is followed at once by the next.
        uint32_t tick = MTickCount();
        for (int frame = 0; frame < kPageFrames; frame++) {
            ComposeCreditPage(which, page, frame, tall, windowY, work);
            CopyToScreen(work, 0);

            windowY += layout.scrollsDown ? 1 : -1;
            tick += kPageTicks;
            if (WaitForFrame(sequence, tick, pressesBefore)) {
                ended = true;
                break;
            }
        }
        // Checked after the frame loop, so a page cut short also fades out before the page loop
        // stops.
        if (sequence.fadeAfterPage)
            QuickFadeOut();
    }

    SDL_FreeSurface(tall);
    SDL_FreeSurface(work);
}

void FinalVictory()
{
    PlayPages(kSequences[kEndingPages]);
}

void NewCreditVictory()
{
    PlayPages(kSequences[kPauseCreditPages]);
}

void NewCreditVictory2011()
{
    PlayPages(kSequences[kMenuCreditPages]);
}

// The drop key a player still holds as the game ends does not wave the
// picture away; a fresh press or a click does.
static void ShowEndOfGamePicture(int picture)
{
    const Uint32 pressesBefore = SDLU_PressCount();
    // The deadline is set before the fade-out and fade-in, so their time counts toward the 1000
    // ticks the picture can stay.
    const uint32_t deadline = MTickCount() + 1000;
    QuickFadeOut();
    DrawPICTInSurface(frontSurface, picture);
    SDLU_Flip(frontSurface);
    QuickFadeIn();
    while (MTickCount() <= deadline && !quitRequested) {
        SDLU_Yield();
        if (SDLU_FreshPress(pressesBefore) || SDLU_Button())
            break;
    }
    QuickFadeOut();
}

void ShowGameOverScreen()
{
    ShowEndOfGamePicture(kGameOverPicture);
}

void ShowGameEndedScreen()
{
    ShowEndOfGamePicture(kGameEndedPicture);
}

void TotalVictory()
{
    // A match watched stops where its recording stops, before any ending.
    if (!recordsOpen)
        return;
    // Added before the pages play, since input during them may set finished and so skip the roll.
    AddHiscore(score[0]);
    QuickFadeOut();
    DoFullRepaint = NoPaint;
    FinalVictory();
    // The roll belongs to the game won, and to nothing else.
    if (!finished)
        ClosingCredits();
    showStartMenu = true;
}

static const int kStripLeft = 50;
static const int kStripWidth = 250;
static const int kStripHeight = kPictureHeight;
// The roll runs at most 1500 steps of 3 ticks, its origin rising one row per step.
static const int kRollSteps = 1500;
static const int kRollTicks = 3;
static const int kHiddenHeading = 4;

// Escape is polled first, as it always was: polling saves the preferences.
static bool RollInterrupted(Uint32 pressesBefore)
{
    return ExitKeyIsPressed() || SDLU_Button() || SDLU_FreshPress(pressesBefore) || quitRequested;
}

// One step of the roll: every credit line that is on screen at its fade weight.
static void DrawRoll(int originY)
{
    DuroveziFont* headingFont = GetFont(kSmallFont);
    DuroveziFont* lineFont = GetFont(kTinyFont);
    const int x0 = 50;
    int y = originY;
    for (const CreditGroup& group : gameCredits) {
        // Group 4 carries on the testers' list of group 3 without a heading of its own.
        if (&group != &gameCredits[kHiddenHeading]) {
            const int v = y + 25;
            if (v > kStripHeight)
                return;
            if (v > 0)
                DrawWeightedText(headingFont, group.heading, x0, v, 31, 31, 0, creditFade[v / 4]);
            y += 50;
        }
        for (const char* line : group.lines) {
            if (line[0] == '\0')
                continue;
            const int v = y;
            if (v > kStripHeight)
                break;
            if (v > 0)
                DrawWeightedText(lineFont, line, x0 + 20, v, 31, 31, 0, creditFade[v / 4]);
            y += 20;
        }
    }
}

void ClosingCredits()
{
    if (quitRequested)
        return;
    const Uint32 pressesBefore = SDLU_PressCount();
    DrawPICTInSurface(frontSurface, kCreditsRollPicture);
    SDLU_Flip(frontSurface);

    SDL_Rect strip = {0, 0, kStripWidth, kStripHeight};
    SDL_Rect onScreen = {kStripLeft, 0, kStripWidth, kStripHeight};
    SDL_Surface* backup = SDLU_InitSurface(&strip, 16);
    SDL_Surface* work = SDLU_InitSurface(&strip, 16);
    SDL_Rect from = onScreen, to = strip;
    // The strip's background is saved once and copied to work at each step, erasing the lines
    // drawn in the step before.
    SDLU_BlitSurface(frontSurface, &from, backup, &to);

    QuickFadeIn();
    ChooseMusic(kLoadingMusic);
    uint32_t tick = MTickCount();
    // The roll starts low, its first heading at row 475, where creditFade gives weight 0, and
    // rises into view.
    int originY = 450;

    bool interrupted = false;
    for (int step = 0; step < kRollSteps && !interrupted && !quitRequested; step++) {
        SDL_Rect whole = strip, into = strip;
        SDLU_BlitSurface(backup, &whole, work, &into);
        SDLU_AcquireSurface(work);
        // Step ticks are scheduled from the start, 3 apart, so a slow step is followed at once by
        // the next.
        tick += kRollTicks;
        DrawRoll(originY);
        SDLU_ReleaseSurface(work);
        originY--;
        SDL_Rect source = strip, target = onScreen;
        SDLU_BlitFrontSurface(work, &source, &target);

        while (MTickCount() <= tick) {
            if (RollInterrupted(pressesBefore)) {
                interrupted = true;
                break;
            }
            SDLU_Yield();
        }
    }

    // A roll that ran its course stays up until a click, Escape, fresh key or quit; the extra poll
    // after that saves the preferences once more.
    if (!interrupted) {
        while (!RollInterrupted(pressesBefore))
            SDLU_Yield();
        ExitKeyIsPressed();
    }

    QuickFadeOut();
    SDL_FreeSurface(backup);
    SDL_FreeSurface(work);
}
