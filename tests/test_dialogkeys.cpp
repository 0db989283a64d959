// The dialogs without a mouse: a highlight stands on an item from the first
// frame, the arrows move it to what lies that way, Return or Space picks at
// the first press, the mouse moves the same highlight, and a pad does all of
// it through the keys it types.
#include "dialogfixture.h"

#include "control/keyrepeat.h"
#include "control/netpeer.h"
#include "platform/pad.h"
#include "platform/portmap.h"
#include "present/tweak.h"

namespace {

// The middle of each pause item, where the mouse points at it.
const MPoint kPauseItemAt[6] = {{250, 200}, {250, 360}, {280, 200}, {280, 360}, {310, 200}, {310, 360}};

class DialogKeys : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        PadClearState();
        Mouse(10, 10, false);
    }

    // One key per frame, as the box reads them.
    static void Press(SDLKey key)
    {
        Type(key == SDLK_RETURN ? 13 : key == SDLK_SPACE ? ' ' : 0, key);
        RunDialogFrame();
    }

    static void PadEvent(Uint32 type, Uint8 which, Uint8 value)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = static_cast<Uint8>(type);
        if (type == SDL_JOYHATMOTION) {
            event.jhat.value = value;
        } else {
            event.jbutton.button = which;
            event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDLU_EventFilter(&event);
        RunDialogFrame();
    }
};

}  // namespace

