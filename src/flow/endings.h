#pragma once
// The screens that close a game or the program: game over, the ending after
// the last stage, the two credits sequences and the closing credits roll.

const int kCreditGroups = 9;
const int kCreditLines = 5;

struct CreditGroup {
    const char* heading;
    const char* lines[kCreditLines];
};

extern const CreditGroup gameCredits[kCreditGroups];

// Weight of a closing-credits line by its height on screen divided by 4.
const int kCreditFadeSteps = 140;
extern const int creditFade[kCreditFadeSteps];

const int kGameOverPicture = 303;
const int kGameEndedPicture = 311;

// After the last try is lost.
void ShowGameOverScreen();
// After a game the player ended by choice.
void ShowGameEndedScreen();
void TotalVictory();
void FinalVictory();
void NewCreditVictory();
void NewCreditVictory2011();
void ClosingCredits();
