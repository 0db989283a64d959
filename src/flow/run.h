#pragma once
// The run as a whole: whether it is over, whether the start menu is due,
// whether a network match is played, whether a match's results are due, and
// one pass of a match on screen.

extern bool finished;
// A window close, Alt+F4, SIGTERM, SIGINT or SIGHUP: every screen ends at once, with
// no credits, and the program leaves through its orderly exit. (It also sets
// finished, which the ending after the last stage sets on a mere click.)
extern bool quitRequested;
extern bool showStartMenu;
// True while a network match is played: it is recorded as one, and keeps
// clear of the records (half of it was played on someone else's keys, and
// a name typed in would stall the other player).
extern bool networkMatch;

// How a match ended, for what follows it.
enum class MatchEnding {
    kLost,         // no try left, or a continue refused: the game-over picture
    kEndedByChoice,  // ended from the pause dialog: the game-ended picture
    kDecided       // two players, one has won the match: no picture
};

// The match is over; the results show once the main loop comes round
// (ShowResultsIfDue, flow/matchend.h).
void AskForResults(MatchEnding ending);
// The ending asked for since the last look, if any; the ask is taken.
bool TakeAskedResults(MatchEnding* ending);

// One pass of a match on screen: the keys are read, `stepBoards` moves the
// boards, and the face, the sounds and the rest follow; true when the whole
// screen was drawn afresh.
bool PlayPass(void (*stepBoards)());
