/*
 * Runs a modal dialog over a frozen copy of the screen. OpenDialog snapshots the front surface
 * into backSurface and drawSurface and resets the shared state. Each RunDialogFrame hands typed
 * keys to the kind's choose callback once the box is fully open; it then draws the box at its
 * current size blended over the snapshot, plus the kind's contents and the cursor, rounds the
 * edges, and copies the changed area to the screen. PaceDialogFrame holds the frame rate, and
 * CloseDialog restores the snapshot and frees the surfaces. dialogStage 0 opens the box and 1
 * closes it, while dialogTarget indexes its frames.
 */
#include "present/pause.h"

#include <cmath>
#include <initializer_list>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "prefs/prefs.h"
#include "present/dialog_items.h"
#include "present/menufocus.h"
#include "present/scorewindow.h"
#include "present/screen.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/random.h"
#include "rules/score.h"

// The opened, choose and draw callbacks of each dialog kind, looked up by dialogType.
DialogKind dialogKinds[kControlsDialog + 1];
int dialogType;
int dialogStage;
int dialogTarget;
bool dialogStageComplete;
// Frame steps since the box finished opening; the logo fades in against it.
int dialogShade;
int dialogItem;
int dialogTimer;
// The highlighted place each kind had at its last pick, where that kind starts when it opens
// again.
int lastDialogPlace[kControlsDialog + 1];
// colorWrap, kept in [0, 4), turns the four corner colours around the box; colorInc is how far it
// moves per frame step.
float colorWrap;
float colorInc;
float backColor[4][3];
MRect lastPauseRect;
bool timeToRedraw;
// The 8 by 8 corner squares of the snapshot under the current box. They are read before the edges
// are curved, so the ' ' and '-' pattern pixels can show what lay behind.
Uint16 edge[4][8][8];
SDL_Surface* backSurface = nullptr;
SDL_Surface* drawSurface = nullptr;
SDL_Surface* logoSurface = nullptr;
SDL_Surface* logoAlphaSurface = nullptr;
SDL_Surface* logoMaskSurface = nullptr;
// The logo is 246 wide and 111 tall; this rectangle is also its source rectangle in each logo
// surface.
MRect logoRect = {0, 0, 111, 246};
DuroveziFont* smallFont = nullptr;
DuroveziFont* tinyFont = nullptr;
DuroveziFont* bigFont = nullptr;
DuroveziFont* dashedLineFont = nullptr;
DuroveziFont* continueFont = nullptr;

