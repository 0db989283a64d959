#include "flow/matchend.h"

#include <cstdio>
#include <string>

#include "audio/fmodmusic.h"
#include "control/control.h"
#include "flow/endings.h"
#include "flow/level.h"
#include "flow/playback.h"
#include "flow/recorder.h"
#include "flow/run.h"
#include "prefs/prefs.h"
#include "present/boardview.h"
#include "present/results.h"
#include "render/graphics.h"
#include "rules/match.h"
#include "rules/matchstats.h"
#include "rules/players.h"

static ResultsShown ResultsOfMatch()
{
    ResultsShown shown;
    shown.stats = matchStats;
    shown.twoBoards = control[1] != kNobodyControl;
    shown.rounds = players == 2;
    shown.replay = !LastReplayRecorded().empty();
    shown.again = players == 2 ? "Rematch" : "Play again";
    const BoardStats* board = matchStats.board;
    if (players == 2 && localBoard >= 0) {
        // Over the network each screen speaks to its own player.
        shown.names[localBoard] = "YOU";
        shown.names[1 - localBoard] = "OPPONENT";
        shown.title = board[localBoard].roundsWon > board[1 - localBoard].roundsWon ? "YOU WIN" : "YOU LOSE";
    } else if (players == 2) {
        shown.names[0] = "PLAYER 1";
        shown.names[1] = "PLAYER 2";
        shown.title = board[0].roundsWon > board[1].roundsWon   ? "PLAYER 1 WINS"
                      : board[1].roundsWon > board[0].roundsWon ? "PLAYER 2 WINS"
                                                                : "RESULTS";
    } else {
        shown.names[0] = "YOU";
        shown.names[1] = "COMPUTER";
        shown.title = "RESULTS";
    }
    return shown;
}

static void Watch(const std::string& path, const std::function<void()>& alongside = nullptr)
{
    const ReplayFile file = ReadReplay(path);
    std::string problem = file.problem;
    if (file.ok && ReplayWatchable(file, &problem))
        WatchReplay(file, alongside);
    else
        std::fprintf(stderr, "Sugarquake: the replay %s cannot be watched: %s\n", path.c_str(), problem.c_str());
}

// The same kind of match again; against the computer from the stage it
// ended at, with the tries a new game gives.
static void PlayAgain(int control0, int control1, int stage)
{
    InitGame(control0, control1);
    if (control1 != kPlayerControl)
        level = stage;
    ResetMatchStats();
    RecordMatchToReplays();
    BeginRound(1);
    QuickFadeIn();
}

// The match is over: its last round closed, its replay finished.
static ResultsShown CloseMatch()
{
    // The ticks the boards were stepped through: the clock ran on meanwhile
    // in the dialog that ended the match.
    CountRoundLeft(MatchTick());
    EndMatchRecording();
    ChooseMusic(kNoMusic);
    return ResultsOfMatch();
}

bool ShowResultsIfDue()
{
    MatchEnding ending;
    if (!TakeAskedResults(&ending))
        return false;
    const ResultsShown shown = CloseMatch();
    // What was changed during the match is kept, whatever follows. (A
    // network match changes nothing of the player's own: it has no pause,
    // and its rounds to win are the host's.)
    SavePrefs();
    const int controls[2] = {control[0], control[1]};
    const int stage = level;
    const std::string replay = LastReplayRecorded();

    for (;;) {
        switch (ShowResults(shown)) {
        case ResultsChoice::kPlayAgain:
            PlayAgain(controls[0], controls[1], stage);
            return true;
        case ResultsChoice::kWatchReplay:
            Watch(replay);
            continue;
        case ResultsChoice::kMenu:
            if (ending == MatchEnding::kLost)
                ShowGameOverScreen();
            else if (ending == MatchEnding::kEndedByChoice)
                ShowGameEndedScreen();
            showStartMenu = true;
            return true;
        }
    }
}

bool ShowNetworkResults(const ResultsPartner& partner, const std::function<void()>& alongside)
{
    const ResultsShown shown = CloseMatch();
    const std::string replay = LastReplayRecorded();
    for (;;) {
        switch (ShowResults(shown, partner)) {
        case ResultsChoice::kPlayAgain:
            return true;
        case ResultsChoice::kWatchReplay:
            Watch(replay, alongside);
            continue;
        case ResultsChoice::kMenu:
            return false;
        }
    }
}
