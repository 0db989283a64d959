#pragma once
// What the screens share: the repaint a window coming back asks for, the
// board windows masked and drawn afresh, and a screen of its own composed on
// a canvas over the first stage's backdrop, shown with the arrow over it.
#include <SDL.h>

#include "platform/MTypes.h"

extern bool needsRefresh;
extern void (*DoFullRepaint)();

void MaskRect(const MRect* rect);
void RefreshPlayerWindow(int player);
void RefreshAll();
void NeedRefresh();
void NoPaint();

const int kCursorWidth = 32;
const int kCursorHeight = 32;

void InsertCursor(MPoint where, SDL_Surface* save, SDL_Surface* canvas);
void RemoveCursor(MPoint where, SDL_Surface* save, SDL_Surface* canvas);
// Shows the whole of a screen composed on `canvas` with the arrow over it,
// and leaves the canvas without the arrow.
void PresentWithCursor(SDL_Surface* canvas, MPoint mouse, SDL_Surface* save);

// A whole screen of its own: the backdrop it is drawn over, the canvas it is
// composed on, what the arrow covers, and where the arrow is.
struct CanvasScreen {
    SDL_Surface* backdrop = nullptr;
    SDL_Surface* canvas = nullptr;
    SDL_Surface* cursorSave = nullptr;
    MPoint mouse = {0, 0};
};

// Loads the first stage's backdrop, makes the canvas and the arrow's save,
// and reads where the arrow is.
void OpenCanvasScreen(CanvasScreen& screen);
void CloseCanvasScreen(CanvasScreen& screen);
