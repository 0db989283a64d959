#pragma once
// Each board's state machine: a board's turn in a pass, and the handlers that
// carry a pair from the queue into the board and settle what it left loose.

// One board's turn of a pass: its continuous effects, then its role's
// handler; what the turn decides for the game is posted as requests.
void HandlePlayer(int player);
void RetrieveBlobs(int player);
void Falling(int player);
void JiggleBlobs(int player);
void FastJiggleBlobs(int player);
void LockdownBlobs(int player);
void PlaceBlobs(int player);
void PlaceGrenade(int player);
void DropBlobs(int player);
void ResolveSuction(int player);
void RedrawBoardContents(int player);