namespace {

const int kLastFrame = kDialogFrames - 1;

// The box grows past its final size and settles back, then shrinks in a
// straight line. The logo needs a taller box; across, both boxes move alike.
struct BoxFrame {
    int16_t left, right;
    int16_t top[2], bottom[2];  // without, with the logo
};
const BoxFrame kBoxFrames[2 * kDialogFrames] = {
    // opening
    {290, 350, {230, 229}, {250, 251}},
    {200, 440, {200, 196}, {280, 284}},
    {140, 500, {180, 174}, {300, 306}},
    {110, 530, {170, 163}, {310, 317}},
    {90, 550, {160, 152}, {320, 328}},
    {75, 565, {152, 143}, {328, 337}},
    {68, 572, {145, 136}, {335, 344}},
    {65, 575, {139, 129}, {341, 351}},
    {68, 572, {134, 123}, {346, 357}},
    {75, 565, {130, 119}, {350, 361}},
    {82, 558, {127, 116}, {353, 364}},
    {88, 552, {125, 114}, {355, 366}},
    {92, 548, {124, 112}, {356, 368}},
    {88, 550, {122, 110}, {358, 370}},
    {82, 552, {122, 110}, {358, 370}},
    {78, 562, {121, 109}, {359, 371}},
    {76, 564, {121, 109}, {359, 371}},
    {78, 562, {121, 109}, {359, 371}},
    {80, 560, {120, 108}, {360, 372}},
    // closing
    {100, 540, {130, 119}, {350, 361}},
    {110, 530, {135, 125}, {345, 355}},
    {120, 520, {140, 130}, {340, 350}},
    {130, 510, {145, 136}, {335, 344}},
    {140, 500, {150, 141}, {330, 339}},
    {150, 490, {155, 147}, {325, 333}},
    {160, 480, {160, 152}, {320, 328}},
    {170, 470, {165, 158}, {315, 322}},
    {180, 460, {170, 163}, {310, 317}},
    {190, 450, {175, 169}, {305, 311}},
    {200, 440, {180, 174}, {300, 306}},
    {210, 430, {185, 180}, {295, 300}},
    {220, 420, {190, 185}, {290, 295}},
    {230, 410, {195, 191}, {285, 289}},
    {240, 400, {200, 196}, {280, 284}},
    {250, 390, {205, 202}, {275, 278}},
    {260, 380, {210, 207}, {270, 273}},
    {270, 370, {215, 213}, {265, 267}},
    {280, 360, {220, 218}, {260, 262}},
};

// The rounded corners, top-left, top-right, bottom-left, bottom-right:
// '.' black, ' ' what was behind the box, '-' that at half brightness,
// 'x' the box at half brightness, 'X' the box as it is.
const char* const kCornerPatterns[4][8] = {
    {"      --", "    -...", "   -.xxX", "  -.xXXX", " -.xXXXX", " .xXXXXX", "-.xXXXXX", "-.XXXXXX"},
    {"--      ", "...-    ", "Xxx.-   ", "XXXx.-  ", "XXXXx.- ", "XXXXXx. ", "XXXXXx.-", "XXXXXX.-"},
    {"-.XXXXXX", "-.xXXXXX", " .xXXXXX", " -.xXXXX", "  -.xXXX", "   -.xxX", "    -...", "      --"},
    {"XXXXXX.-", "XXXXXx.-", "XXXXXx. ", "XXXXx.- ", "XXXx.-  ", "Xxx.-   ", "...-    ", "--      "}};

// The box's own plum, a corner apart in depth, holds most of each corner's
// colour so the box reads as a dialog on every stage and hides what is under
// it; the board gives the rest, so each stage's box has its own flavour.
const float kBoxTint[4][3] = {{12, 4, 16}, {9, 3, 14}, {5, 1, 10}, {9, 3, 14}};
// Worked example: a board pixel with red 200 gives 200 x 0.125 = 25 on the 0 to 31 scale, and 25 x
// 0.3 + 12 x 0.7 = 15.9 for the top-left corner, truncated to 15 when drawn.
const float kBoardShare = 0.3f;
// Out of 32: how much of the box's colour covers what lies under it.
const int kBoxOpacity = 30;

// Frame steps each frame advances: 1 when on time, 2 after a late frame.
int frameStep;

// The highlight of the open dialog; it opens with the dialog's first frame.
MenuFocus dialogFocus;
// Cleared by OpenDialog, so each dialog's first FollowDialogFocus opens the highlight afresh.
bool dialogFocusOpen;

// Maps an item id to its place in the items list, or kNoFocus when the item is not listed.
int PlaceOf(const DialogItems& items, int item)
{
    for (int place = 0; place < items.count; place++) {
        if (items.items[place] == item)
            return place;
    }
    return kNoFocus;
}

bool DialogHasLogo()
{
    return dialogType == kControlsDialog;
}

Uint16 HalfBright(Uint16 pixel)
{
    // Halves all three 5-bit channels at once: the shift moves each channel's low bit into the top
    // of the channel below, and the mask clears those bits. 0x7FFF becomes 0x3DEF, 15 in each
    // channel.
    return static_cast<Uint16>((pixel >> 1) & 0x3DEF);
}

Uint16* PixelAt(SDL_Surface* surface, int x, int y)
{
    // pitch counts bytes, so the row offset is applied before stepping x in 16-bit pixels; this
    // holds for the 16-bit surfaces this file makes.
    return reinterpret_cast<Uint16*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + x;
}

bool Inside(const SDL_Surface* surface, int x, int y)
{
    return x >= 0 && y >= 0 && x < surface->w && y < surface->h;
}

void Darken(SDL_Surface* surface, int x, int y)
{
    if (Inside(surface, x, y))
        *PixelAt(surface, x, y) = 0;
}

void Shade(SDL_Surface* surface, int x, int y)
{
    if (Inside(surface, x, y))
        *PixelAt(surface, x, y) = HalfBright(*PixelAt(surface, x, y));
}

// Top-left pixel of each 8 x 8 corner square of a box.
MPoint CornerOrigin(const MRect* rect, int corner)
{
    // Corners 0 and 2 lie on the left, 1 and 3 on the right, and 0 and 1 at the top; the MPoint is
    // built vertical first.
    const int16_t x = corner == 0 || corner == 2 ? rect->left : static_cast<int16_t>(rect->right - 8);
    const int16_t y = corner < 2 ? rect->top : static_cast<int16_t>(rect->bottom - 8);
    return {y, x};
}

void CopyArea(SDL_Surface* from, SDL_Surface* to, int top, int left, int bottom, int right)
{
    // Copies the same rectangle between two surfaces of equal size; DrawDialogBox uses it to
    // restore strips of the snapshot.
    const MRect area = {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                        static_cast<int16_t>(right)};
    SDL_Rect source, dest;
    SDLU_MRectToSDLRect(&area, &source);
    dest = source;
    SDLU_BlitSurface(from, &source, to, &dest);
}

void ShowWholeSurface(SDL_Surface* surface)
{
    SDL_Rect from = {0, 0, kPictureWidth, kPictureHeight};
    SDL_Rect to = from;
    SDLU_BlitFrontSurface(surface, &from, &to);
}

// Each corner takes its colour from a random spot of the stage's board picture.
void PickBackColors()
{
    for (int corner = 0; corner < 4; corner++) {
        SDL_Color pixel = {0, 0, 0, 0};
        // A random spot inside 144 by 288. A spot outside the board surface, or no board at all,
        // leaves that corner's board share black.
        const int x = ViewRandomBefore(144);
        const int y = ViewRandomBefore(288);
        if (boardSurface[0] != nullptr && x < boardSurface[0]->w && y < boardSurface[0]->h)
            SDLU_GetPixel(boardSurface[0], x, y, &pixel);
        const int parts[3] = {pixel.r, pixel.g, pixel.b};
        for (int part = 0; part < 3; part++)
            backColor[corner][part] = parts[part] * 0.125f * kBoardShare + kBoxTint[corner][part] * (1 - kBoardShare);
    }
}

void FreeSurface(SDL_Surface** surface)
{
    SDL_FreeSurface(*surface);
    *surface = nullptr;
}

}  // namespace

