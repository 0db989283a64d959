#pragma once
// What the dialogs' choices do: End game ends it, Controls and Settings from
// the pause open those dialogs and then the pause again, and the continue
// dialog's Yes plays the round again.

// Runs a dialog, then carries out what the player chose in it.
void HandleDialog(int kind);
void PerformDialogAction(int item);
