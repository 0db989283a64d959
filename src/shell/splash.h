#pragma once
// The borderless picture window shown before the game opens its screen.
// On X11: an override-redirect window whose background is the picture, with
// the transparent colour cut away through the Shape extension.
#include <chrono>

#include <SDL.h>
#include <X11/Xlib.h>

// Set once the splash has been shown for its whole time; afterwards it stays
// up only while start-up loads the preferences.
extern bool splashSeen;
// How long the splash shows on the very first start.
const Uint32 kSplashMilliseconds = 6133;

// Called once loading is done: on the first start ever, waits out the
// splash's full time counted from when it was shown, and marks it seen.
void KeepSplashUp(std::chrono::steady_clock::time_point shown);

class CSplash {
public:
    CSplash();
    CSplash(const char* bitmapFile, unsigned long transparentColor);
    virtual ~CSplash();

    void Init();
    bool SetBitmap(const char* file);
    bool SetBitmap(SDL_Surface* bitmap);
    bool SetTransparentColor(unsigned long colour);
    bool MakeTransparent();
    void ShowSplash();
    Window RegAndCreateWindow();
    bool CloseSplash();
    void FreeResources();

    Display* display;
    Window window;
    unsigned long transparentColor;  // 0x00BBGGRR; 0 = none
    int bitmapWidth;
    int bitmapHeight;
    SDL_Surface* bitmap;  // 24-bit RGB copy of the picture
    const char* className;
};