int FollowDialogFocus(const DialogItems& items, SDLKey key, bool* enter)
{
    MPoint mouse;
    SDLU_GetMouse(&mouse);
    // The highlight is reopened when it is not yet open or the dialog now passes a different areas
    // array. The Continue dialog always starts on place 0; other kinds start at their last pick,
    // and a place out of range falls back to 0 in OpenMenuFocus.
    if (!dialogFocusOpen || dialogFocus.areas != items.areas) {
        // Continuing is what a player who lost a round almost always wants.
        const int first = dialogType == kContinueDialog ? 0 : lastDialogPlace[dialogType];
        OpenMenuFocus(&dialogFocus, items.areas, items.count, first, mouse);
        dialogFocusOpen = true;
    }
    FollowMouse(&dialogFocus, mouse);
    *enter = TakeMenuKey(&dialogFocus, key);
    if (*enter)
        lastDialogPlace[dialogType] = dialogFocus.current;
    // Returns the item id at the highlighted place whether or not the key picked it; enter tells
    // the caller which.
    return items.items[dialogFocus.current];
}

void PointDialogFocus(const DialogItems& items, int item)
{
    const int place = PlaceOf(items, item);
    // Moves the highlight to an item and remembers it; ignored before the highlight opens or for
    // an unlisted item.
    if (!dialogFocusOpen || place == kNoFocus)
        return;
    dialogFocus.current = place;
    lastDialogPlace[dialogType] = place;
}

int DialogItemUnderMouse(const DialogItems& items)
{
    MPoint mouse;
    SDLU_GetMouse(&mouse);
    const int place = ItemAt(items.areas, items.count, mouse);
    return place == kNoFocus ? kNoItem : items.items[place];
}

