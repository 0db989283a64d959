#pragma once
// The autopilot: plays the left board from a script, as the tutorial and the
// best combo's replay do. It steers inside the boards' step like any other
// controller, reads no time but the match's tick, and deals the pieces and
// garbage its script names; what the guide says goes to the balloon
// (present/tutorial.h). Where it is in its script is part of the match
// (rules/match.h), so a tutorial saved and restored plays on as before.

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
// The script played, the index of its step being played, and the tick a
// wait in that step ends at (0 before it began): references into the match.
extern signed char& autoScript;
extern int& autoStep;
extern int& tutorialTime;

// The script's first step, played from the next tick on.
void StartAutopilot(AutoScript script);
// The step being played; nullptr when no script runs.
const AutoStep* CurrentAutoStep();
// Plays `step` for the board; true once it is done, and the next step runs
// at the next call.
bool RunAutoStep(int player, const AutoStep& step);
// The tutorial's script, with its balloon ready.
void InitTutorial();
// The tutorial's last step: back to the start menu.
void EndTutorial();
// The board's controller under kAutoControl.
void AutoControl(int player);
