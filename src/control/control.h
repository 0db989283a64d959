#pragma once
// Keyboard and pad control of a board; each board's mood comes with the
// rules' board weighing, included here.
#include <cstdint>

#include "rules/input.h"
#include "rules/weigh.h"

const int kClassicKeyActions = 4;

// The first four actions keep their place in the preferences' keys line;
// the turn back and the hard drop came later and have a line of their own.
extern int playerKeys[2][kClassicKeyActions];
extern const int defaultPlayerKeys[2][kClassicKeyActions];
extern int extraKeys[2][kKeyActions - kClassicKeyActions];
extern const int defaultExtraKeys[2][kKeyActions - kClassicKeyActions];
// What the keys and pads held for each board at the last scan.
extern TickInput keyInput[2];
// The pad button each player's action answers to besides its key, or
// kNoPadButton; a pad's D-pad and left stick also steer and drop.
const int8_t kNoPadButton = -1;
extern int8_t padButtons[2][kKeyActions];
extern const int8_t defaultPadButtons[2][kKeyActions];
extern int (&timeMove)[2];
// Escape or a pad's start button held: the main loop opens the pause dialog.
extern bool pauseKey;

int& BoundKey(int set, int action);
void ResetKeys();
// A damaged preferences line leaves each unusable button at its default.
void NormalisePadButtons();
// Reads the keyboard and pads into keyInput and pauseKey.
void ScanKeys();
// A scan fed to both boards as one tick's input.
void CheckKeys();
// Steers a board's pair by the input it was fed for this tick.
void PlayerControl(int player);
