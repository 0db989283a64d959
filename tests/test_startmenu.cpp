// The start menu, driven by a scripted mouse on a clock that moves on with
// every reading: hovering, clicking, each item's action and leaving.
#include "flow/run.h"
#include "flowfixture.h"

#include <cstring>
#include <functional>
#include <vector>

#include "flow/startmenu.h"
#include "present/screen.h"

namespace {

// Ticks from the start of the script, and what the mouse does at each. The
// clock moves about a tick per reading, so a menu frame takes some five ticks.
std::function<void(uint32_t)> script;
uint32_t scriptStart = 0;

uint32_t Tick()
{
    return fakeMilliseconds * 60 / 1000 - scriptStart;
}

uint32_t ScriptedClock()
{
    fakeMilliseconds += 17;
    if (script)
        script(Tick());
    return fakeMilliseconds;
}

class StartMenu : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        lastMenuItem = kMenuTutorial;
    }

    void TearDown() override
    {
        script = nullptr;
        FlowTest::TearDown();
    }

    static void RunMenu(std::function<void(uint32_t)> mouse)
    {
        scriptStart = fakeMilliseconds * 60 / 1000;
        script = std::move(mouse);
        millisecondSource = ScriptedClock;
        GameStartMenu();
        script = nullptr;
        StopClock();
    }

    static bool MenuIsOpen() { return DoFullRepaint == GameStartMenuRepaint; }

    static void MouseAt(int h, int v, bool down)
    {
        s_mousePosition = {static_cast<int16_t>(v), static_cast<int16_t>(h)};
        s_mouseButton = down ? 1 : 0;
    }

    // A flat artwork in a colour the screen holds exactly, and white candies.
    void UseFlatArtwork()
    {
        RGBPicture artwork = MakeRGBPicture(640, 480);
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                artwork.Set(x, y, 200, 160, 224);
        WritePNG(PictureFile(folder, 302, ".png"), artwork);
        SDL_FillRect(blobSurface, nullptr, 0x7FFF);
    }

    static void MouseOnItem(int item, bool down)
    {
        const MRect& rect = titleRect[item];
        MouseAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, down);
    }
};

struct ItemGame {
    int item;
    int control0, control1;
    int players;
    int level;
};

const ItemGame itemGames[] = {
    {kMenuTutorial, kAutoControl, kNobodyControl, 0, kTutorialStage},
    {kMenuAgainstComputer, kPlayerControl, kAIControl, 1, 1},
    {kMenuTwoPlayers, kPlayerControl, kPlayerControl, 2, -1},
    {kMenuSolo, kPlayerControl, kNobodyControl, 1, 1},
};

struct TimedKey {
    uint32_t tick;
    SDLKey key;
};

void TypeKeysDue(const std::vector<TimedKey>& keys, size_t* next, uint32_t tick)
{
    while (*next < keys.size() && keys[*next].tick <= tick) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = keys[*next].key;
        event.key.keysym.unicode = keys[*next].key == SDLK_RETURN ? 13 : 0;
        SDLU_EventFilter(&event);
        ++*next;
    }
}

// Two players first choose the rounds that win their match, on a screen of
// its own once the menu has closed: Return there keeps the count offered.
// `menuSeen` holds whether the menu has been open yet.
void StartTheTwoPlayersSetUp(bool* menuSeen)
{
    const bool open = DoFullRepaint == GameStartMenuRepaint;
    *menuSeen = *menuSeen || open;
    if (*menuSeen && !open) {
        std::vector<TimedKey> enter = {{0, SDLK_RETURN}};
        size_t next = 0;
        TypeKeysDue(enter, &next, 0);
    }
}

TEST_F(StartMenu, EachGameItemSetsUpItsGameKind)
{
    for (const ItemGame& game : itemGames) {
        SCOPED_TRACE(game.item);
        control[0] = control[1] = kNobodyControl;
        bool menuSeen = false;
        RunMenu([&](uint32_t tick) {
            MouseOnItem(game.item, tick > 30);
            if (game.item == kMenuTwoPlayers)
                StartTheTwoPlayersSetUp(&menuSeen);
        });

        EXPECT_EQ(control[0], game.control0);
        EXPECT_EQ(control[1], game.control1);
        EXPECT_EQ(players, game.players);
        if (game.level > 0) {
            EXPECT_EQ(level, game.level);
        }
        EXPECT_FALSE(finished);
        EXPECT_FALSE(MenuIsOpen());
    }
}