void DrawDialogFocus(const DialogItems& items, int item, int margin)
{
    const int place = PlaceOf(items, item);
    // Unlisted items get no frame; otherwise the frame goes margin pixels outside the item's area,
    // on whatever surface is acquired.
    if (place == kNoFocus)
        return;
    const MRect& area = items.areas[place];
    DrawFocusFrame(SDLU_GetCurrentSurface(),
                   {static_cast<int16_t>(area.top - margin), static_cast<int16_t>(area.left - margin),
                    static_cast<int16_t>(area.bottom + margin), static_cast<int16_t>(area.right + margin)});
}

int RunDialog(int kind)
{
    // Blocks until the closing animation ends or the run is over, and returns dialogItem as the
    // choose callback left it, kNoItem if it never set one.
    OpenDialog(kind);
    while (DialogIsRunning()) {
        RunDialogFrame();
        PaceDialogFrame();
    }
    CloseDialog();
    return dialogItem;
}

void OpenDialog(int kind)
{
    // The opened callback runs before dialogType changes, so it still sees the previous kind's
    // value.
    if (dialogKinds[kind].opened != nullptr)
        dialogKinds[kind].opened();
    dialogType = kind;
    dialogStage = 0;
    colorWrap = 0;
    // 0.035 to 0.0699 per frame step; at 0.05, each colour takes 20 steps to reach the next
    // corner.
    colorInc = (ViewRandomBefore(350) + 350) / 10000.0f;

    smallFont = GetFont(kSmallFont);
    tinyFont = GetFont(kTinyFont);
    bigFont = GetFont(kBigFont);
    dashedLineFont = GetFont(kDashedLineFont);
    continueFont = GetFont(kContinueFont);

    PickBackColors();

    // The logo is loaded for every kind; only the controls dialog draws it.
    logoSurface = LoadPICTAsSurface(kLogoPicture, 16);
    logoAlphaSurface = LoadPICTAsSurface(kLogoAlphaPicture, 16);
    logoMaskSurface = LoadPICTAsSurface(kLogoMaskPicture, 1);
    SDL_Rect screen = {0, 0, kPictureWidth, kPictureHeight};
    backSurface = SDLU_InitSurface(&screen, 16);
    drawSurface = SDLU_InitSurface(&screen, 16);
    SDL_Rect from = screen, to = screen;
    // Both start as copies of the screen: backSurface stays untouched for restoring, while
    // drawSurface gets the box drawn over it.
    SDLU_BlitSurface(frontSurface, &from, backSurface, &to);
    from = to = screen;
    SDLU_BlitSurface(backSurface, &from, drawSurface, &to);

    PlayMono(kSoundDialog);

    dialogTimer = static_cast<int>(MTickCount());
    dialogTarget = 0;
    dialogShade = 0;
    dialogStageComplete = false;
    dialogItem = kNoItem;
    dialogFocusOpen = false;
    // An inverted empty rectangle, so the first frame's DrawDialogBox restores no strips.
    lastPauseRect = {9999, 9999, -9999, -9999};
    frameStep = 1;

    SDLU_StartWatchingTyping();
    // A full repaint asked for during the dialog only sets timeToRedraw; the next open frame shows
    // the snapshot first. CloseDialog removes the hook.
    DoFullRepaint = ItsTimeToRedraw;
}

bool DialogIsRunning()
{
    // Runs until the closing stage has drawn its last frame, or until RunIsOver reports true.
    return !(dialogStage == 1 && dialogStageComplete) && !RunIsOver();
}

