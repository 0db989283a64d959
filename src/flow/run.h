#pragma once
// The run as a whole: whether it is over, whether the start menu is due,
// and one pass of a match on screen.

extern bool finished;
// A window close, Alt+F4, SIGTERM, SIGINT or SIGHUP: every screen ends at once, with
// no credits, and the program leaves through its orderly exit. (It also sets
// finished, which the ending after the last stage sets on a mere click.)
extern bool quitRequested;
extern bool showStartMenu;

// One pass of a match on screen: the keys are read, `stepBoards` moves the
// boards, and the face, the sounds and the rest follow; true when the whole
// screen was drawn afresh.
bool PlayPass(void (*stepBoards)());
