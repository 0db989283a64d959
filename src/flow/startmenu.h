#pragma once
// The start menu: a title picture whose items brighten under one highlight
// that the keys, a pad and the mouse move, with a little candy-catching game
// in the margins while the player decides.
#include <SDL.h>

#include "flow/menu_items.h"
#include "platform/MTypes.h"

const int kSplatSlots = 16;

// A slot's splatState: free, falling, or bursting (odd steps 1 to 19).
const int kSplatFree = -2;
const int kSplatFalling = -1;

// The black laid over a button at its dimmest, of 32: light enough that its
// label still reads 4.5:1 on the button (checked on the generated picture).
const int kMenuDimmestShade = 12;

extern int titleGlow[kTitleItems];
// The item picked last: the highlight stands there when the menu next opens.
extern int lastMenuItem;

extern int splatState[kSplatSlots];
extern int splatColor[kSplatSlots];
extern int splatSide[kSplatSlots];
extern MRect splatBlob[kSplatSlots];

extern int glowUpdate;
extern int startMenuTime;
extern bool shouldFullRepaint;

void GameStartMenu();
void GameStartMenuRepaint();