void RunDialogFrame()
{
    // dialogTimer holds the tick this frame is due at; PaceDialogFrame waits on it.
    dialogTimer += frameStep;
    // Every key typed since the last frame counts, however fast they came;
    // keys typed before the box is open, or once a choice is made, go unread.
    const bool choosing = dialogStage == 0 && dialogStageComplete;
    bool chosen = false, typedAny = false;
    char typed;
    SDLKey key;
    while (SDLU_CheckTyping(&typed, &key)) {
        typedAny = true;
        // All waiting keys are drained every frame. choose is called only while the box is fully
        // open, once per key until it reports a choice; the keys after that are dropped.
        if (choosing && !chosen)
            chosen = dialogKinds[dialogType].choose(&dialogItem, static_cast<unsigned char>(typed), key);
    }
    // With no key typed, choose still runs once with 0 and SDLK_UNKNOWN, so it is called on every
    // open frame.
    if (choosing && !typedAny)
        chosen = dialogKinds[dialogType].choose(&dialogItem, 0, SDLK_UNKNOWN);
    // The switches and keys change in the dialogs; a change is kept the frame it is made.
    if (choosing)
        SavePrefs();
    // A choice starts the closing frames from the first one; the contents are no longer drawn.
    if (chosen) {
        dialogStage = 1;
        dialogTarget = 0;
    }

    MRect rect = lastPauseRect;
    // The box must exist in drawSurface before contents and edges go over it; it also updates rect
    // to the new box.
    dialogStageComplete = DrawDialogBox(DialogHasLogo(), dialogStage, &dialogTarget, frameStep, &colorWrap, colorInc,
                                        &rect);
    // Corners come from the untouched snapshot at the new box position, before any curving.
    SurfaceGetEdges(backSurface, &rect);

    if (dialogStage == 0 && dialogStageComplete) {
        // The whole snapshot is shown first; the box area is covered again by the blit at the end
        // of this frame.
        if (timeToRedraw) {
            ShowWholeSurface(backSurface);
            timeToRedraw = false;
        }
        dialogShade += frameStep;
        // Contents draw into drawSurface while it is acquired: logo, then the kind's contents,
        // then the cursor on top.
        SDLU_AcquireSurface(drawSurface);
        if (DialogHasLogo())
            DrawDialogLogo(&rect, dialogShade);
        dialogKinds[dialogType].draw(&dialogItem, dialogShade);
        DrawDialogCursor(&rect, &dialogShade);
        SDLU_ReleaseSurface(drawSurface);
    }

    // Curved after the contents, so the corner patterns overwrite anything drawn into the box's
    // corners.
    SurfaceCurveEdges(drawSurface, &rect);

    MRect changed;
    // The union covers the new box and whatever the previous, larger box left, so restored strips
    // reach the screen.
    UnionMRect(&lastPauseRect, &rect, &changed);
    SDL_Rect from, to;
    SDLU_MRectToSDLRect(&changed, &from);
    to = from;
    SDLU_BlitFrontSurface(drawSurface, &from, &to);
    lastPauseRect = rect;
}

// A frame that comes due late is not drawn again; the next one moves two
// steps instead, so the animations keep their speed on a slow machine.
void PaceDialogFrame()
{
    const int now = static_cast<int>(MTickCount());
    // Worked example: a frame due at tick 105 with the tick already at 107 sets the timer to 107,
    // and the next frame moves two steps without waiting.
    if (now >= dialogTimer) {
        dialogTimer = now;
        frameStep = 2;
        return;
    }
    frameStep = 1;
    // On time: yield until the tick passes the due one.
    do {
        SDLU_Yield();
    } while (static_cast<int>(MTickCount()) <= dialogTimer);
}

void CloseDialog()
{
    DoFullRepaint = NoPaint;
    SDLU_StopWatchingTyping();
    // Puts the snapshot back over the whole screen before the surfaces are freed.
    ShowWholeSurface(backSurface);
    for (SDL_Surface** surface : {&backSurface, &drawSurface, &logoSurface, &logoAlphaSurface, &logoMaskSurface})
        FreeSurface(surface);
}

