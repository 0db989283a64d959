#pragma once
// The key settings dialog: a key field for each action of each key set, OK
// and Reset.
#include <SDL.h>

enum {
    kFirstKeyFieldItem = 15,
    kKeyFields = 12,
    kOKItem = 27,
    kResetItem = 28
};

extern int controlToReplace;

void DrawControlsContents(int* item, int shade);
bool ControlsSelected(int* item, unsigned char typed, SDLKey key);
