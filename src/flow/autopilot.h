#pragma once
// The autopilot: plays the left board from a script, as the tutorial and the
// best combo's replay do. It steers inside the boards' step like any other
// controller, reads no time but the match's tick, and deals the pieces and
// garbage its script names; what the guide says goes to the balloon
// (present/tutorial.h).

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

const int kTutorialSteps = 286;

extern const AutoStep tutorialPattern[kTutorialSteps];
// The step being played, and when a wait in it ends (0 before it began).
extern const AutoStep* autoPattern;
extern int tutorialTime;

// The script's first step, played from the next tick on.
void StartAutopilot(const AutoStep* script);
// The tutorial's script, with its balloon ready.
void InitTutorial();
// The tutorial's last step: back to the start menu.
void EndTutorial();
// The board's controller under kAutoControl.
void AutoControl(int player);