// Draws frame *target of the given stage, then moves *target on by skip. On entry *rect holds the
// previous box and on return the new one.
bool DrawDialogBox(signed char withLogo, int stage, int* target, int skip, float* colorWrap, float colorInc,
                   MRect* rect)
{
    bool complete = false;
    // Past the last frame the box holds on that frame and reports complete; while the dialog stays
    // open, the final frame is drawn again each frame.
    if (*target > kLastFrame) {
        *target = kLastFrame;
        complete = true;
    }

    // The stage picks a half of the table: opening frames first, closing frames after.
    const BoxFrame& frame = kBoxFrames[stage * kDialogFrames + *target];
    const int logo = withLogo ? 1 : 0;
    const MRect box = {frame.top[logo], frame.left, frame.bottom[logo], frame.right};
    // Opening fades in from 0 to kBoxOpacity across the frames. Closing loses two thirds of a unit
    // per frame, so frame 9 gives 30 - 6 = 24.
    const int weight = stage == 0 ? kBoxOpacity * *target / kLastFrame : kBoxOpacity - (2 * *target) / 3;

    // The integer part picks which stored colour each corner starts from; the fraction blends
    // toward the next one.
    const int whole = static_cast<int>(std::floor(*colorWrap));
    const float f = *colorWrap - whole;
    const float* c[4];
    for (int k = 0; k < 4; k++)
        c[k] = backColor[(whole + k) & 3];
    int corner[4][3];
    for (int part = 0; part < 3; part++) {
        // At f 0 the top-left, top-right, bottom-right and bottom-left corners hold colours 0, 1,
        // 2 and 3; at f 1 they hold 1, 2, 3 and 0. The colours therefore travel anticlockwise
        // round the box.
        corner[0][part] = static_cast<int>((1 - f) * c[0][part] + f * c[1][part]);
        corner[1][part] = static_cast<int>((1 - f) * c[1][part] + f * c[2][part]);
        corner[2][part] = static_cast<int>((1 - f) * c[3][part] + f * c[0][part]);
        corner[3][part] = static_cast<int>((1 - f) * c[2][part] + f * c[3][part]);
    }
    // The blend covers only the new box, which also takes care of growth; shrinking is handled
    // below.
    SurfaceBlitBlendOver(backSurface, drawSurface, &box, &box, corner[0][0], corner[0][1], corner[0][2], corner[1][0],
                         corner[1][1], corner[1][2], corner[2][0], corner[2][1], corner[2][2], corner[3][0],
                         corner[3][1], corner[3][2], weight);

    // Give back what the previous, larger box covered.
    MRect old = *rect;
    // The left and right strips take the old box's full height; the old rectangle is then
    // narrowed, so the top and bottom strips do not copy those corners again.
    if (old.left < box.left) {
        CopyArea(backSurface, drawSurface, old.top, old.left, old.bottom, box.left);
        old.left = box.left;
    }
    if (old.right > box.right) {
        CopyArea(backSurface, drawSurface, old.top, box.right, old.bottom, old.right);
        old.right = box.right;
    }
    if (old.top < box.top) {
        CopyArea(backSurface, drawSurface, old.top, old.left, box.top, old.right);
        old.top = box.top;
    }
    if (old.bottom > box.bottom)
        CopyArea(backSurface, drawSurface, box.bottom, old.left, old.bottom, old.right);

    *rect = box;
    *colorWrap += skip * colorInc;
    // Wraps so colorWrap stays in [0, 4).
    if (*colorWrap >= 4)
        *colorWrap -= 4;
    *target += skip;
    return complete;
}

void SurfaceGetEdges(SDL_Surface* surface, const MRect* rect)
{
    for (int corner = 0; corner < 4; corner++) {
        const MPoint origin = CornerOrigin(rect, corner);
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                const int h = origin.h + x, v = origin.v + y;
                // Pixels off the surface are stored as 0, black.
                edge[corner][y][x] = Inside(surface, h, v) ? *PixelAt(surface, h, v) : 0;
            }
        }
    }
}

void SurfaceCurveEdges(SDL_Surface* surface, const MRect* rect)
{
    // The straight edges run between the corner squares: the outermost line is black, the line
    // inside it half brightness.
    for (int x = rect->left + 8; x <= rect->right - 9; x++) {
        Darken(surface, x, rect->top);
        Shade(surface, x, rect->top + 1);
        Darken(surface, x, rect->bottom - 1);
        Shade(surface, x, rect->bottom - 2);
    }
    for (int y = rect->top + 8; y <= rect->bottom - 9; y++) {
        Darken(surface, rect->left, y);
        Shade(surface, rect->left + 1, y);
        Darken(surface, rect->right - 1, y);
        Shade(surface, rect->right - 2, y);
    }

    // Each corner pixel follows its pattern character; 'X' leaves the box as drawn.
    for (int corner = 0; corner < 4; corner++) {
        const MPoint origin = CornerOrigin(rect, corner);
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                const int h = origin.h + x, v = origin.v + y;
                if (!Inside(surface, h, v))
                    continue;
                Uint16* pixel = PixelAt(surface, h, v);
                switch (kCornerPatterns[corner][y][x]) {
                case '.':
                    *pixel = 0;
                    break;
                case ' ':
                    *pixel = edge[corner][y][x];
                    break;
                case '-':
                    *pixel = HalfBright(edge[corner][y][x]);
                    break;
                case 'x':
                    *pixel = HalfBright(*pixel);
                    break;
                default:
                    break;
                }
            }
        }
    }
}

