#pragma once
// What follows a match against the computer or between two players: the
// results screen, then what the player picks from it. A match ends inside a
// tick or a dialog; the results wait for the main loop, where a new round or
// a replay can begin at once.
#include <functional>

#include "present/results.h"

enum class MatchEnding {
    kLost,         // no try left, or a continue refused: the game-over picture
    kEndedByChoice,  // ended from the pause dialog: the game-ended picture
    kDecided       // two players, one has won the match: no picture
};

// The match is over; the results show once the main loop comes round.
void AskForResults(MatchEnding ending);
// The ending asked for since the last look, if any; the ask is taken.
bool TakeAskedResults(MatchEnding* ending);
// Shows the results asked for, if any, and carries out the pick; true when
// they were shown.
bool ShowResultsIfDue();

// A network match won: its results, with Rematch waiting on the other
// player through `partner`, and `alongside` called once a frame while the
// match's replay is watched, to keep the link to them alive. True when
// both sides agreed on a rematch; false for the menu.
bool ShowNetworkResults(const ResultsPartner& partner, const std::function<void()>& alongside);
