#pragma once
// Gamepads: what each pad's hat, left stick and buttons are doing, kept from
// SDL's joystick events alone, so a pushed event drives the game exactly as
// a real pad would.
#include <SDL.h>

// Pads followed at once; a pad past these is ignored.
const int kPadSlots = 4;
// How far from the middle the left stick must lean, of 32767, to count.
const int kStickDeadZone = 12000;
// Buttons read by the SDL driver of most pads' face and Start buttons.
enum { kPadButtonA = 0, kPadButtonB = 1, kPadButtonX = 2, kPadButtonY = 3, kPadButtonStart = 7 };
const int kPadButtons = 32;

enum { kPadLeft = 1, kPadRight = 2, kPadUp = 4, kPadDown = 8 };

// Forgets every pad, then opens each one present now; returns how many.
int PadOpenAll();
// Closes the pads and SDL's joystick subsystem.
void PadCloseAll();
// How many pads are open.
int PadCount();

// Takes a joystick event into the pads' state. Returns the key a menu reads
// for it (an arrow for a newly leaned direction, Return for A, Escape for B
// and Start) or SDLK_UNKNOWN.
SDLKey PadTakeEvent(const SDL_Event& event);

// The directions the hat or the left stick past its dead zone are held in.
int PadDirections(int pad);
bool PadButtonHeld(int pad, int button);
// What a button is called on most pads, or its number past those; "-" for
// none (the small font of the key settings has the dash for it).
const char* PadButtonName(int button);
bool PadAnyButtonHeld();
// The last button pressed on any pad since the previous call, or -1.
int PadTakeButtonPress();

// True once a pad opened by PadOpenAll is no longer plugged in; the probe
// counts the pads present and is looked at no more than once a second.
bool PadUnplugged();
void SetPadPresenceProbe(int (*countPresent)());

// Every pad at rest, no button pressed.
void PadClearState();
