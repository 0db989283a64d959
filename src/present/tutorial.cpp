/*
 * Shows the tutorial guide's speech balloon, typing its text one character at a time. StartBalloon
 * fills in the player's key names and sizes the balloon to the text while keeping its bottom-right
 * corner fixed. It then draws the empty shape into balloonSurface, a backdrop-sized surface made
 * once by InitBalloon, so the same coordinates serve both surfaces and the screen. UpdateBalloon
 * is then called repeatedly; balloonTime holds the tick of its next step, and kBalloonStopped
 * keeps it idle. Typing goes on only while player 0 is under automatic control.
 */
#include "present/tutorial.h"

#include <cstring>

#include "control/control.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/opponent.h"
#include "present/pause.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/picture_numbers.h"
#include "rules/players.h"

DuroveziFont* balloonFont = nullptr;
SDL_Surface* balloonSurface = nullptr;
MRect balloonRect = {0, 0, 190, 210};
char balloonMsg[kBalloonMsgSize];
char* balloonChar = nullptr;
MPoint balloonPt;
int balloonTime = kBalloonStopped;

static const int kBalloonMargin = 10;
static const int kBalloonLineHeight = 20;
static const int kBalloonTail = 25;
static const int kBalloonMinimumWidth = 40;
static const int kTypingTicks = 2;
static const int kFinishedBalloonTicks = 110;

static int Now()
{
    return static_cast<int>(GameTickCount());
}

void InitBalloon()
{
    balloonFont = GetFont(kBalloonFont);
    if (balloonSurface == nullptr) {
        SDL_Rect size = {0, 0, static_cast<Uint16>(backdropSurface->w), static_cast<Uint16>(backdropSurface->h)};
        balloonSurface = SDLU_InitSurface(&size, 16);
    }
}

// Key names go in by plain replacement: the texts are never used as a format.
static void FillInKeyName(char* message, const char* token, int key)
{
    char* found = std::strstr(message, token);
    // Only the first occurrence of the token is replaced.
    if (found == nullptr)
        return;
    const char* name = SDL_GetKeyName(static_cast<SDLKey>(key));
    const size_t nameLength = std::strlen(name);
    const size_t tokenLength = std::strlen(token);
    const size_t tailLength = std::strlen(found + tokenLength);
    // Counts the bytes from the token's start to the end of the buffer, keeping one for the
    // terminator; the name and then the tail are cut to fit them.
    const size_t room = kBalloonMsgSize - 1 - static_cast<size_t>(found - message);
    const size_t keptName = nameLength < room ? nameLength : room;
    const size_t keptTail = tailLength < room - keptName ? tailLength : room - keptName;
    // The tail moves first because a name longer than the token would overwrite it. In "Press ~~
    // now", a four-letter name shifts " now" two places right, then fills the gap.
    std::memmove(found + keptName, found + tokenLength, keptTail);
    std::memcpy(found, name, keptName);
    found[keptName + keptTail] = '\0';
}

static void ShowBalloonArea()
{
    SDL_Rect area;
    SDLU_MRectToSDLRect(&balloonRect, &area);
    SDL_Rect screen = area;
    SDLU_BlitFrontSurface(balloonSurface, &area, &screen);
}

static void EraseBalloon()
{
    SDL_Rect area;
    SDLU_MRectToSDLRect(&balloonRect, &area);
    SDL_Rect screen = area;
    SDLU_BlitFrontSurface(backdropSurface, &area, &screen);
}

static void DrawBalloonShape()
{
    SDL_Rect area;
    SDLU_MRectToSDLRect(&balloonRect, &area);
    SDL_Rect inside = area;
    SDLU_BlitSurface(backdropSurface, &area, balloonSurface, &inside);

    MRect body = balloonRect;
    // The body leaves the bottom 25 pixels for the tail.
    body.bottom = static_cast<int16_t>(body.bottom - kBalloonTail);
    SDL_Rect bodyArea;
    SDLU_MRectToSDLRect(&body, &bodyArea);
    SurfaceGetEdges(balloonSurface, &body);
    SDL_FillRect(balloonSurface, &bodyArea, SDL_MapRGB(balloonSurface->format, 255, 255, 255));
    // The dialog box's border and rounded corners, over the saved backdrop corners.
    SurfaceCurveEdges(balloonSurface, &body);

    // The tail is a black glyph with a white one inside it, both from one pen point.
    SDLU_AcquireSurface(balloonSurface);
    // The tail's pen point is two pixels above the body's bottom and 40 pixels in from its right.
    const MPoint tail = {static_cast<int16_t>(body.bottom - 2), static_cast<int16_t>(body.right - 40)};
    MPoint pen = tail;
    SurfaceBlitCharacter(balloonFont, 0xC1, &pen, 0, 0, 0, 0);
    pen = tail;
    SurfaceBlitCharacter(balloonFont, 0xAA, &pen, 31, 31, 31, 0);
    SDLU_ReleaseSurface(balloonSurface);
}