TEST_F(StartMenu, AClickOutsideTheItemsDoesNothingButDraggingOntoOneSelectsIt)
{
    uint32_t lastOpen = 0;
    RunMenu([&](uint32_t tick) {
        if (MenuIsOpen())
            lastOpen = tick;
        if (tick < 30)
            MouseAt(10, 10, false);
        else if (tick < 200)
            MouseAt(10, 10, true);
        else
            MouseOnItem(kMenuSolo, true);
    });
    EXPECT_EQ(control[1], kNobodyControl);
    EXPECT_EQ(players, 1);
    // The item is taken by the frame after the one that sees the mouse over it;
    // a frame reads this clock about five times.
    EXPECT_GE(lastOpen, 200u);
    EXPECT_LE(lastOpen, 212u);
}

TEST_F(StartMenu, TheHoveredItemBrightensInSixStepsAndKeepsTheHighlightUntilAnotherIsHovered)
{
    int hovered[kTitleItems] = {};
    int left[kTitleItems] = {};
    int other[kTitleItems] = {};
    RunMenu([&](uint32_t tick) {
        if (tick < 50) {
            MouseAt(10, 10, false);
        } else if (tick < 400) {
            MouseOnItem(kMenuTwoPlayers, false);
            std::copy(titleGlow, titleGlow + kTitleItems, hovered);
        } else if (tick < 800) {
            MouseAt(10, 10, false);
            std::copy(titleGlow, titleGlow + kTitleItems, left);
        } else if (tick < 1200) {
            MouseOnItem(kMenuHallOfFame, false);
            std::copy(titleGlow, titleGlow + kTitleItems, other);
        } else {
            MouseOnItem(kMenuSolo, true);
        }
    });
    for (int item = 0; item < kTitleItems; item++) {
        EXPECT_EQ(hovered[item], item == kMenuTwoPlayers ? 0 : 24) << item;
        EXPECT_EQ(left[item], item == kMenuTwoPlayers ? 0 : 24) << item << ": the mouse over no item";
        EXPECT_EQ(other[item], item == kMenuHallOfFame ? 0 : 24) << item;
    }
}

TEST_F(StartMenu, ABrighteningItemStepsByFourEverySevenFrames)
{
    std::vector<int> steps;
    RunMenu([&](uint32_t tick) {
        if (tick < 700) {
            MouseOnItem(kMenuTutorial, false);
            if (steps.empty() || steps.back() != titleGlow[kMenuTutorial])
                steps.push_back(titleGlow[kMenuTutorial]);
        } else {
            MouseOnItem(kMenuSolo, true);
        }
    });
    EXPECT_EQ(steps, (std::vector<int>{24, 20, 16, 12, 8, 4, 0}));
}

TEST_F(StartMenu, CandiesFallInTheMarginsAndBurstAtTheBottom)
{
    bool outsideMargins = false;
    bool burst = false;
    int most = 0;
    RunMenu([&](uint32_t tick) {
        int falling = 0;
        for (int slot = 0; slot < kSplatSlots; slot++) {
            if (splatState[slot] == kSplatFree)
                continue;
            const MRect& blob = splatBlob[slot];
            const bool inMargin = splatSide[slot] == 0 ? blob.left >= 0 && blob.right <= 134
                                                       : blob.left >= 506 && blob.right <= 640;
            outsideMargins = outsideMargins || !inMargin || splatColor[slot] < 1 || splatColor[slot] > 7;
            if (splatState[slot] == kSplatFalling)
                falling++;
            else
                burst = burst || blob.top == 456;
        }
        most = std::max(most, falling);
        MouseOnItem(kMenuSolo, tick > 400);
    });
    EXPECT_FALSE(outsideMargins);
    EXPECT_TRUE(burst);
    EXPECT_GE(most, 2);
    EXPECT_LE(most, kSplatSlots);
}

// Pieces of the candies bursting at the bottom fly over the artwork beside
// the margins; erasing them must give back the artwork, not leave holes.
TEST_F(StartMenu, BurstingCandiesLeaveTheArtworkAsItWas)
{
    UseFlatArtwork();
    const Uint16 white = static_cast<Uint16>(SDL_MapRGB(frontSurface->format, 255, 255, 255));

    // The corners of the artwork the pieces reach, clear of every item.
    auto strayPixels = [&] {
        // Far above the margins' bottom nothing ever covers the artwork.
        const Uint16 lilac = WordAt(frontSurface, 150, 100);
        int stray = 0;
        for (int y = 380; y < 480; y++)
            for (int x = 110; x < 530; x++) {
                const MPoint point = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
                bool onItem = false;
                for (const MRect& item : titleRect)
                    onItem = onItem || MPointInMRect(point, &item);
                const Uint16 word = WordAt(frontSurface, x, y);
                if (!onItem && word != lilac && word != white)
                    stray++;
            }
        return stray;
    };
    int worst = 0;
    int bursts = 0;
    RunMenu([&](uint32_t tick) {
        if (tick % 40 == 0 && MenuIsOpen())
            worst = std::max(worst, strayPixels());
        for (int slot = 0; slot < kSplatSlots; slot++)
            bursts += splatState[slot] > 0 && splatBlob[slot].top == 456;
        // Above the catching height, so every candy is missed and bursts; a
        // pixel's nudge now and then keeps the demo from starting.
        MouseAt(320 + static_cast<int>(tick / 600 % 2), 100, tick > 3000);
        if (tick > 3000)
            MouseOnItem(kMenuSolo, true);
    });
    EXPECT_GT(bursts, 20);
    EXPECT_EQ(worst, 0);
}

