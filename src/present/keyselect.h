#pragma once
// The key settings dialog: a key field and a pad button field for each action
// of each player, OK and Reset.
#include <SDL.h>

// The field waiting for a key, or for a pad button; -1 when none waits.
extern int controlToReplace;
extern int padToReplace;

// The dialog opens with no field waiting.
void ControlsOpened();
void DrawControlsContents(int* item, int shade);
bool ControlsSelected(int* item, unsigned char typed, SDLKey key);
