#pragma once
// Who steers a board: the keyboard, the computer or the tutorial's autopilot.
// The rules ask through this and the layers above answer, so a board can be
// steered by anything without the rules knowing what it is.
#include "rules/players.h"

class BoardController {
public:
    virtual ~BoardController() = default;
    // A new pair has just come into play.
    virtual void PairArrived(int player) = 0;
    // Once a tick while the board can be steered: the next move, if any.
    virtual void Steer(int player) = 0;
};

// A controller that is a pair of plain functions, as each of the game's are.
class FunctionController : public BoardController {
public:
    explicit FunctionController(void (*steer)(int), void (*arrived)(int) = nullptr)
        : steer_(steer), arrived_(arrived)
    {
    }
    void PairArrived(int player) override
    {
        if (arrived_ != nullptr)
            arrived_(player);
    }
    void Steer(int player) override { steer_(player); }

private:
    void (*steer_)(int);
    void (*arrived_)(int);
};

// By a board's `control` kind; nobody steers where none is installed.
extern BoardController* boardControllers[kControlKinds];

// The board's controller steers it through this tick, if anyone does.
void ControlStep(int player);