// The arrow's first frame puts back what lay under its place before the
// mouse was read; on a fresh menu that is the artwork, never a black square.
TEST_F(StartMenu, TheFirstFrameLeavesNoBlackSquareWhereTheArrowStarts)
{
    UseFlatArtwork();
    int worst = 0;
    RunMenu([&](uint32_t tick) {
        if (MenuIsOpen()) {
            int black = 0;
            for (int y = 0; y < kCursorHeight; y++)
                for (int x = 0; x < kCursorWidth; x++)
                    black += WordAt(frontSurface, x, y) == 0;
            worst = std::max(worst, black);
        }
        MouseAt(320, 100, false);
        if (tick > 100)
            MouseOnItem(kMenuSolo, true);
    });
    EXPECT_EQ(worst, 0);
}

// What the left streak display shows on the screen: nothing, a white and
// blue COMBO count, or a red MISS.
enum class Streak { kNone, kCombo, kMiss };

Streak LeftStreakShown()
{
    Streak shown = Streak::kNone;
    for (int y = 360; y < 380; y++) {
        for (int x = 30; x < 140; x++) {
            const Uint16 word = WordAt(frontSurface, x, y);
            const int red = word >> 11, blue = word & 31;
            if (red > 2 * blue + 2)
                return Streak::kMiss;
            if (word != 0)
                shown = Streak::kCombo;
        }
    }
    return shown;
}

TEST_F(StartMenu, TenCatchesOnASideShowAComboAndBreakingTheStreakShowsAMiss)
{
    // Black candies on the black margins leave only the streak text to see.
    SDL_FillRect(blobSurface, nullptr, 0);
    int landings = 0;
    int landingsAtCombo = -1;
    bool missShown = false;
    int previous[kSplatSlots];
    std::fill(previous, previous + kSplatSlots, kSplatFree);
    RunMenu([&](uint32_t tick) {
        int lowest = -1;
        for (int slot = 0; slot < kSplatSlots; slot++) {
            // A landing candy bursts within the same frame.
            if (splatSide[slot] == 0 && previous[slot] == kSplatFalling && splatState[slot] > 0)
                landings++;
            previous[slot] = splatState[slot];
            if (splatSide[slot] == 0 && splatState[slot] == kSplatFalling &&
                (lowest < 0 || splatBlob[slot].bottom > splatBlob[lowest].bottom))
                lowest = slot;
        }
        // Once a game has started the screen is no longer the menu's.
        const Streak shown = MenuIsOpen() ? LeftStreakShown() : Streak::kNone;
        if (shown == Streak::kCombo && landingsAtCombo < 0)
            landingsAtCombo = landings;
        missShown = missShown || shown == Streak::kMiss;

        // A streak that never shows must not keep the menu open for ever.
        if (missShown || tick > 20000)
            MouseOnItem(kMenuSolo, true);
        else if (landingsAtCombo < 0 && lowest >= 0)
            MouseAt(splatBlob[lowest].left, 470, false);
        else if (landingsAtCombo >= 0)
            MouseAt(470, 470, false);  // clear of the margins and the items: the next candy is missed
    });
    EXPECT_EQ(landingsAtCombo, 10);
    EXPECT_TRUE(missShown);
}

TEST_F(StartMenu, KeySettingsReturnToAFreshMenu)
{
    int menus = 0;
    bool wasOpen = false;
    bool freshSecondMenu = false;
    uint32_t changed = 0;
    RunMenu([&](uint32_t tick) {
        const bool open = MenuIsOpen();
        if (open != wasOpen) {
            changed = tick;
            if (open && ++menus == 2)
                freshSecondMenu = std::all_of(titleGlow, titleGlow + kTitleItems, [](int g) { return g == 24; });
        }
        wasOpen = open;
        if (menus == 1 && open)
            MouseOnItem(kMenuKeySettings, tick > 30);
        else if (menus == 1)
            MouseAt(220, 350, tick < changed + 150);  // OK in the key settings, then let go
        else
            MouseOnItem(kMenuAgainstComputer, tick > changed + 100);
    });
    EXPECT_EQ(menus, 2);
    EXPECT_TRUE(freshSecondMenu);
    EXPECT_EQ(control[1], kAIControl);
}

