#pragma once
// The settings dialog, from the start menu and the pause dialog: music and
// sound volume, the key repeat, the drop preview, window or fullscreen, the
// scale, and how network matches keep in step. Each line's value moves
// with Left and Right, steps on with Return, Space or a click (a click on
// its left arrow steps back), and takes effect at once.
#include <SDL.h>

void DrawSettingsContents(int* item, int shade);
bool SettingsSelected(int* item, unsigned char typed, SDLKey key);
