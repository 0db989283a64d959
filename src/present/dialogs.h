#pragma once
// The pause, continue and high-score dialogs: what each draws in the open
// box every frame, and how each reads the mouse and the typed keys.
#include <SDL.h>

#include "present/dialog_items.h"

extern bool continueTimeOut;
// The credits the pause's Credits item shows, put here by the wiring; the box
// comes back around them when they end.
extern void (*ShowPauseCredits)();
// The address typed in the network game's dialog, kept for the next visit.
const int kNetworkAddressSize = 48;
extern char networkAddress[kNetworkAddressSize];
extern int lastCountdown;

void DrawPauseContents(int* item, int shade);
bool PauseSelected(int* item, unsigned char typed, SDLKey key);
// A countdown that ran out last time must not answer the dialog before its
// first frame is drawn.
void ContinueOpened();
void DrawContinueContents(int* item, int shade);
bool ContinueSelected(int* item, unsigned char typed, SDLKey key);
void DrawHiScoreContents(int* item, int shade);
bool HiScoreSelected(int* item, unsigned char typed, SDLKey key);
void DrawNetworkContents(int* item, int shade);
bool NetworkSelected(int* item, unsigned char typed, SDLKey key);
