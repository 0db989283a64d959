#pragma once
// Left alone in the start menu, the game plays itself: two computer boards
// at a random stage, from fresh seeds, with "DEMO" between them, until any
// key, click or pad button brings the menu back. Nothing the demo plays is
// recorded, nor enters the hall of fame or the best combo.

// Seconds the menu waits for input before the demo starts. The environment
// variable SUGARQUAKE_DEMO_IDLE, a number of seconds from 1 up, overrides it
// (the window tests use it so as not to wait half a minute).
const int kDemoIdleSeconds = 30;
int DemoIdleTicks();

// Plays the demo until the player does anything; the screen is left faded out.
void PlayDemo();
