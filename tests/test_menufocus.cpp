// The highlight every menu and dialog shares: arrows go to what lies that
// way on screen, the mouse lights what it moves onto, and the pick keys
// pick whatever is lit, whoever lit it.
#include <gtest/gtest.h>

#include <string>

#include "flow/menu_items.h"
#include "present/menufocus.h"

namespace {

// Indexed by the menu item numbers, so its order must follow theirs; it only names the starting
// item in the trace of a failing case.
const char* const kMenuNames[kTitleItems] = {"Tutorial", "vs CPU",  "2 Players", "Solo",    "Hall of Fame",
                                             "Quit",     "Controls", "Replays",  "Network", "Settings"};

// Builds the point at a rectangle's centre, vertical coordinate first because MPoint's first field
// is filled from top and bottom: a rectangle with top 100, bottom 120, left 0 and right 100 gives
// (110, 50).
MPoint Middle(const MRect& rect)
{
    return {static_cast<int16_t>((rect.top + rect.bottom) / 2), static_cast<int16_t>((rect.left + rect.right) / 2)};
}

// Each case starts from one item of the start menu's layout in titleRect, presses one key and
// names the item that must be lit afterwards; the cases do not share state.
TEST(MenuFocus, ArrowsGoToWhatLiesThatWayOnTheStartMenu)
{
    struct Case {
        int from;
        SDLKey arrow;
        int to;
    };
    const Case cases[] = {
        {kMenuHallOfFame, SDLK_UP, kMenuNetwork},
        {kMenuKeySettings, SDLK_UP, kMenuSolo},
        {kMenuQuit, SDLK_UP, kMenuSettings},
        {kMenuSolo, SDLK_UP, kMenuTwoPlayers},
        {kMenuTutorial, SDLK_DOWN, kMenuAgainstComputer},
        {kMenuTwoPlayers, SDLK_DOWN, kMenuNetwork},
        {kMenuSolo, SDLK_DOWN, kMenuKeySettings},
        {kMenuNetwork, SDLK_DOWN, kMenuHallOfFame},
        {kMenuSettings, SDLK_DOWN, kMenuQuit},
        {kMenuSolo, SDLK_RIGHT, kMenuNetwork},
        {kMenuNetwork, SDLK_RIGHT, kMenuSettings},
        {kMenuNetwork, SDLK_LEFT, kMenuSolo},
        {kMenuKeySettings, SDLK_RIGHT, kMenuHallOfFame},
        {kMenuHallOfFame, SDLK_RIGHT, kMenuReplays},
        {kMenuReplays, SDLK_LEFT, kMenuHallOfFame},
        // Nothing lies that way: the highlight stays.
        {kMenuTutorial, SDLK_UP, kMenuTutorial},
        {kMenuQuit, SDLK_RIGHT, kMenuQuit},
        {kMenuSettings, SDLK_RIGHT, kMenuSettings},
        {kMenuKeySettings, SDLK_LEFT, kMenuKeySettings},
        {kMenuHallOfFame, SDLK_DOWN, kMenuHallOfFame},
        // A key that is no arrow moves nothing.
        {kMenuSolo, SDLK_a, kMenuSolo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kMenuNames[c.from]) + ", key " + std::to_string(c.arrow));
        EXPECT_EQ(ItemToward(titleRect, kTitleItems, c.from, c.arrow), c.to);
    }
}

// Item 0 covers rows 100 to 120, item 1 rows 20 to 40 over the same columns, and item 2 rows 80 to
// 95 but columns 150 to 200. Item 2 lies only 5 rows above item 0 against item 1's 60, yet up must
// still choose the item in line.
TEST(MenuFocus, AnItemDirectlyBeyondBeatsANearerOneOffToTheSide)
{
    // A wide item above, a small one up and to the right, nearer.
    const MRect areas[3] = {{100, 0, 120, 100}, {20, 0, 40, 100}, {80, 150, 95, 200}};
    EXPECT_EQ(ItemToward(areas, 3, 0, SDLK_UP), 1);
    EXPECT_EQ(ItemToward(areas, 3, 0, SDLK_RIGHT), 2) << "off to the side is still the way right";
}

TEST(MenuFocus, TheMouseLightsWhatItMovesOntoAndTheKeysPickWhateverIsLit)
{
    MenuFocus focus;
    const MPoint resting = Middle(titleRect[kMenuQuit]);
    // The mouse point passed on opening is where the pointer already rests, so a later FollowMouse
    // to that same point is no move and leaves the first item lit.
    OpenMenuFocus(&focus, titleRect, kTitleItems, kMenuHallOfFame, resting);
    EXPECT_EQ(focus.current, kMenuHallOfFame) << "a mouse resting on an item does not take the highlight";
    FollowMouse(&focus, resting);
    EXPECT_EQ(focus.current, kMenuHallOfFame);

    FollowMouse(&focus, Middle(titleRect[kMenuReplays]));
    EXPECT_EQ(focus.current, kMenuReplays);
    // This point falls outside every title item, so the highlight set by the last move stays.
    FollowMouse(&focus, {10, 10});
    EXPECT_EQ(focus.current, kMenuReplays) << "a move over no item leaves the highlight";

    struct Case {
        SDLKey key;
        bool picks;
        int lit;
    };
    // The cases run in order on one focus, each starting where the last left it: Return picks
    // Replays, Left moves to Hall of Fame, Space picks that, Up moves to Network, keypad Enter
    // picks it, and Escape neither picks nor moves.
    const Case cases[] = {
        {SDLK_RETURN, true, kMenuReplays}, {SDLK_LEFT, false, kMenuHallOfFame}, {SDLK_SPACE, true, kMenuHallOfFame},
        {SDLK_UP, false, kMenuNetwork},    {SDLK_KP_ENTER, true, kMenuNetwork}, {SDLK_ESCAPE, false, kMenuNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TakeMenuKey(&focus, c.key), c.picks);
        EXPECT_EQ(focus.current, c.lit);
    }
}

TEST(MenuFocus, AFirstItemOutOfRangeOpensOnTheFirst)
{
    MenuFocus focus;
    // Both values lie just outside the valid range 0 to kTitleItems - 1, one on each side.
    for (int first : {-1, kTitleItems}) {
        OpenMenuFocus(&focus, titleRect, kTitleItems, first, {0, 0});
        EXPECT_EQ(focus.current, 0);
    }
}

}  // namespace
