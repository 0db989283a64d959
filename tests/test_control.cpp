// The keyboard scan and the keyboard controller of a falling pair.
#include "boardfixture.h"

#include <functional>

#include "control/keyrepeat.h"
#include "platform/pad.h"

namespace {

class Keyboard : public BoardTest {
protected:
    // The rotation HoverPair gives each pair. Turns counts quarter turns from this value, and the
    // expected blobR values below start from it.
    static const int kHoverTurn = 3;

    // A pair high up that will not fall during the test.
    void HoverPair(int player, int x)
    {
        PutPair(player, x, 3, kHoverTurn);
        // The pair's fall time is pushed 100000 ticks ahead, so gravity never moves it during a
        // test.
        blobTime[player] = static_cast<int>(GameTickCount()) + 100000;
    }
};

TEST_F(Keyboard, ScanCountsConsecutiveTicksAndReportsEscape)
{
    // LEFT comes from the first key set and s from the second. After three scans, both count 3
    // held ticks on board 0.
    Press(SDLK_LEFT);
    Press(SDLK_s);
    for (int scan = 1; scan <= 3; scan++)
        CheckKeys();
    // One board answers to both key sets.
    EXPECT_EQ(heldTicks[0][kKeyLeft], 3);
    EXPECT_EQ(heldTicks[0][kKeyRotate], 3);
    EXPECT_EQ(heldTicks[0][kKeyRight], 0);
    EXPECT_EQ(HeldInput(1), kNoInput);
    EXPECT_FALSE(pauseKey);

    Press(SDLK_LEFT, false);
    Press(SDLK_ESCAPE);
    // Binding drop to Escape shows one key can count as an action and also set pauseKey.
    // playerKeys is global, so the defaults are copied back at the end for later tests.
    playerKeys[0][kKeyDrop] = SDLK_ESCAPE;
    CheckKeys();
    EXPECT_EQ(heldTicks[0][kKeyLeft], 0);
    EXPECT_EQ(heldTicks[0][kKeyDrop], 1);
    EXPECT_TRUE(pauseKey);
    std::memcpy(playerKeys, defaultPlayerKeys, sizeof playerKeys);
}

TEST_F(Keyboard, EachBoardsTickInputIsTheBitsOfItsHeldActions)
{
    struct Case {
        const char* name;
        int players;
        std::vector<SDLKey> keys;
        TickInput board0, board1;
    };
    const Case cases[] = {
        {"nothing held", 1, {}, kNoInput, kNoInput},
        {"one board takes both sets", 1, {SDLK_LEFT, SDLK_w, SDLK_x},
         ActionBit(kKeyLeft) | ActionBit(kKeyRotateBack) | ActionBit(kKeyDrop), kNoInput},
        {"two boards each their own set", 2, {SDLK_RIGHT, SDLK_RSHIFT, SDLK_a, SDLK_s},
         ActionBit(kKeyRight) | ActionBit(kKeyHardDrop), ActionBit(kKeyLeft) | ActionBit(kKeyRotate)},
        {"every action of the second set", 2, {SDLK_a, SDLK_d, SDLK_x, SDLK_s, SDLK_w, SDLK_LSHIFT}, kNoInput,
         kAllActions},
    };
    for (const Case& c : cases) {
        // The key state array is cleared between cases, so keys pressed in the previous case are
        // not still held.
        std::memset(SDL_GetKeyState(nullptr), 0, SDLK_LAST);
        players = c.players;
        for (SDLKey key : c.keys)
            Press(key);
        ScanKeys();
        EXPECT_EQ(keyInput[0], c.board0) << c.name;
        EXPECT_EQ(keyInput[1], c.board1) << c.name;
    }
}

TEST(TickInput, HeldCountsRestartOnReleaseAndRebuildTheByte)
{
    ClearTickInput();
    const TickInput turnAndLeft = ActionBit(kKeyRotate) | ActionBit(kKeyLeft);
    FeedTickInput(1, turnAndLeft);
    // Rotate is held in both feeds and so counts 2 ticks; drop is held only in the second and
    // counts 1.
    FeedTickInput(1, turnAndLeft | ActionBit(kKeyDrop));
    EXPECT_EQ(heldTicks[1][kKeyRotate], 2);
    EXPECT_EQ(heldTicks[1][kKeyDrop], 1);
    EXPECT_EQ(HeldInput(1), turnAndLeft | ActionBit(kKeyDrop));
    EXPECT_EQ(HeldInput(0), kNoInput);
    // Bits beyond the last action are not actions.
    FeedTickInput(1, static_cast<TickInput>(0xC0 | ActionBit(kKeyLeft)));
    EXPECT_EQ(HeldInput(1), ActionBit(kKeyLeft));
    EXPECT_EQ(heldTicks[1][kKeyRotate], 0);
    EXPECT_EQ(heldTicks[1][kKeyLeft], 3);
}

TEST_F(Keyboard, HeldSidewaysKeyRepeatsEveryTwelveTicksUpToTheWall)
{
    HoverPair(0, 5);
    Press(SDLK_LEFT);
    std::vector<int> moves;
    // The pair starts in column 5, so the five moves at ticks 0, 12, 24, 36 and 48 bring it to
    // column 0. The wall then stops any further moves.
    for (int tick = 0; tick < 60; tick++) {
        const int before = blobX[0];
        CheckKeys();
        HandlePlayers();
        if (blobX[0] != before)
            moves.push_back(tick);
        Advance(1);
    }
    EXPECT_EQ(moves, (std::vector<int>{0, 12, 24, 36, 48}));
    EXPECT_EQ(blobX[0], 0);
}

// The player's own pace for a held key reaches the board as presses on the
// ticks a move is due; at the boards' own pace the keys pass unchanged.
TEST_F(Keyboard, KeyRepeatSettingsPaceAHeldSidewaysKey)
{
    const struct {
        int delay, rate;
        std::vector<int> moves;
    } cases[] = {
        {12, 12, {0, 12, 24, 36, 48}},
        {30, 2, {0, 30, 32, 34, 36}},
        {6, 20, {0, 6, 26, 46}},
        {15, 3, {0, 15, 18, 21, 24}},
    };
    for (const auto& c : cases) {
        keyRepeatDelay = static_cast<uint8_t>(c.delay);
        keyRepeatRate = static_cast<uint8_t>(c.rate);
        // The pace settings are global and the pacer keeps state from earlier ticks, so both are
        // reset before each case.
        ResetKeyRepeat();
        ClearTickInput();
        HoverPair(0, 5);
        timeMove[0] = static_cast<int>(MatchTick());
        Press(SDLK_LEFT);
        std::vector<int> moves;
        for (int tick = 0; tick < 60; tick++) {
            const int before = blobX[0];
            ScanKeys();
            // The raw scan goes through PaceSideways before FeedTickInput, so the board sees only
            // the paced presses.
            FeedTickInput(0, PaceSideways(0, keyInput[0]));
            HandlePlayers();
            if (blobX[0] != before)
                moves.push_back(tick);
            Advance(1);
        }
        Press(SDLK_LEFT, false);
        EXPECT_EQ(moves, c.moves) << "delay " << c.delay << ", rate " << c.rate;
    }
    // The globals go back to the boards' own pace, so later tests are unaffected.
    keyRepeatDelay = keyRepeatRate = kMoveRepeatTicks;
}

// A key let go and pressed again moves at once, whatever the pace.
TEST(KeyRepeat, APressAfterALetGoIsPassedAtOnce)
{
    keyRepeatDelay = 30;
    keyRepeatRate = 2;
    ResetKeyRepeat();
    const TickInput left = ActionBit(kKeyLeft), right = ActionBit(kKeyRight);
    std::vector<TickInput> paced;
    // The second left falls inside the 30-tick delay and yields nothing. With left and right held
    // together, left is still within its delay and drops out, while right is new and passes. A
    // right held on into the next tick then yields nothing.
    for (TickInput held : {left, left, kNoInput, left, TickInput(left | right), right})
        paced.push_back(PaceSideways(1, held));
    EXPECT_EQ(paced, (std::vector<TickInput>{left, kNoInput, kNoInput, left, right, kNoInput}));
    keyRepeatDelay = keyRepeatRate = kMoveRepeatTicks;
}

TEST_F(Keyboard, BlockedMoveStillUsesUpItsPeriod)
{
    HoverPair(0, 2);
    // The block at column 3, row 3 stops the first move right. The move still starts the 12-tick
    // period, so clearing the block gives no move until tick 12.
    grid[0][3][3] = 4;
    Press(SDLK_RIGHT);
    Run(1);
    EXPECT_EQ(blobX[0], 2);
    grid[0][3][3] = 0;
    Run(5);
    EXPECT_EQ(blobX[0], 2);
    Run(6);
    EXPECT_EQ(blobX[0], 3);
}

// Held, a turn key turns the pair once; only a fresh press turns it again.
TEST_F(Keyboard, TurnKeysTurnOncePerPress)
{
    // The values are blobR after the hold and after the fresh press, from a start of 3. Rotate
    // takes 3 to 0 and then to 1; rotate back takes 3 to 2 and then to 1.
    struct Case { int players, player, action, afterHold, afterFreshPress; };
    const Case cases[] = {
        {1, 0, kKeyRotate, 0, 1},
        {2, 0, kKeyRotateBack, 2, 1},
        {2, 1, kKeyRotateBack, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " of " << c.players << ", action " << c.action);
        players = c.players;
        HoverPair(c.player, 2);
        // The key is looked up by set and action, so each case presses whatever key is bound for
        // that player.
        const SDLKey key = static_cast<SDLKey>(BoundKey(c.player, c.action));
        Press(key);
        Run(30);
        EXPECT_EQ(blobR[c.player], c.afterHold);
        Press(key, false);
        // Letting go for one tick is what lets the next press count as a new one.
        Run(1);
        Press(key);
        Run(1);
        EXPECT_EQ(blobR[c.player], c.afterFreshPress);
        Press(key, false);
    }
}

TEST_F(Keyboard, DropLastsAsLongAsADropKeyIsHeld)
{
    HoverPair(0, 2);
    Press(SDLK_x);
    Run(1);
    EXPECT_EQ(dropping[0], 1);
    Run(1);
    EXPECT_EQ(dropping[0], 1);
    Press(SDLK_x, false);
    Run(1);
    EXPECT_EQ(dropping[0], 0);
}

TEST_F(Keyboard, EachOfTwoPlayersHasOnlyTheirOwnKeys)
{
    players = 2;
    HoverPair(0, 2);
    HoverPair(1, 2);
    // With two players, a belongs to board 1's set: it moves board 1 from column 2 to 1 and leaves
    // board 0 alone.
    Press(SDLK_a);
    Run(1);
    EXPECT_EQ(blobX[0], 2);
    EXPECT_EQ(blobX[1], 1);
    Press(SDLK_a, false);
    Press(SDLK_RIGHT);
    Run(1);
    EXPECT_EQ(blobX[0], 3);
    EXPECT_EQ(blobX[1], 1);
}

TEST_F(Keyboard, OneKeyboardPlayerAnswersToBothKeySets)
{
    players = 1;
    // With board 1 under AI, board 0 answers to both key sets, d and s from the second set and
    // DOWN from the first.
    control[1] = kAIControl;
    HoverPair(0, 2);
    Press(SDLK_d);
    Run(1);
    EXPECT_EQ(blobX[0], 3);
    Press(SDLK_d, false);
    Press(SDLK_s);
    Run(1);
    EXPECT_EQ(blobR[0], 0);
    Press(SDLK_DOWN);
    Run(1);
    EXPECT_EQ(dropping[0], 1);
}

TEST_F(Keyboard, HardDropKeyPlacesThePairInItsColumn)
{
    players = 1;
    control[1] = kAIControl;
    HoverPair(0, 4);
    // The hard drop key comes from the second set. In an empty column, a single PlayerControl call
    // lands the pair at row 12 and moves the board to the kPlaceBlobs role.
    Press(static_cast<SDLKey>(BoundKey(1, kKeyHardDrop)));
    CheckKeys();
    PlayerControl(0);
    EXPECT_EQ(blobY[0], 12);
    EXPECT_EQ(role[0], kPlaceBlobs);
}

TEST_F(Keyboard, DifficultyPointerIgnoresTurnsAndHardDrops)
{
    HoverPair(0, 2);
    role[0] = kChooseDifficulty;
    // RCTRL and RSHIFT are the first set's rotate-back and hard-drop keys. While choosing
    // difficulty, they leave the rotation and row as they were.
    Press(SDLK_RCTRL);
    Press(SDLK_RSHIFT);
    CheckKeys();
    PlayerControl(0);
    EXPECT_EQ(blobR[0], 3);
    EXPECT_EQ(blobY[0], 3);
    EXPECT_EQ(role[0], kChooseDifficulty);
}

TEST_F(Keyboard, NoDefaultKeyServesTwoActionsAndResetRestoresThemAll)
{
    for (int set = 0; set < 2; set++) {
        // Every binding is overwritten with q first, so the check shows ResetKeys restores all
        // twelve bindings.
        for (int action = 0; action < kKeyActions; action++)
            BoundKey(set, action) = SDLK_q;
    }
    ResetKeys();
    std::vector<int> keys;
    for (int set = 0; set < 2; set++) {
        for (int action = 0; action < kKeyActions; action++)
            keys.push_back(BoundKey(set, action));
    }
    EXPECT_EQ(keys, (std::vector<int>{SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP, SDLK_RCTRL, SDLK_RSHIFT, SDLK_a,
                                      SDLK_d, SDLK_x, SDLK_s, SDLK_w, SDLK_LSHIFT}));
    // After sorting, adjacent_find finds no equal neighbours, so no key appears twice.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

// Pads, driven by joystick events pushed through SDL's queue as a real pad's
// would arrive.
class Pads : public Keyboard {
protected:
    void SetUp() override
    {
        Keyboard::SetUp();
        // Pad state and the pad button table are global. Clearing them here, and again in
        // TearDown, keeps held pad input from leaking between tests.
        PadClearState();
        std::memcpy(padButtons, defaultPadButtons, sizeof padButtons);
        players = 1;
        // With one player and board 1 under AI, every pad drives board 0.
        control[1] = kAIControl;
    }
    void TearDown() override
    {
        PadClearState();
        Keyboard::TearDown();
    }

    // Quarter turns of a hovering pair since it was put in place.
    static int Turns(int player) { return (blobR[player] - kHoverTurn + 4) % 4; }

    // Through SDL's queue and the game's filter. The pump reads the queue once
    // a tick, and each test starts its clock at the same tick, so the queue
    // is read here, as the pump would.
    static void Push(SDL_Event event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        // Draining the queue right after the push means the event takes effect before the next
        // Run.
        while (SDL_PollEvent(&event))
            SDLU_EventFilter(&event);
    }

    static void Hat(int pad, Uint8 value)
    {
        SDL_Event event = {};
        event.type = SDL_JOYHATMOTION;
        event.jhat.which = static_cast<Uint8>(pad);
        event.jhat.value = value;
        Push(event);
    }

    static void Stick(int pad, int axis, int value)
    {
        SDL_Event event = {};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.which = static_cast<Uint8>(pad);
        event.jaxis.axis = static_cast<Uint8>(axis);
        event.jaxis.value = static_cast<Sint16>(value);
        Push(event);
    }

    static void Button(int pad, int button, bool down = true)
    {
        SDL_Event event = {};
        event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.jbutton.which = static_cast<Uint8>(pad);
        event.jbutton.button = static_cast<Uint8>(button);
        Push(event);
    }
};

TEST_F(Pads, EventsMoveTheBoard)
{
    struct Case {
        const char* what;
        std::function<void()> push;
        int x, r, dropping;
    };
    const Case cases[] = {
        {"hat left", [] { Hat(0, SDL_HAT_LEFT); }, 1, 0, 0},
        {"hat right", [] { Hat(0, SDL_HAT_RIGHT); }, 3, 0, 0},
        {"hat down drops", [] { Hat(0, SDL_HAT_DOWN); }, 2, 0, 1},
        {"hat down-left steers and drops", [] { Hat(0, SDL_HAT_LEFTDOWN); }, 1, 0, 1},
        {"hat up does nothing", [] { Hat(0, SDL_HAT_UP); }, 2, 0, 0},
        {"stick past the dead zone", [] { Stick(0, 0, -25000); }, 1, 0, 0},
        {"stick inside the dead zone", [] { Stick(0, 0, -kStickDeadZone + 1); }, 2, 0, 0},
        {"stick down", [] { Stick(0, 1, 32767); }, 2, 0, 1},
        {"stick down inside the dead zone", [] { Stick(0, 1, 4000); }, 2, 0, 0},
        {"A turns", [] { Button(0, kPadButtonA); }, 2, 1, 0},
        {"X drops", [] { Button(0, kPadButtonX); }, 2, 0, 1},
        {"an unbound button does nothing", [] { Button(0, 9); }, 2, 0, 0},
        {"the second pad plays the one board too", [] { Hat(1, SDL_HAT_RIGHT); }, 3, 0, 0},
        {"so does a third", [] { Button(2, kPadButtonA); }, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pad state, the boards and the drop flag are reset for each case, so an earlier case's
        // held input does not carry over.
        PadClearState();
        ResetBoards();
        dropping[0] = 0;
        HoverPair(0, 2);
        c.push();
        Run(1);
        EXPECT_EQ(blobX[0], c.x);
        EXPECT_EQ(Turns(0), c.r);
        EXPECT_EQ(dropping[0], c.dropping);
    }
}

TEST_F(Pads, HeldDirectionRepeatsAtTheHeldKeyPace)
{
    // The same left hold comes by key, hat and stick. The keyboard run is recorded first, and the
    // pad runs must match its timing.
    const std::function<void()> holds[] = {[] { Press(SDLK_LEFT); }, [] { Hat(0, SDL_HAT_LEFT); },
                                           [] { Stick(0, 0, -32768); }};
    std::vector<int> keyMoves;
    for (const auto& hold : holds) {
        PadClearState();
        ResetBoards();
        HoverPair(0, 5);
        Run(1);
        hold();
        std::vector<int> moves;
        for (int tick = 0; tick < 60; tick++) {
            const int before = blobX[0];
            Advance(1);
            CheckKeys();
            HandlePlayers();
            if (blobX[0] != before)
                moves.push_back(tick);
        }
        if (keyMoves.empty())
            keyMoves = moves;
        EXPECT_EQ(moves, keyMoves);
        EXPECT_EQ(blobX[0], 0) << "up to the wall";
    }
    ASSERT_EQ(keyMoves.size(), 5u);
    // From the second move to the fifth there are three repeats of 12 ticks, 36 in all.
    EXPECT_EQ(keyMoves[4] - keyMoves[1], 36) << "twelve ticks a step once held";
}

TEST_F(Pads, ATurnButtonTurnsOncePerPress)
{
    HoverPair(0, 2);
    Button(0, kPadButtonA);
    Run(30);
    EXPECT_EQ(Turns(0), 1);
    Button(0, kPadButtonA, false);
    Run(1);
    Button(0, kPadButtonA);
    Run(1);
    EXPECT_EQ(Turns(0), 2);
}

TEST_F(Pads, StartPausesAsEscapeDoes)
{
    // The start button on pad 1 sets pauseKey while held and clears it once let go.
    Button(1, kPadButtonStart);
    Run(1);
    EXPECT_TRUE(pauseKey);
    Button(1, kPadButtonStart, false);
    Run(1);
    EXPECT_FALSE(pauseKey);
}

TEST_F(Pads, TwoPadsPlayTwoBoardsAndAThirdNone)
{
    players = 2;
    control[1] = kPlayerControl;
    HoverPair(0, 2);
    HoverPair(1, 2);
    Hat(0, SDL_HAT_RIGHT);
    Button(1, kPadButtonA);
    // With two players, pad 2 has no board, so its hat moves neither pair.
    Hat(2, SDL_HAT_LEFT);
    Run(1);
    EXPECT_EQ(blobX[0], 3);
    EXPECT_EQ(Turns(0), 0);
    EXPECT_EQ(blobX[1], 2);
    EXPECT_EQ(Turns(1), 1);
}

TEST_F(Pads, EachPlayerHasTheirOwnButtons)
{
    players = 2;
    control[1] = kPlayerControl;
    // Button 5 is bound to rotate for board 1 only, so the same button on pad 0 turns nothing.
    padButtons[1][kKeyRotate] = 5;
    HoverPair(0, 2);
    HoverPair(1, 2);
    Button(0, 5);
    Button(1, 5);
    Run(1);
    EXPECT_EQ(Turns(0), 0);
    EXPECT_EQ(Turns(1), 1);
}

TEST_F(Pads, TheKeyboardAndAPadPlayAtOnce)
{
    HoverPair(0, 2);
    // The keyboard and the pad share one held state. Holding UP and A together makes one press,
    // and letting go of UP while A is held starts no new turn.
    Press(SDLK_UP);
    Button(0, kPadButtonA);
    Run(1);
    EXPECT_EQ(Turns(0), 1) << "both held at once is one press";
    Press(SDLK_UP, false);
    Run(1);
    EXPECT_EQ(Turns(0), 1) << "the button still held";
    Button(0, kPadButtonA, false);
    Hat(0, SDL_HAT_RIGHT);
    Run(1);
    // Once A has been let go, pressing UP is a fresh press, so the pair turns a second time.
    Press(SDLK_UP);
    Run(1);
    EXPECT_EQ(blobX[0], 3);
    EXPECT_EQ(Turns(0), 2);
}

}  // namespace
