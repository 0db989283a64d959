#pragma once
// What follows a match against the computer or between two players: the
// results screen, then what the player picks from it. A match ends inside a
// tick or a dialog; the results wait for the main loop, where a new round or
// a replay can begin at once.
#include <functional>

#include "flow/run.h"
#include "present/results.h"

// Shows the results asked for (AskForResults, flow/run.h), if any, and carries out the pick; true when
// they were shown.
bool ShowResultsIfDue();

// A network match won: its results, with Rematch waiting on the other
// player through `partner`, and `alongside` called once a frame while the
// match's replay is watched, to keep the link to them alive. True when
// both sides agreed on a rematch; false for the menu.
bool ShowNetworkResults(const ResultsPartner& partner, const std::function<void()>& alongside);
