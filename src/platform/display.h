#pragma once
// Where the game's 640 x 480 picture sits on the real screen: a window or the
// whole desktop, magnified by a whole factor and centred on black. The game
// always draws at 640 x 480; only presenting and the mouse know the scale.
#include <SDL.h>
#include <cstdint>
#include "platform/MTypes.h"

// No desktop needs more; a larger factor from the command line is refused.
const int kLargestScale = 8;
// What a window manager's frame and a desktop's panels take from the desktop.
const int kWindowFrameRoomH = 64;
const int kWindowFrameRoomV = 96;

// The player's choice, kept in the preferences file. A scale of 0 means
// "as large as fits".
struct DisplayChoice {
    uint8_t windowed;
    uint8_t scale;
};
extern DisplayChoice displayChoice;

// Puts a choice read from a hand-edited or damaged file back into range.
void NormaliseDisplayChoice(DisplayChoice* choice);

// The picture on a screen: its magnification and top-left corner.
struct Placement {
    int scale;
    int left;
    int top;
};

// The largest whole factor (at least 1) at which the picture fits width x height.
int FittingScale(int width, int height);
// The factor for a choice on a desktop of the given size.
int ScaleFor(const DisplayChoice& choice, int desktopWidth, int desktopHeight);
// A scale larger than the desktop shows becomes the largest it does, so the
// impossible one is never kept; true when the choice changed.
bool FitChoiceToDesktop(DisplayChoice* choice, int desktopWidth, int desktopHeight);
Placement CentrePicture(int screenWidth, int screenHeight, int scale);

// Maps a screen position to the picture's own coordinates. A position on the
// black bars is moved to the nearest edge of the picture, and false is returned.
bool ScreenToPicture(const Placement& placement, int x, int y, MPoint* at);
// The screen rectangle covered by a rectangle of the picture.
SDL_Rect PictureToScreen(const Placement& placement, const SDL_Rect& area);

// How a 5-6-5 pixel looks in the screen's own format, each 8-bit channel
// passed through the brightness ramp. A channel at a time: a table of every
// pixel would be 256 KB, most of it out of the cache at every frame.
struct ScreenPixels {
    Uint32 reds[32];
    Uint32 greens[64];
    Uint32 blues[32];
    Uint32 Of(Uint16 pixel) const { return reds[pixel >> 11] | greens[(pixel >> 5) & 0x3F] | blues[pixel & 0x1F]; }
};
// True when every pixel comes out as it went in: a 5-6-5 screen at full brightness.
bool BuildScreenPixels(ScreenPixels* table, const SDL_PixelFormat* format, const Uint16* ramp);
// Copies a rectangle of the 5-6-5 picture (already inside it) to the screen,
// each pixel through the table and magnified to a scale x scale block. A null
// table copies the pixels as they are, for a table that would change none.
void PresentScaled(SDL_Surface* picture, const SDL_Rect& area, SDL_Surface* screen, const Placement& placement,
                   const ScreenPixels* table);