// Keys typed at their ticks, each once, as the keyboard or a pad's events would.
TEST_F(StartMenu, ArrowsWalkTheItemsAndReturnPicksTheGlowingOne)
{
    struct Case {
        const char* what;
        std::vector<SDLKey> keys;
        int players;
        int control1;
    };
    const Case cases[] = {
        {"down twice from Tutorial to two players", {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 2, kPlayerControl},
        {"the first key acts at once", {SDLK_DOWN, SDLK_RETURN}, 1, kAIControl},
        {"Space picks as Return does", {SDLK_DOWN, SDLK_SPACE}, 1, kAIControl},
        {"down to the Hall of Fame, left to Controls and up to Solo above it",
         {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_LEFT, SDLK_UP, SDLK_RETURN},
         1,
         kNobodyControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lastMenuItem = kMenuTutorial;
        control[0] = control[1] = kNobodyControl;
        std::vector<TimedKey> keys;
        for (size_t i = 0; i < c.keys.size(); i++)
            keys.push_back({static_cast<uint32_t>(60 + 20 * i), c.keys[i]});
        size_t next = 0;
        bool menuSeen = false;
        RunMenu([&](uint32_t tick) {
            MouseAt(10, 10, false);
            TypeKeysDue(keys, &next, tick);
            if (c.players == 2)
                StartTheTwoPlayersSetUp(&menuSeen);
        });
        EXPECT_EQ(players, c.players);
        EXPECT_EQ(control[0], kPlayerControl);
        EXPECT_EQ(control[1], c.control1);
        EXPECT_FALSE(finished);
    }
}

TEST_F(StartMenu, TheKeysAndTheMouseMoveOneHighlightAndReturnPicksWhatTheMouseLit)
{
    int glowAfterKeys[kTitleItems] = {};
    const std::vector<TimedKey> keys = {{400, SDLK_DOWN}, {900, SDLK_RETURN}};
    size_t next = 0;
    bool menuSeen = false;
    RunMenu([&](uint32_t tick) {
        TypeKeysDue(keys, &next, tick);
        StartTheTwoPlayersSetUp(&menuSeen);
        if (tick < 300) {
            MouseAt(10, 10, false);
        } else if (tick < 700) {
            // The mouse moves onto Solo; the key goes on from there, down to Controls.
            MouseOnItem(kMenuSolo, false);
            std::copy(titleGlow, titleGlow + kTitleItems, glowAfterKeys);
        } else {
            // The mouse moves onto 2 Players and rests; Return picks it.
            MouseOnItem(kMenuTwoPlayers, false);
        }
    });
    for (int item = 0; item < kTitleItems; item++)
        EXPECT_EQ(glowAfterKeys[item], item == kMenuKeySettings ? 0 : 24) << item;
    EXPECT_EQ(players, 2) << "Return plays 2 Players, lit by the mouse";
}

TEST_F(StartMenu, QuitPlaysTheCreditsAndEndsTheProgram)
{
    control[0] = control[1] = kNobodyControl;
    // The held button skips the credits page by page.
    RunMenu([&](uint32_t tick) { MouseOnItem(kMenuQuit, tick > 30); });
    EXPECT_TRUE(finished);
    EXPECT_EQ(control[0], kNobodyControl);
}

// The Quit item's credits are the player's choice; a window close is not.
TEST_F(StartMenu, AQuitRequestEndsTheMenuAtOnceWithoutTheCredits)
{
    control[0] = control[1] = kNobodyControl;
    uint32_t lastTick = 0;
    RunMenu([&](uint32_t tick) {
        MouseAt(10, 10, false);
        if (tick > 100 && !quitRequested)
            SendQuitRequest();
        lastTick = tick;
    });
    EXPECT_TRUE(finished);
    EXPECT_LT(lastTick, 400u) << "the two-minute credits played";
    EXPECT_EQ(control[0], kNobodyControl);
}

TEST_F(StartMenu, NothingOpensOnceTheProgramIsFinishing)
{
    finished = true;
    bool opened = false;
    RunMenu([&](uint32_t) { opened = opened || MenuIsOpen(); });
    EXPECT_FALSE(opened);
}

}  // namespace
