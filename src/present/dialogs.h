#pragma once
// The pause, continue and high-score dialogs: what each draws in the open
// box every frame, and how each reads the mouse and the typed keys.
#include <SDL.h>

// What the dialog's current item means; the framework acts on it after closing.
enum {
    kNoItem = -1,
    kMusicItem = 0,
    kEndGameItem = 1,
    kSoundItem = 2,
    kCreditsItem = 3,
    kControlsItem = 4,
    kResumeItem = 5,
    kYesItem = 13
};

extern bool continueTimeOut;
extern int lastCountdown;

void DrawPauseContents(int* item, int shade);
bool PauseSelected(int* item, unsigned char typed, SDLKey key);
void DrawContinueContents(int* item, int shade);
bool ContinueSelected(int* item, unsigned char typed, SDLKey key);
void DrawHiScoreContents(int* item, int shade);
bool HiScoreSelected(int* item, unsigned char typed, SDLKey key);
