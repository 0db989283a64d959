#pragma once
// The difficulty chooser as the player sees it: a board of its own with the
// handicaps' digits between two end markers, the pointer, and the digit the
// pointer covers shown again above it. The rules step the choice
// (rules/chooser.h); this only draws it.

void ShowChooser(int player);
// Moves the echo of the chosen digit from one column to another (from 0,
// the end marker's column, when nothing was shown yet).
void ShowChosenDigit(int player, int from, int to);
// The stage's own board picture back behind the board.
void HideChooser(int player);