TEST_F(DialogKeys, ArrowsWalkThePauseItemsAndReturnPicksOne)
{
    struct Case {
        const char* what;
        std::vector<SDLKey> keys;
        int glowing;
        bool closes;
    };
    const Case cases[] = {
        {"it opens on the first item", {}, kMusicItem, false},
        {"the first key acts at once", {SDLK_DOWN}, kSoundItem, false},
        {"down the first column", {SDLK_DOWN, SDLK_DOWN}, kControlsItem, false},
        {"the bottom edge holds", {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, kSettingsItem, false},
        {"across and down to Resume", {SDLK_RIGHT, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN}, kResumeItem, false},
        {"the left edge holds", {SDLK_UP, SDLK_LEFT, SDLK_LEFT}, kMusicItem, false},
        {"Return on Resume closes", {SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, kResumeItem, true},
        {"Return on End Game closes", {SDLK_RIGHT, SDLK_RETURN}, kEndGameItem, true},
        {"Return on Controls closes", {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, kControlsItem, true},
        {"Space picks as Return does", {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_SPACE}, kSettingsItem, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetLastItems();
        OpenFully(kPauseDialog);
        RunDialogFrame();
        for (SDLKey key : c.keys)
            Press(key);
        EXPECT_EQ(dialogItem, c.glowing);
        EXPECT_EQ(dialogStage == 1, c.closes);
        EXPECT_TRUE(musicOn);
        RunUntilClosed(0);
        CloseDialog();
    }
}

TEST_F(DialogKeys, ReturnSwitchesMusicAndSoundAndTheBoxStaysOpen)
{
    OpenFully(kPauseDialog);
    Heard();
    Press(SDLK_RETURN);
    EXPECT_FALSE(musicOn);
    EXPECT_EQ(Heard(), std::vector<int>{kSoundClick});
    Press(SDLK_RETURN);
    EXPECT_TRUE(musicOn) << "each Return is a fresh press";
    Press(SDLK_DOWN);
    Press(SDLK_RETURN);
    EXPECT_FALSE(soundOn);
    EXPECT_EQ(dialogStage, 0);
    CloseDialog();
}

TEST_F(DialogKeys, TheKeysAndTheMouseMoveOneHighlight)
{
    Mouse(kPauseItemAt[kCreditsItem].h, kPauseItemAt[kCreditsItem].v, false);
    OpenFully(kPauseDialog);
    RunDialogFrame();
    EXPECT_EQ(dialogItem, kMusicItem) << "a mouse resting on an item as the box opens does not take the highlight";
    Mouse(kPauseItemAt[kCreditsItem].h + 5, kPauseItemAt[kCreditsItem].v, false);
    RunDialogFrame();
    EXPECT_EQ(dialogItem, kCreditsItem);
    // The keys go on from the item the mouse lit, and keep it while the mouse rests.
    Press(SDLK_LEFT);
    EXPECT_EQ(dialogItem, kSoundItem);
    Press(SDLK_DOWN);
    EXPECT_EQ(dialogItem, kControlsItem);
    RunDialogFrame();
    EXPECT_EQ(dialogItem, kControlsItem);
    // Return on the item the mouse lit acts on it.
    Mouse(kPauseItemAt[kMusicItem].h, kPauseItemAt[kMusicItem].v, false);
    RunDialogFrame();
    EXPECT_EQ(dialogItem, kMusicItem);
    Press(SDLK_RETURN);
    EXPECT_FALSE(musicOn);
    // Moved off every item, the mouse leaves the highlight where it was.
    Mouse(10, 10, false);
    RunDialogFrame();
    EXPECT_EQ(dialogItem, kMusicItem);
    Press(SDLK_RETURN);
    EXPECT_TRUE(musicOn);
    // A click beside the items picks nothing; one on an item picks it.
    Mouse(10, 10, true);
    RunDialogFrame();
    Mouse(10, 10, false);
    RunDialogFrame();
    EXPECT_TRUE(musicOn);
    EXPECT_TRUE(soundOn);
    Mouse(kPauseItemAt[kSoundItem].h, kPauseItemAt[kSoundItem].v, true);
    RunDialogFrame();
    EXPECT_FALSE(soundOn);
    EXPECT_EQ(dialogItem, kSoundItem);
    EXPECT_EQ(dialogStage, 0);
    CloseDialog();
}

TEST_F(DialogKeys, ADialogOpensOnTheItemPickedThereLast)
{
    OpenFully(kPauseDialog);
    Press(SDLK_DOWN);
    Press(SDLK_RETURN);
    EXPECT_FALSE(soundOn);
    Press(SDLK_RIGHT);
    Press(SDLK_DOWN);
    EXPECT_EQ(dialogItem, kResumeItem);
    Press(SDLK_RETURN);
    RunUntilClosed(40);
    CloseDialog();
    OpenFully(kPauseDialog);
    RunDialogFrame();
    EXPECT_EQ(dialogItem, kResumeItem);
    CloseDialog();
}

TEST_F(DialogKeys, APadWalksThePauseSwitchesSoundAndResumesWithB)
{
    OpenFully(kPauseDialog);
    PadEvent(SDL_JOYHATMOTION, 0, SDL_HAT_DOWN);
    PadEvent(SDL_JOYHATMOTION, 0, SDL_HAT_CENTERED);
    EXPECT_EQ(dialogItem, kSoundItem);
    PadEvent(SDL_JOYBUTTONDOWN, kPadButtonA, 0);
    PadEvent(SDL_JOYBUTTONUP, kPadButtonA, 0);
    EXPECT_FALSE(soundOn);
    PadEvent(SDL_JOYBUTTONDOWN, kPadButtonB, 0);
    EXPECT_EQ(dialogStage, 1);
    EXPECT_EQ(dialogItem, kResumeItem);
    RunUntilClosed(40);
    CloseDialog();
}

TEST_F(DialogKeys, ContinueOpensOnYesAndItsFirstReturnAnswers)
{
    struct Case {
        std::vector<SDLKey> keys;
        int answer;
    };
    const Case cases[] = {
        {{SDLK_RETURN}, kYesItem},
        {{SDLK_RIGHT, SDLK_RETURN}, kEndGameItem},
        {{SDLK_LEFT, SDLK_RIGHT, SDLK_RIGHT, SDLK_LEFT, SDLK_SPACE}, kYesItem},
    };
    for (const Case& c : cases) {
        OpenFully(kContinueDialog);
        RunDialogFrame();
        EXPECT_EQ(dialogItem, kYesItem) << "the box opens with Yes lit";
        for (SDLKey key : c.keys)
            Press(key);
        EXPECT_EQ(dialogStage, 1);
        EXPECT_EQ(dialogItem, c.answer);
        RunUntilClosed(40);
        CloseDialog();
    }
}

// The network game's dialog: an address typed of the characters addresses
// are made of, Return joining it unless the arrows picked Host or Back, and
// Escape going back; nothing is chosen while there is nothing to join.
TEST_F(DialogKeys, TheNetworkDialogTakesAnAddressAndHostsOrJoins)
{
    struct Case {
        const char* what;
        const char* typed;        // characters, then the keys below
        std::vector<SDLKey> keys;
        int stage;                // 1 once the box closes on a choice
        int item;
        const char* address;
    };
    const Case cases[] = {
        {"Return joins what was typed", "box-2.lan:7000", {SDLK_RETURN}, 1, kJoinItem, "box-2.lan:7000"},
        {"spaces, slashes and the like are no address", "10.0.0.7 /%:99", {SDLK_RETURN}, 1, kJoinItem,
         "10.0.0.7:99"},
        {"Backspace takes back the last character", "hostx\b", {SDLK_RETURN}, 1, kJoinItem, "host"},
        {"Return with nothing typed hosts, the first item", "", {SDLK_RETURN}, 1, kHostItem, ""},
        {"all typed away, nothing to join", "a\b\b", {SDLK_RETURN}, 0, kJoinItem, ""},
        {"Escape goes back, keeping the address", "box\x1b", {}, 1, kBackItem, "box"},
        {"the arrows' Host, whatever was typed", "box", {SDLK_LEFT, SDLK_RETURN}, 1, kHostItem, "box"},
        {"the arrows' Join with nothing typed waits", "", {SDLK_RIGHT, SDLK_RETURN}, 0, kJoinItem, ""},
        {"the arrows' Back", "box", {SDLK_RIGHT, SDLK_RETURN}, 1, kBackItem, "box"},
        {"the arrows stop at Host", "", {SDLK_LEFT, SDLK_LEFT, SDLK_RETURN}, 1, kHostItem, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        networkAddress[0] = '\0';
        ForgetLastItems();
        OpenFully(kNetworkDialog);
        for (const char* letter = c.typed; *letter != '\0'; letter++) {
            Type(static_cast<unsigned char>(*letter), SDLK_UNKNOWN);
            RunDialogFrame();
        }
        for (SDLKey key : c.keys)
            Press(key);
        EXPECT_EQ(dialogStage, c.stage);
        EXPECT_EQ(dialogItem, c.item);
        EXPECT_STREQ(networkAddress, c.address);
        RunUntilClosed(40);
        CloseDialog();
    }
}

TEST_F(DialogKeys, AnAddressNeverRunsPastItsBuffer)
{
    networkAddress[0] = '\0';
    OpenFully(kNetworkDialog);
    for (int letter = 0; letter < 2 * kNetworkAddressSize; letter++) {
        Type('1', SDLK_1);
        RunDialogFrame();
    }
    EXPECT_LT(std::strlen(networkAddress), static_cast<size_t>(kNetworkAddressSize));
    EXPECT_GT(std::strlen(networkAddress), 0u);
    CloseDialog();
}

TEST_F(DialogKeys, ANameIsWrittenWithTheArrowsAlone)
{
    OpenFully(kHiScoreDialog);
    struct Step {
        SDLKey key;
        const char* name;
    };
    const Step steps[] = {
        {SDLK_UP, "A"},   {SDLK_UP, "B"},   {SDLK_RIGHT, "BA"}, {SDLK_DOWN, "BZ"}, {SDLK_DOWN, "BY"},
        {SDLK_RIGHT, "BYA"}, {SDLK_LEFT, "BY"}, {SDLK_LEFT, "B"}, {SDLK_LEFT, ""},  {SDLK_DOWN, "Z"},
    };
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_STREQ(highScoreName, step.name);
    }
    PadEvent(SDL_JOYBUTTONDOWN, kPadButtonA, 0);
    EXPECT_EQ(dialogStage, 1);
    EXPECT_EQ(dialogItem, kResumeItem);
    RunUntilClosed(40);
    CloseDialog();
    EXPECT_STREQ(highScoreName, "Z");
}

TEST_F(DialogKeys, ArrowsNeverWriteANamePastItsBuffer)
{
    OpenFully(kHiScoreDialog);
    for (size_t letter = 0; letter < 2 * sizeof highScoreName; letter++)
        Press(SDLK_RIGHT);
    EXPECT_LT(std::strlen(highScoreName), sizeof highScoreName);
    EXPECT_GT(std::strlen(highScoreName), 0u);
    CloseDialog();
}

TEST_F(DialogKeys, KeySettingsRebindKeysAndPadButtonsWithoutAMouse)
{
    ResetKeys();
    OpenFully(kControlsDialog);
    // The box opens on the first player's Left key; Return waits for a key, which the next one binds.
    RunDialogFrame();
    EXPECT_EQ(dialogItem, kFirstKeyFieldItem);
    Press(SDLK_RETURN);
    EXPECT_EQ(controlToReplace, 0);
    Type('j', SDLK_j);
    RunDialogFrame();
    EXPECT_EQ(playerKeys[0][kKeyLeft], SDLK_j);
    EXPECT_EQ(controlToReplace, -1);

    // Right moves to the pad button beside it; A picks it and is not bound itself.
    Press(SDLK_RIGHT);
    EXPECT_EQ(dialogItem, kFirstPadFieldItem);
    PadEvent(SDL_JOYBUTTONDOWN, kPadButtonA, 0);
    PadEvent(SDL_JOYBUTTONUP, kPadButtonA, 0);
    EXPECT_EQ(padToReplace, 0);
    EXPECT_EQ(padButtons[0][kKeyLeft], kNoPadButton);
    PadEvent(SDL_JOYBUTTONDOWN, 6, 0);
    PadEvent(SDL_JOYBUTTONUP, 6, 0);
    EXPECT_EQ(padButtons[0][kKeyLeft], 6);
    EXPECT_EQ(padToReplace, -1);

    // The second player's Drop button: waiting ends with Escape, nothing bound.
    for (SDLKey key : {SDLK_RIGHT, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN})
        Press(key);
    EXPECT_EQ(dialogItem, kFirstPadFieldItem + 2 * kKeyDrop + 1);
    Press(SDLK_RETURN);
    EXPECT_EQ(padToReplace, 2 * kKeyDrop + 1);
    Type(27, SDLK_ESCAPE);
    RunDialogFrame();
    EXPECT_EQ(padToReplace, -1);
    EXPECT_EQ(padButtons[1][kKeyDrop], defaultPadButtons[1][kKeyDrop]);
    EXPECT_EQ(dialogStage, 0) << "the Escape that ends a wait does not close the box";

    // Down to the bottom row and left to Reset, which restores keys and buttons.
    for (int row = 0; row < 6; row++)
        Press(SDLK_DOWN);
    EXPECT_EQ(dialogItem, kResetItem);
    Press(SDLK_RETURN);
    EXPECT_EQ(playerKeys[0][kKeyLeft], defaultPlayerKeys[0][kKeyLeft]);
    EXPECT_EQ(padButtons[0][kKeyLeft], kNoPadButton);
    Press(SDLK_LEFT);
    EXPECT_EQ(dialogItem, kOKItem);

    // B backs out of the box.
    PadEvent(SDL_JOYBUTTONDOWN, kPadButtonB, 0);
    EXPECT_EQ(dialogStage, 1);
    EXPECT_EQ(dialogItem, kOKItem);
    RunUntilClosed(40);
    CloseDialog();
}

TEST_F(DialogKeys, KeysThatSkipTheCreditsPagesAreNotReadByThePause)
{
    millisecondSource = ReadRunningClock;
    OpenFully(kPauseDialog);
    for (SDLKey key : {SDLK_DOWN, SDLK_RIGHT})
        Press(key);
    ASSERT_EQ(dialogItem, kCreditsItem);
    // Every reading of the clock during the pages is another Return.
    OnClockRead() = [] { Type(13, SDLK_RETURN); };
    Press(SDLK_RETURN);
    OnClockRead() = nullptr;
    for (int frame = 0; frame < 20; frame++)
        RunDialogFrame();
    EXPECT_TRUE(musicOn);
    EXPECT_TRUE(soundOn);
    EXPECT_EQ(dialogStage, 0) << "the pause stays open";
    EXPECT_EQ(dialogItem, kCreditsItem);
    dialogItem = kNoItem;
    CloseDialog();
}

// The settings without a mouse, and with one: the first line is lit, Left and
// Right change the lit value at once and stop at its ends, Return steps it on
// and goes round, a click on a line's left arrow steps back and elsewhere on
// it steps on, and Done or Escape close the box.
TEST_F(DialogKeys, SettingsChangeAtOnceByKeysAndClicks)
{
    musicVolume = soundVolume = 100;
    dropPreview = false;
    keyRepeatDelay = keyRepeatRate = kMoveRepeatTicks;
    OpenFully(kSettingsDialog);
    RunDialogFrame();
    EXPECT_EQ(dialogItem, kMusicVolumeItem);
    struct Step {
        SDLKey key;
        int lit, music, sound, delay, rate;
        bool preview;
    };
    const Step steps[] = {
        {SDLK_LEFT, kMusicVolumeItem, 90, 100, 12, 12, false},
        {SDLK_LEFT, kMusicVolumeItem, 80, 100, 12, 12, false},
        {SDLK_RIGHT, kMusicVolumeItem, 90, 100, 12, 12, false},
        {SDLK_RIGHT, kMusicVolumeItem, 100, 100, 12, 12, false},
        {SDLK_RIGHT, kMusicVolumeItem, 100, 100, 12, 12, false},
        {SDLK_RETURN, kMusicVolumeItem, 0, 100, 12, 12, false},
        {SDLK_DOWN, kSoundVolumeItem, 0, 100, 12, 12, false},
        {SDLK_LEFT, kSoundVolumeItem, 0, 90, 12, 12, false},
        // The delay in steps of 50 ms (3 ticks); the rate through those offered.
        {SDLK_DOWN, kRepeatDelayItem, 0, 90, 12, 12, false},
        {SDLK_LEFT, kRepeatDelayItem, 0, 90, 9, 12, false},
        {SDLK_DOWN, kRepeatRateItem, 0, 90, 9, 12, false},
        {SDLK_RIGHT, kRepeatRateItem, 0, 90, 9, 10, false},
        {SDLK_DOWN, kDropPreviewItem, 0, 90, 9, 10, false},
        {SDLK_SPACE, kDropPreviewItem, 0, 90, 9, 10, true},
        {SDLK_LEFT, kDropPreviewItem, 0, 90, 9, 10, false},
    };
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(dialogItem, step.lit);
        EXPECT_EQ(musicVolume, step.music);
        EXPECT_EQ(soundVolume, step.sound);
        EXPECT_EQ(keyRepeatDelay, step.delay);
        EXPECT_EQ(keyRepeatRate, step.rate);
        EXPECT_EQ(dropPreview, step.preview);
    }
    EXPECT_EQ(dialogStage, 0);

    // The sound line: its left arrow steps back, the rest of it steps on.
    Mouse(345, 198, true);
    RunDialogFrame();
    Mouse(345, 198, false);
    RunDialogFrame();
    EXPECT_EQ(soundVolume, 80);
    EXPECT_EQ(dialogItem, kSoundVolumeItem);
    Mouse(200, 198, true);
    RunDialogFrame();
    Mouse(200, 198, false);
    RunDialogFrame();
    EXPECT_EQ(soundVolume, 90);

    // The port mapping line switches it; network play follows, then Done.
    for (int line = 0; line < 6; line++)
        Press(SDLK_DOWN);
    EXPECT_EQ(dialogItem, kPortMapItem);
    EXPECT_TRUE(portMapping);
    Press(SDLK_SPACE);
    EXPECT_FALSE(portMapping);
    Press(SDLK_DOWN);
    EXPECT_EQ(dialogItem, kNetPlayItem);
    // Network play: rollback with the keys 0 to 3 ticks late, then lockstep.
    netChoice = {NetNetcode::kRollback, 0};
    const struct {
        SDLKey key;
        NetNetcode netcode;
        int delay;
    } netSteps[] = {
        {SDLK_LEFT, NetNetcode::kRollback, 0},  {SDLK_RIGHT, NetNetcode::kRollback, 1},
        {SDLK_RIGHT, NetNetcode::kRollback, 2}, {SDLK_RIGHT, NetNetcode::kRollback, 3},
        {SDLK_RIGHT, NetNetcode::kLockstep, 0}, {SDLK_RIGHT, NetNetcode::kLockstep, 0},
        {SDLK_RETURN, NetNetcode::kRollback, 0},
    };
    for (const auto& step : netSteps) {
        Press(step.key);
        EXPECT_EQ(netChoice.netcode, step.netcode);
        EXPECT_EQ(netChoice.inputDelay, step.delay);
    }
    Press(SDLK_DOWN);
    EXPECT_EQ(dialogItem, kDoneItem);
    Press(SDLK_RETURN);
    EXPECT_EQ(dialogStage, 1);
    RunUntilClosed(40);
    CloseDialog();

    OpenFully(kSettingsDialog);
    Type(27, SDLK_ESCAPE);
    RunDialogFrame();
    EXPECT_EQ(dialogStage, 1);
    EXPECT_EQ(dialogItem, kDoneItem);
    RunUntilClosed(40);
    CloseDialog();
    musicVolume = soundVolume = 100;
    dropPreview = false;
    keyRepeatDelay = keyRepeatRate = kMoveRepeatTicks;
    portMapping = true;
}
