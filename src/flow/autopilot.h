#pragma once
// The autopilot: plays the left board from a script, as the tutorial and the
// best combo's replay do. It moves, turns and drops the pair with the keys a
// player would hold, fed to the board in each tick's input byte and answered
// by the keyboard's own controller; inside the board's step it follows its
// script, reading no time but the match's tick, and deals the pieces and
// garbage the script names. What the guide says goes to the balloon
// (present/tutorial.h). Where it is in its script is part of the match
// (rules/match.h), so a tutorial saved and restored plays on as before.
#include "rules/input.h"

enum {
    kAutoBalloon = 0,
    kAutoWait = 1,
    kAutoPiece = 2,
    kAutoMoveTo = 3,
    kAutoRotate = 4,
    kAutoWaitLanding = 5,
    kAutoDrop = 6,
    kAutoGarbage = 7,
    kAutoEnd = 8,
    kAutoWaitRetrieval = 9
};

struct AutoStep {
    int command;
    int valueA;
    int valueB;
    const char* text;
};

enum AutoScript : signed char { kNoAutoScript = 0, kTutorialScript = 1, kBestComboScript = 2 };

const int kTutorialSteps = 286;

extern const AutoStep tutorialPattern[kTutorialSteps];
// The best combo's replay: drop the recorded pair where it stands, let the
// chain play out, and leave a second later.
const int kHiScorePatternSteps = 5;
extern const AutoStep hiScorePattern[kHiScorePatternSteps];
// The script played, the index of its step being played, and the tick a
// wait in that step ends at (0 before it began): references into the match.
extern signed char& autoScript;
extern int& autoStep;
extern int& tutorialTime;
extern int& autoMoveTime;

// The script's first step, played from the next tick on.
void StartAutopilot(AutoScript script);
// The step being played; nullptr when no script runs.
const AutoStep* CurrentAutoStep();
// The keys `step` holds on the board in the tick being stepped, read from
// the match as the tick before left it.
TickInput AutopilotKeys(int player, const AutoStep& step);
// Those of the step being played: what the board is fed in place of the
// keyboard's input while the autopilot plays it.
TickInput AutopilotInput(int player);
// Plays `step` for the board, the keys it held not yet answered; true once
// it is done, and the next step runs at the next call.
bool RunAutoStep(int player, const AutoStep& step);
// The tutorial's script, with its balloon ready.
void InitTutorial();
// The tutorial's last step: back to the start menu.
void EndTutorial();
// The board's controller under kAutoControl: the script's step, then the
// keys it held, answered as the keyboard's are.
void AutoControl(int player);
