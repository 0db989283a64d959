#pragma once
// The screens that close a game or the program: game over, the ending after
// the last stage, the two credits sequences and the closing credits roll.
#include <SDL.h>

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

// The pages' three sequences: the ending after the last stage, the credits
// from the pause dialog and the credits from the start menu's Quit.
enum { kEndingPages, kPauseCreditPages, kMenuCreditPages, kPageSequences };
const int kCreditPages = 7;
// Frame `frame` of page `page` of a sequence, its tall picture seen from
// row windowY down, composed into a screen-sized surface.
void ComposeCreditPage(int which, int page, int frame, SDL_Surface* tall, int windowY, SDL_Surface* work);

// After the last try is lost.
void ShowGameOverScreen();
// After a game the player ended by choice.
void ShowGameEndedScreen();
void TotalVictory();
void FinalVictory();
void NewCreditVictory();
void NewCreditVictory2011();
void ClosingCredits();
