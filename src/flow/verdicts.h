#pragma once
// Where the boards' decisions become the game's: both boards take their
// turn, then what the turns asked for (a dialog, a closing screen, the next
// round) is carried out, in the order asked.

// One pass of both boards, player 0 and then player 1.
void HandlePlayers();
// What the boards have asked for and not yet had, oldest first.
void CarryOutRequests();
