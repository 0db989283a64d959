#pragma once
// The best combo's replay, a game of its own kind: the recorded board and
// pair set up on the left board at the record's stage, the autopilot
// dropping the pair where it was placed, the chain played by the board's
// own rules, and the start menu again a second after it ends.

// Sets up the replay and returns true; an unusable record is reset to the
// initial one instead, and false tells the start menu to carry on.
bool PlayBestCombo();
