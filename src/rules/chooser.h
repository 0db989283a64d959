#pragma once
// The difficulty chooser that opens each round between two players: each
// board's pointer walks a row of four handicaps between two end markers,
// steered by the board's own keys, and the column it stands on when the
// time runs out sets the board's speed and the garbage it starts with. It
// is a step of the rules like any other; what it shows goes through the view.

// The row the pointer walks, and the row two above it where the digit it
// covers is shown again.
const int kChooserRow = 5;
const int kChosenDigitRow = kChooserRow - 2;
// How long each board has to choose.
const int kChooserTicks = 480;

// Both boards' pointers put on the handicap each chose last.
void InitDifficulty();
// A board's turn while it chooses; at its deadline the choice is taken.
void ChooseDifficulty(int player);
// The digit shown for a column; none for the markers' columns.
char ChooserDigit(int column);
