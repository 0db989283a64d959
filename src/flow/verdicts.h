#pragma once
// Where the boards' decisions become the game's: each board takes its turn,
// then what its turn asked for (a dialog, a closing screen, the next round)
// is carried out before the other board takes its own.

// One pass of both boards, player 0 and then player 1.
void HandlePlayers();
// What the boards have asked for and not yet had, oldest first.
void CarryOutRequests();
