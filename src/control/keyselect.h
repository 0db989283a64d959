#pragma once
// The key settings dialog: eight key fields, OK and Reset.
#include <SDL.h>

enum {
    kFirstKeyFieldItem = 15,
    kKeyFields = 8,
    kOKItem = 23,
    kResetItem = 24
};

extern int controlToReplace;

void DrawControlsContents(int* item, int shade);
bool ControlsSelected(int* item, unsigned char typed, SDLKey key);
