/*
 * Slots start null, so ControlStep steers only boards whose kind has a controller.
 */
#include "rules/controller.h"

BoardController* boardControllers[kControlKinds];

void ControlStep(int player)
{
    if (BoardController* controller = boardControllers[control[player]])
        controller->Steer(player);
}
