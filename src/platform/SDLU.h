#pragma once
// A thin layer between the game and SDL 1.2: surface formats, depth converters,
// the current-surface stack, brightness, and all event handling.
#include <SDL.h>
#include "platform/MTypes.h"
#include "platform/display.h"

const int k_acquireMax = 10;
const int k_keyBufferSize = 16;

extern SDL_Surface* s_acquireList[k_acquireMax];
extern int s_acquireHead;
extern bool s_isForeground;
extern int s_mouseButton;
extern MPoint s_mousePosition;
extern bool s_interestedInTyping;
extern char s_keyBufferASCII[k_keyBufferSize];
extern SDLKey s_keyBufferSDL[k_keyBufferSize];
extern int s_keyBufferPutAt;
extern int s_keyBufferPullFrom;
extern int s_keyBufferFilled;

// Brightness is applied in software when changed pixels are presented, never
// through the display's gamma ramps, which belong to the whole desktop.
extern float s_brightness;
extern Uint16 s_brightnessRamp[256];
extern SDL_Surface* s_videoSurface;
// Where frontSurface's picture sits on the video surface.
extern Placement s_placement;

SDL_Rect* SDLU_MRectToSDLRect(const MRect* in, SDL_Rect* out);

SDL_Surface* SDLU_InitSurface(SDL_Rect* rect, int depth);
int SDLU_BlitSurface(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
int SDLU_BlitSurfaceHQ(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
void SDLU_ChangeSurfaceDepth(SDL_Surface** surface, int depth);
void SDLU_GetPixel(SDL_Surface* surface, int x, int y, SDL_Color* out);
void SDLU_BlitFrontSurface(SDL_Surface* src, SDL_Rect* srcRect, SDL_Rect* dstRect);
void SDLUi_SetGrayscaleColors(SDL_Surface* surface);

void SDLUi_Blit15BitTo16Bit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
void SDLUi_Blit16BitTo15Bit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
void SDLUi_Blit8BitTo1Bit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
void SDLUi_Blit24BitTo15BitHQ(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
// One row of red, green, blue bytes to 5-5-5, rounding and truncating in a
// checkerboard by column and row (the row's number within the picture).
void SDLU_Convert24To15Row(const Uint8* in, Uint16* out, int width, int row);

void SDLU_AcquireSurface(SDL_Surface* surface);
SDL_Surface* SDLU_GetCurrentSurface();
void SDLU_ReleaseSurface(SDL_Surface* surface);

void SDLU_SetBrightness(float b);

// The screen: frontSurface is what the game draws into; these show it.
extern SDL_Surface* frontSurface;
// Opens exactly the mode asked for, the picture unmagnified at its top left.
SDL_Surface* SDLU_SetVideoMode(int width, int height, int depth, Uint32 flags);
// Opens the screen the player chose (displayChoice) at the desktop's own depth:
// fullscreen at the desktop's size, or a window of a whole multiple of the
// picture. Returns the 640 x 480 frontSurface, or null if SDL refused.
SDL_Surface* SDLU_OpenScreen();
// Alt+Enter: between window and fullscreen; the whole frame is shown again.
void SDLU_ToggleFullscreen();
void SDLU_ToggleIfRequested();
// Opens the screen again as displayChoice now says, the whole frame shown again.
void SDLU_ReopenScreen();
// The largest scale the desktop shows the picture at.
int SDLU_LargestScale();
// Puts a rectangle of the picture on the real screen, magnified and at the
// current brightness; it shows with the rest of the frame.
void SDLU_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
// Puts the whole picture on screen at once.
void SDLU_Flip(SDL_Surface* screen);
// Shows the frame: every rectangle updated since the last one, together.
// Waiting, yielding and reading the input show it first, so a frame is
// never left unshown while the game sleeps.
void SDLU_ShowFrame();
// Shows the frame, then sleeps until MTickCount() reaches `tick` (a tenth of
// a second at most): a loop paced by the tick clock wakes once per tick, not
// once a millisecond.
void SDLU_WaitForTick(uint32_t tick);

// What this layer reports to the game above it, through hooks the game
// installs, as it installs the clock's millisecond source: the platform tells
// that something happened and leaves what it means to the game. The event
// hooks start as ones that do nothing.
extern void (*quitHook)();           // the window was closed, Alt+F4, a quit signal
extern void (*focusLostHook)();      // the window lost the input focus...
extern void (*focusRegainedHook)();  // ...and got it back
// A fault nothing can survive (a surface SDL refused, an unbalanced surface
// stack): the hook tells the player and ends the program. It starts as one
// that writes the message to stderr; should a hook return, the program ends
// with status 1 all the same.
extern void (*fatalErrorHook)(const char* message);
// Reports such a fault through the hook.
[[noreturn]] void SDLU_Fatal(const char* message);
int SDLU_EventFilter(const SDL_Event* event);
// SIGTERM, SIGINT and SIGHUP reach quitHook at the next pump or yield;
// SIGPIPE is ignored.
void SDLU_CatchQuitSignals();
void SDLU_PumpEvents();
void SDLU_Yield();
bool SDLU_IsForeground();

void SDLU_StartWatchingTyping();
void SDLU_StopWatchingTyping();
bool SDLU_CheckTyping(char* ascii, SDLKey* key);

void SDLU_GetMouse(MPoint* point);
int SDLU_Button();

// Presses are counted as they arrive, so a tap shorter than a poll still
// counts, and a key or button held since before a screen appeared never does.
// Every kind of press that can skip a screen adds to the same count.
Uint32 SDLU_PressCount();
bool SDLU_FreshPress(Uint32 countWhenShown);
