#pragma once
// Who steers each board: the keyboard's, the computer's and the autopilot's
// controllers, and the game's view, put where the boards look for them.

// The game's view and the three controllers.
void InstallGameBoards();
// The controllers alone, for runs that show nothing.
void InstallBoardControllers();
