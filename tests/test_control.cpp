// The keyboard scan and the keyboard controller of a falling pair.
#include "boardfixture.h"

namespace {

class Keyboard : public BoardTest {
protected:
    // A pair high up that will not fall during the test.
    void HoverPair(int player, int x)
    {
        PutPair(player, x, 3, 3);
        blobTime[player] = static_cast<int>(GameTickCount()) + 100000;
    }
};

TEST_F(Keyboard, ScanCountsConsecutivePassesAndReportsEscape)
{
    Press(SDLK_LEFT);
    Press(SDLK_s);
    for (int scan = 1; scan <= 3; scan++)
        CheckKeys();
    EXPECT_EQ(hitKey[0][kKeyLeft], 3);
    EXPECT_EQ(hitKey[1][kKeyRotate], 3);
    EXPECT_EQ(hitKey[0][kKeyRight], 0);
    EXPECT_FALSE(pauseKey);

    Press(SDLK_LEFT, false);
    Press(SDLK_ESCAPE);
    playerKeys[0][kKeyDrop] = SDLK_ESCAPE;
    CheckKeys();
    EXPECT_EQ(hitKey[0][kKeyLeft], 0);
    EXPECT_EQ(hitKey[0][kKeyDrop], 1);
    EXPECT_TRUE(pauseKey);
    std::memcpy(playerKeys, defaultPlayerKeys, sizeof playerKeys);
}

TEST_F(Keyboard, HeldSidewaysKeyRepeatsEveryTwelveTicksUpToTheWall)
{
    HoverPair(0, 5);
    Press(SDLK_LEFT);
    std::vector<int> moves;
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

TEST_F(Keyboard, BlockedMoveStillUsesUpItsPeriod)
{
    HoverPair(0, 2);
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

TEST_F(Keyboard, RotationHappensOncePerPress)
{
    HoverPair(0, 2);
    Press(SDLK_UP);
    Run(30);
    EXPECT_EQ(blobR[0], 0);
    Press(SDLK_UP, false);
    Run(1);
    Press(SDLK_UP);
    Run(1);
    EXPECT_EQ(blobR[0], 1);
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

TEST_F(Keyboard, TurnBackKeyTurnsTheOtherWayOncePerPress)
{
    players = 2;
    for (int player = 0; player < 2; player++) {
        HoverPair(player, 2);
        const SDLKey key = static_cast<SDLKey>(BoundKey(player, kKeyRotateBack));
        Press(key);
        Run(20);
        EXPECT_EQ(blobR[player], 2) << player;
        Press(key, false);
        Run(1);
        Press(key);
        Run(1);
        EXPECT_EQ(blobR[player], 1) << player;
        Press(key, false);
    }
}

TEST_F(Keyboard, HardDropKeyPlacesThePairInItsColumn)
{
    players = 1;
    control[1] = kAIControl;
    HoverPair(0, 4);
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
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

}  // namespace
