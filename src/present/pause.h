#pragma once
// The modal dialog box every in-game dialog runs in: it grows out of the
// middle of the frozen screen, lets the dialog draw and choose inside it,
// shrinks away again and then performs the chosen item.
#include <SDL.h>

#include "platform/MTypes.h"
#include "render/font.h"

enum {
    kPauseDialog = 0,
    kHiScoreDialog = 1,
    kContinueDialog = 2,
    kNetworkDialog = 3,
    kSettingsDialog = 4,
    kControlsDialog = 5
};

// What a kind of dialog draws in the open box every frame, and how it reads
// the mouse and the typed keys: true once the player has chosen *item; and
// what it sets afresh as it opens, if anything.
struct DialogKind {
    void (*draw)(int* item, int shade);
    bool (*choose)(int* item, unsigned char typed, SDLKey key);
    void (*opened)();
};
// By kind; the wiring puts each kind's own here at start-up.
extern DialogKind dialogKinds[kControlsDialog + 1];

// Frames of the opening and of the closing animation.
const int kDialogFrames = 19;

extern int dialogType;
extern int dialogStage;
extern int dialogTarget;
extern bool dialogStageComplete;
extern int dialogShade;
extern int dialogItem;
extern int dialogTimer;
// Where among its items each kind of dialog was picked last: it opens there next.
extern int lastDialogPlace[kControlsDialog + 1];
extern float colorWrap;
extern float colorInc;
extern float backColor[4][3];
extern MRect lastPauseRect;
extern bool timeToRedraw;
extern Uint16 edge[4][8][8];
extern SDL_Surface* backSurface;
extern SDL_Surface* drawSurface;
extern SDL_Surface* logoSurface;
extern SDL_Surface* logoAlphaSurface;
extern SDL_Surface* logoMaskSurface;
extern MRect logoRect;
extern DuroveziFont* smallFont;
extern DuroveziFont* tinyFont;
extern DuroveziFont* bigFont;
extern DuroveziFont* dashedLineFont;
extern DuroveziFont* continueFont;

// Opens a dialog and runs it until the player has chosen; returns the item
// chosen, for the caller to carry out.
int RunDialog(int kind);

// A dialog's items: the rectangle each takes in the box and its number.
struct DialogItems {
    const MRect* areas;
    const int* items;
    int count;
};
// The dialog's highlight, shared by the keys, a pad and the mouse. It opens
// on the item this kind of dialog used last, or the first; the continue
// dialog always on its first, Yes. An arrow moves it, the mouse moving onto
// an item takes it there. Returns the highlighted item, and sets *enter when
// Return, Enter, Space or a pad's A picks it.
int FollowDialogFocus(const DialogItems& items, SDLKey key, bool* enter);
// Moves the highlight to an item and remembers it as used: a click, or
// typing an address, which moves it to Join.
void PointDialogFocus(const DialogItems& items, int item);
// The item under the mouse, or kNoItem.
int DialogItemUnderMouse(const DialogItems& items);
// Marks the highlighted item with a frame around its rectangle, grown by `margin`.
void DrawDialogFocus(const DialogItems& items, int item, int margin);

// RunDialog step by step, for callers that drive the frames themselves.
void OpenDialog(int kind);
bool DialogIsRunning();
void RunDialogFrame();
void PaceDialogFrame();
void CloseDialog();

bool DrawDialogBox(signed char withLogo, int stage, int* target, int skip, float* colorWrap, float colorInc,
                   MRect* rect);
void SurfaceGetEdges(SDL_Surface* surface, const MRect* rect);
void SurfaceCurveEdges(SDL_Surface* surface, const MRect* rect);
void DrawDialogCursor(MRect* box, int* shade);
void DrawDialogLogo(MRect* box, int shade);
MPoint DrawRainbowText(DuroveziFont* font, const char* text, MPoint where, float phase, int mode);
void ItsTimeToRedraw();
