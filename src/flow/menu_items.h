#pragma once
// The start menu's items and where each button lies in the menu picture:
// read by the menu to light and hit them, and by the generator to paint them.
#include "platform/MTypes.h"

const int kTitleItems = 10;

enum {
    kMenuTutorial = 0,
    kMenuAgainstComputer,
    kMenuTwoPlayers,
    kMenuSolo,
    kMenuHallOfFame,
    kMenuQuit,
    kMenuKeySettings,
    kMenuReplays,
    kMenuNetwork,
    kMenuSettings
};

inline constexpr MRect titleRect[kTitleItems] = {
    {155, 203, 207, 426}, {225, 179, 281, 451}, {297, 182, 352, 454}, {358, 183, 428, 300},
    {429, 261, 478, 363}, {433, 435, 477, 489}, {430, 183, 479, 261}, {431, 363, 477, 435},
    {358, 300, 428, 400}, {358, 400, 428, 489},
};
