#pragma once
// What a board's turn decides that only the game around the boards can carry
// out: a dialog, a closing screen, the next round. The rules post each one as
// they decide it and carry on; the game takes them in the order posted once
// the board's turn is over.

enum RequestKind {
    // The continue dialog, after a lost round while tries remain.
    kAskToContinue,
    // The hall of fame offered `points`.
    kEnterHallOfFame,
    // The game-over screen, then the start menu.
    kGameOver,
    // The keyboard winner's next stage.
    kNextRound,
    // Between two players, the winner of the round has won the match.
    kMatchWon,
    // The ending after the last stage.
    kTotalVictory,
    // The board's finished combo offered as the best one.
    kOfferCombo,
    // The tutorial's script has run to its end: back to the start menu.
    kTutorialEnded
};

struct Request {
    RequestKind kind;
    int player;
    long points;
};

void PostRequest(RequestKind kind, int player, long points = 0);
// The oldest request not yet taken, into *request; false when none is left.
bool TakeRequest(Request* request);