void DrawDialogCursor(MRect* box, int*)
{
    MPoint mouse;
    SDLU_GetMouse(&mouse);
    // Keeps the cursor inside the box, at most 5 pixels from its right and bottom edges.
    mouse.h = max(box->left, min(mouse.h, static_cast<int16_t>(box->right - 5)));
    mouse.v = max(box->top, min(mouse.v, static_cast<int16_t>(box->bottom - 5)));
    MPoint pen = mouse;
    // The outline goes first in black, then the fill in white at the same point; the pen is reset
    // because each blit moves it on.
    SurfaceBlitCharacter(smallFont, kCursorOutlineGlyph, &pen, 0, 0, 0, 0);
    pen = mouse;
    SurfaceBlitCharacter(smallFont, kCursorFillGlyph, &pen, 31, 31, 31, 0);
}

void DrawDialogLogo(MRect* box, int shade)
{
    if (logoSurface == nullptr || logoAlphaSurface == nullptr || logoMaskSurface == nullptr)
        return;
    const int16_t top = static_cast<int16_t>(box->top + 14);
    // Centred across the box, 14 pixels below its top.
    const int16_t left = static_cast<int16_t>(box->left + (box->right - box->left) / 2 - logoRect.right / 2);
    const MRect dest = {top, left, static_cast<int16_t>(top + logoRect.bottom),
                        static_cast<int16_t>(left + logoRect.right)};
    // Fades in over the first 64 shade steps: shade 40 gives 20, and from 62 on the weight stays
    // at 31.
    const int weight = shade < 64 ? shade / 2 : 31;
    SurfaceBlitWeightedDualAlpha(drawSurface, logoSurface, logoMaskSurface, logoAlphaSurface, drawSurface, &dest,
                                 &logoRect, &logoRect, &logoRect, &dest, weight);
}

MPoint DrawRainbowText(DuroveziFont* font, const char* text, MPoint where, float phase, int mode)
{
    // Modes 0 and 1 change colour letter by letter. Mode 3 pulses red and green between 23 and 31
    // with blue full. Mode 4 is a dim grey of 12, mode 5 a light grey of 28, and any other mode
    // white.
    int r = 31, g = 31, b = 31;
    switch (mode) {
    case 3: {
        const float s = std::sin(phase);
        r = g = static_cast<int>(8 * s * s + 23);
        break;
    }
    case 4:
        r = g = b = 12;
        break;
    case 5:
        r = g = b = 28;
        break;
    default:
        break;
    }

    for (const char* letter = text; *letter != '\0'; letter++) {
        if (mode == 0 || mode == 1) {
            // Pale enough in every phase to read 4.5:1 on the dark box.
            const float swing = mode == 0 ? 6 : 5;
            const float middle = mode == 0 ? 25 : 26;
            // Three sines a third of a turn apart; mode 0 spans 19 to 31, mode 1 spans 21 to 31.
            // Each letter moves the phase on by 0.2, so the colours run along the text.
            r = static_cast<int>(swing * std::sin(phase) + middle);
            g = static_cast<int>(swing * std::sin(phase + 2.0943951023932) + middle);
            b = static_cast<int>(swing * std::sin(phase + 4.1887902047864) + middle);
        }
        SurfaceBlitCharacter(font, static_cast<unsigned char>(*letter), &where, r, g, b, 1);
        phase += 0.2f;
    }
    // The pen after the last letter, where further text can follow.
    return where;
}

void ItsTimeToRedraw()
{
    // Set by the full-repaint hook that OpenDialog installs; RunDialogFrame clears it after
    // showing the snapshot.
    timeToRedraw = true;
}
