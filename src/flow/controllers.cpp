/*
 * Puts the game's board view and the keyboard, computer and autopilot controllers in the slots the
 * boards read; the controllers are function-local statics, built on the first call and reused
 * after it.
 */
#include "flow/controllers.h"

#include "control/ai.h"
#include "control/control.h"
#include "flow/autopilot.h"
#include "present/boardview.h"
#include "rules/controller.h"
#include "rules/players.h"
#include "rules/view.h"

void InstallGameBoards()
{
    boardView = &gameView;
    InstallBoardControllers();
}

void InstallBoardControllers()
{
    static FunctionController keyboard(PlayerControl);
    static FunctionController computer(AIControl, ChooseAIDestination);
    static FunctionController autopilot(AutoControl);
    boardControllers[kPlayerControl] = &keyboard;
    boardControllers[kAIControl] = &computer;
    boardControllers[kAutoControl] = &autopilot;
}