void StartBalloon(const char* text)
{
    std::strncpy(balloonMsg, text, kBalloonMsgSize - 1);
    balloonMsg[kBalloonMsgSize - 1] = '\0';
    FillInKeyName(balloonMsg, "~~", playerKeys[0][kKeyLeft]);
    FillInKeyName(balloonMsg, "||", playerKeys[0][kKeyRight]);
    FillInKeyName(balloonMsg, "``", playerKeys[0][kKeyDrop]);
    FillInKeyName(balloonMsg, "{{", playerKeys[0][kKeyRotate]);

    // The old balloon is erased at its old size, before the rectangle changes.
    EraseBalloon();
    // Right and bottom stay fixed. A text 100 pixels wide gives left 210 − 100 − 25 = 85, and one
    // line gives top 190 − 40 − 25 = 125, leaving a body 40 pixels tall.
    balloonRect.left = static_cast<int16_t>(balloonRect.right - CalculateBalloonWidth(balloonMsg) - kBalloonTail);
    balloonRect.top = static_cast<int16_t>(balloonRect.bottom - CalculateBalloonHeight(balloonMsg) - kBalloonTail);
    DrawBalloonShape();
    ShowBalloonArea();

    balloonPt.v = static_cast<int16_t>(balloonRect.top + kBalloonMargin);
    balloonPt.h = static_cast<int16_t>(balloonRect.left + kBalloonMargin);
    // Typing starts from the first character of the filled-in text.
    balloonChar = balloonMsg;
    balloonTime = Now();
    OpponentChatter(1);
}

int CalculateBalloonWidth(const char* text)
{
    // Returns the widest line in font pixels, at least 40; a line ends at a newline or at the end
    // of the text.
    int widest = kBalloonMinimumWidth;
    int line = 0;
    for (const char* c = text;; c++) {
        if (*c == '\n' || *c == '\0') {
            if (line > widest)
                widest = line;
            if (*c == '\0')
                return widest;
            line = 0;
        } else {
            line += balloonFont->width[static_cast<unsigned char>(*c)];
        }
    }
}

int CalculateBalloonHeight(const char* text)
{
    int breaks = 0;
    for (const char* c = text; *c != '\0'; c++) {
        if (*c == '\n')
            breaks++;
    }
    // Allows one line more than the text holds, the extra 20 covering the two 10-pixel margins, so
    // text with no newline gives 40.
    return (breaks + 2) * kBalloonLineHeight;
}

void UpdateBalloon()
{
    if (control[0] != kAutoControl || Now() < balloonTime)
        return;

    // A null pointer means the whole text is typed and its pause has run out.
    if (balloonChar == nullptr) {
        EraseBalloon();
        StopBalloon();
        return;
    }

    const unsigned char ch = static_cast<unsigned char>(*balloonChar);
    if (ch == '\0') {
        OpponentChatter(0);
        balloonChar = nullptr;
        // The finished balloon stays up for 110 ticks before it is erased.
        balloonTime += kFinishedBalloonTicks;
        return;
    }
    balloonChar++;
    // Newlines and zero-width characters add no delay, so the next character follows on the next
    // call.
    if (ch == '\n') {
        balloonPt.h = static_cast<int16_t>(balloonRect.left + kBalloonMargin);
        balloonPt.v = static_cast<int16_t>(balloonPt.v + kBalloonLineHeight);
        return;
    }
    if (balloonFont->width[ch] < 1)
        return;
    SDLU_AcquireSurface(balloonSurface);
    SurfaceBlitCharacter(balloonFont, ch, &balloonPt, 0, 0, 0, 0);
    SDLU_ReleaseSurface(balloonSurface);
    ShowBalloonArea();
    // Each drawn character holds the next one back by 2 ticks.
    balloonTime += kTypingTicks;
}

void StopBalloon()
{
    balloonTime = kBalloonStopped;
}
