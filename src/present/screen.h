#pragma once
// What the screens share: the repaint a window coming back asks for, a
// rectangle masked with the backdrop, and a screen of its own composed on a
// canvas over the first stage's backdrop, shown with the arrow over it.
#include <SDL.h>

#include "platform/MTypes.h"

extern bool needsRefresh;
extern void (*DoFullRepaint)();
// Whether the run is over and every screen ends at once: a quit asked for, or
// the ending after the last stage seen. The wiring answers it from the run's
// flags; left alone, no screen is cut short.
extern bool (*RunIsOver)();

void MaskRect(const MRect* rect);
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
