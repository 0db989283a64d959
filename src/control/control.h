#pragma once
// Keyboard and pad control of a board, and the moods the computer opponent keeps for
// each board.
#include <cstdint>

enum { kKeyLeft = 0, kKeyRight = 1, kKeyDrop = 2, kKeyRotate = 3 };

extern int playerKeys[2][4];
extern const int defaultPlayerKeys[2][4];
// The pad button each player's action answers to besides its key, or
// kNoPadButton; a pad's D-pad and left stick also steer and drop.
const int8_t kNoPadButton = -1;
extern int8_t padButtons[2][4];
extern const int8_t defaultPadButtons[2][4];
extern uint16_t hitKey[2][4];
extern int timeMove[2];

enum { kEmotionCalm = 0, kEmotionWorried = 1, kEmotionSmug = 2, kEmotionPanic = 3 };

extern int emotions[2];

// A damaged preferences line leaves each unusable button at its default.
void NormalisePadButtons();
void CheckKeys();
void PlayerControl(int player);
