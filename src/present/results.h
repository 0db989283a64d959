#pragma once
// The screen after a match: what it came to, a picture of its chains over
// time, and what to do next. The highlight stands on the first choice from
// the moment the screen opens; the arrows move it, the mouse moves it too,
// and Return, Space, a pad's A or a click picks.
#include <SDL.h>

#include <functional>
#include <string>

#include "platform/MTypes.h"
#include "rules/matchstats.h"

enum class ResultsChoice { kPlayAgain, kWatchReplay, kMenu };

struct ResultsShown {
    MatchStats stats;
    const char* title;      // "RESULTS", or the match's winner
    const char* names[2];   // over each board's column
    bool twoBoards;         // the right board's column and chains shown too
    bool rounds;            // a match of rounds: the tally is a row of its own
    const char* again;      // "Play again" or "Rematch"
    bool replay;            // a replay of the match can be watched
};

// The choices in screen order, left to right.
const int kResultsChoices = 3;

// Where a key moves the highlight among the choices that can be picked;
// the highlight stays put for any other key.
int MoveResultsHighlight(int lit, SDLKey key, const bool usable[kResultsChoices]);
// "m:ss" of a number of game ticks.
void FormatPlayTime(uint32_t ticks, char* text, size_t size);

// The two-player set-up: the rounds that win the match, 1 to 9, changed
// with the arrows or by clicking beside the number; Return, Space, a pad's A
// or a click on Start starts, and *rounds holds the choice. False when
// Escape backed out, *rounds as it was.
bool ChooseRoundsToWin(int* rounds);
// Where an arrow key takes the count of rounds.
int StepRoundsToWin(int rounds, SDLKey key);

// The match's tally between the two boards, in this rectangle of the screen:
// the rounds each has won, and how many win the match.
void DrawRoundTally(const MRect& where);

// Over the network Rematch waits on the other player: asked once a frame
// with the choice picked since (-1 for none), the match says where the
// other player stands, what can be picked, and when the screen closes.
struct ResultsNews {
    std::string note;                  // a line under the choices; empty for none
    bool usable[kResultsChoices];
    int close;                         // the choice the screen closes with; -1 keeps it open
};
using ResultsPartner = std::function<ResultsNews(int picked)>;

// Shows the results until a choice is picked (Menu when the game must end),
// or with a partner until the partner closes the screen.
ResultsChoice ShowResults(const ResultsShown& shown, const ResultsPartner& partner = nullptr);
