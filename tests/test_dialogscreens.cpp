// The dialog screens: the pause items and their switches, the continue
// countdown and its answers, name entry for the high score, and the key
// settings fields with OK and Reset.
#include "dialogfixture.h"

namespace {

// A point inside each pause item's area.
const MPoint kPauseItemAt[6] = {{250, 200}, {250, 360}, {280, 200}, {280, 360}, {310, 200}, {310, 360}};

class Screens : public DialogTest {
protected:
    // Drives the pause screen's choice logic for one call with the mouse state already set by
    // Mouse; the typed character goes in with no key symbol, and a true result is the pause
    // closing on a choice.
    static bool Pause(int* item, unsigned char typed = 0) { return PauseSelected(item, typed, SDLK_UNKNOWN); }

    static void MouseAt(MPoint point, bool down) { Mouse(point.h, point.v, down); }

    // Where key field f is clicked: its row of the two columns.
    static void MouseOnField(int field, bool down)
    {
        // Even fields sit in the left column at x 140 and odd ones in the right at x 335, with
        // rows 19 pixels apart from y 224; field 5, for example, is clicked at x 335, y 224 + 19 *
        // 2 = 262.
        Mouse(field % 2 == 0 ? 140 : 335, 224 + 19 * (field / 2), down);
    }

    static bool Controls(int* item, SDLKey key = SDLK_UNKNOWN) { return ControlsSelected(item, 0, key); }

    // One click on the key field: press, then release.
    static void ClickField(int field)
    {
        // A Controls call comes after the press and again after the release, so the screen sees
        // the button go down and then come up over the field.
        int item;
        MouseOnField(field, true);
        Controls(&item);
        MouseOnField(field, false);
        Controls(&item);
    }

    // Every binding, key set 0 first, each set in action order.
    static std::vector<int> Keys()
    {
        // The list is ordered by set and then by action, so a binding's index is set * kKeyActions
        // + action.
        std::vector<int> keys;
        for (int set = 0; set < 2; set++) {
            for (int action = 0; action < kKeyActions; action++)
                keys.push_back(BoundKey(set, action));
        }
        return keys;
    }

    static size_t NameLength() { return std::strlen(highScoreName); }
};

}  // namespace

TEST_F(Screens, PauseItemsActOnAFreshPressOnly)
{
    int item;
    // Pressed outside any item, then dragged over Music and Sound: nothing switches.
    Mouse(10, 10, true);
    // The press begins outside every item, so dragging it onto an item is never a fresh press
    // there; only the highlight follows the mouse.
    EXPECT_FALSE(Pause(&item));
    EXPECT_EQ(item, kMusicItem) << "the highlight stands on the first item";
    for (int over : {kMusicItem, kSoundItem, kEndGameItem}) {
        MouseAt(kPauseItemAt[over], true);
        EXPECT_FALSE(Pause(&item));
        EXPECT_EQ(item, over);
    }
    EXPECT_TRUE(musicOn);
    EXPECT_TRUE(soundOn);
    EXPECT_EQ(Heard(), std::vector<int>{});

    // A fresh press on Music switches it once, however long it is held.
    MouseAt(kPauseItemAt[kMusicItem], false);
    // Releasing over Music lets the next press count as fresh.
    Pause(&item);
    MouseAt(kPauseItemAt[kMusicItem], true);
    // The second call with the button still held must not switch Music back, so after the two
    // calls only one switch and one click are heard.
    EXPECT_FALSE(Pause(&item));
    EXPECT_FALSE(Pause(&item));
    EXPECT_FALSE(musicOn);
    EXPECT_EQ(Heard(), std::vector<int>{kSoundClick});
    MouseAt(kPauseItemAt[kMusicItem], false);
    // A release and a new press switch Music again, this time back on.
    Pause(&item);
    MouseAt(kPauseItemAt[kMusicItem], true);
    Pause(&item);
    EXPECT_TRUE(musicOn);
}

TEST_F(Screens, SoundSwitchClicksOnlyWhileSoundIsOn)
{
    int item;
    MouseAt(kPauseItemAt[kSoundItem], true);
    // Turning sound off clicks before the switch and turning it back on clicks after, so each of
    // the two presses is heard exactly once.
    Pause(&item);
    EXPECT_FALSE(soundOn);
    EXPECT_EQ(Heard(), std::vector<int>{kSoundClick}) << "the click before the switch";

    MouseAt(kPauseItemAt[kSoundItem], false);
    Pause(&item);
    MouseAt(kPauseItemAt[kSoundItem], true);
    Pause(&item);
    EXPECT_TRUE(soundOn);
    EXPECT_EQ(Heard(), std::vector<int>{kSoundClick}) << "the click after the switch";
}

TEST_F(Screens, EndGameControlsAndResumeCloseThePause)
{
    for (int closer : {kEndGameItem, kControlsItem, kResumeItem}) {
        SCOPED_TRACE(closer);
        // Called in each round, since no release separates one round's press from the next.
        ForgetTheButton();
        int item;
        MouseAt(kPauseItemAt[closer], true);
        EXPECT_TRUE(Pause(&item));
        EXPECT_EQ(item, closer);
        EXPECT_EQ(Heard(), std::vector<int>{kSoundClick});
    }
    // The areas end where the next begins; between them the highlight stays.
    int item;
    // With the button up these moves only shift the highlight and never choose: x 319 and 320
    // leave Music lit, and x 340 lights End Game.
    Mouse(319, 250, false);
    Pause(&item);
    EXPECT_EQ(item, kMusicItem);
    Mouse(320, 250, false);
    Pause(&item);
    EXPECT_EQ(item, kMusicItem);
    Mouse(340, 250, false);
    Pause(&item);
    EXPECT_EQ(item, kEndGameItem);
}

TEST_F(Screens, EscapeResumesThePauseAndContinuesTheGame)
{
    int item = kNoItem;
    // Escape, character 27, answers Resume on the pause and Yes on the continue screen.
    EXPECT_TRUE(Pause(&item, 27));
    EXPECT_EQ(item, kResumeItem);

    item = kNoItem;
    // Cleared so the countdown has not already answered the question.
    continueTimeOut = false;
    EXPECT_TRUE(ContinueSelected(&item, 27, SDLK_ESCAPE));
    EXPECT_EQ(item, kYesItem);
}

TEST_F(Screens, ContinueAnswersByMouse)
{
    struct Case {
        int x, y;
        bool down;
        int item;
        bool closes;
    };
    const Case cases[] = {
        // Beside both answers a press picks nothing, and the highlight stays.
        {230, 290, false, kYesItem, false},     {230, 290, true, kYesItem, true},
        {410, 290, true, kEndGameItem, true},   {300, 290, true, kEndGameItem, false},
        {260, 290, true, kEndGameItem, false},  {220, 280, true, kYesItem, true},
        {439, 299, true, kEndGameItem, true},   {440, 299, true, kEndGameItem, false},
    };
    continueTimeOut = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.down ? " pressed" : ""));
        // Reset to 99 in every case, so each expected value shows the highlight the screen keeps
        // itself; a press beside both answers returns false and leaves the previous highlight, as
        // the cases at x 300 and x 260 show.
        int item = 99;
        Mouse(c.x, c.y, c.down);
        EXPECT_EQ(ContinueSelected(&item, 0, SDLK_UNKNOWN), c.closes);
        EXPECT_EQ(item, c.item);
    }
}

TEST_F(Screens, CountdownTicksFromEightDownAndAnswersNoAfterAThousandTicks)
{
    OpenFully(kContinueDialog);
    // Opening the box plays the dialog sound once, before any countdown tick.
    EXPECT_EQ(Heard(), std::vector<int>{kSoundDialog});
    std::vector<int> ticks;
    // dialogShade counts the ticks; the 1100 cap ends the loop if the countdown never closes the
    // box.
    while (DialogIsRunning() && dialogShade < 1100) {
        RunDialogFrame();
        const std::vector<int> heard = Heard();
        if (heard == std::vector<int>{kSoundCombo})
            ticks.push_back(dialogShade);
        else
            ASSERT_EQ(heard, std::vector<int>{}) << "at " << dialogShade;
        // Checked only while the box is still open, where the time-out must turn on exactly when
        // the shade reaches 1000.
        if (dialogStage == 0) {
            ASSERT_EQ(continueTimeOut, dialogShade >= 1000) << "at " << dialogShade;
        }
    }
    // A combo sound every 100 ticks from 100 to 900 gives nine countdown ticks, and at 1000 the
    // box closes on End Game, the No answer.
    EXPECT_EQ(ticks, (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900}));
    EXPECT_EQ(dialogShade, 1000);
    EXPECT_EQ(dialogItem, kEndGameItem);
    CloseDialog();
}

TEST_F(Screens, EmptyNameIsNotAccepted)
{
    int item = 99;
    // Return on an empty name is refused: it returns false, gives no item and plays a click.
    EXPECT_FALSE(HiScoreSelected(&item, 13, SDLK_RETURN));
    EXPECT_EQ(item, kNoItem);
    EXPECT_EQ(Heard(), std::vector<int>{kSoundClick});

    // Typed letters are checked against bigFont, so a font is loaded before any letter is typed.
    bigFont = GetFont(251);
    EXPECT_FALSE(HiScoreSelected(&item, 'A', SDLK_a));
    EXPECT_EQ(Heard(), std::vector<int>{kSoundLand});
    EXPECT_FALSE(HiScoreSelected(&item, 8, SDLK_BACKSPACE));
    EXPECT_EQ(Heard(), std::vector<int>{kSoundClick});
    EXPECT_EQ(NameLength(), 0u);
    EXPECT_FALSE(HiScoreSelected(&item, 8, SDLK_BACKSPACE));
    // Backspace on an empty name does nothing and plays no sound.
    EXPECT_EQ(Heard(), std::vector<int>{}) << "nothing to take back";
    EXPECT_FALSE(HiScoreSelected(&item, 13, SDLK_RETURN));
    EXPECT_EQ(item, kNoItem);
}

TEST_F(Screens, TypedNameIsEnteredWithReturn)
{
    OpenFully(kHiScoreDialog);
    Heard();
    // The tilde is dropped because the big font has no glyph for it, leaving "Anne".
    for (const char* typed = "Ann~e"; *typed != '\0'; typed++) {
        Type(static_cast<Uint16>(*typed), SDLK_UNKNOWN);
        RunDialogFrame();
    }
    EXPECT_STREQ(highScoreName, "Anne") << "a character the big font lacks is not taken";
    Type(8, SDLK_BACKSPACE);
    RunDialogFrame();
    EXPECT_STREQ(highScoreName, "Ann");
    Heard();
    Type(13, SDLK_RETURN);
    RunDialogFrame();
    EXPECT_EQ(dialogStage, 1);
    EXPECT_EQ(dialogItem, kResumeItem);
    // An accepted name plays the zap sound and closes the box on Resume.
    EXPECT_EQ(Heard(), std::vector<int>{kSoundZap});
    RunUntilClosed(40);
    CloseDialog();
    EXPECT_STREQ(highScoreName, "Ann") << "the name stays for next time";
}

// A fast typist gets several letters in before the next frame; none is lost.
TEST_F(Screens, EveryLetterTypedBetweenTwoFramesIsTaken)
{
    OpenFully(kHiScoreDialog);
    highScoreName[0] = '\0';
    // All five letters are queued before a single frame runs; the second frame checks that none of
    // them is taken twice.
    for (const char* typed = "Quick"; *typed != '\0'; typed++)
        Type(static_cast<Uint16>(*typed), SDLK_UNKNOWN);
    RunDialogFrame();
    EXPECT_STREQ(highScoreName, "Quick");
    RunDialogFrame();
    EXPECT_STREQ(highScoreName, "Quick");
    dialogItem = kNoItem;
    CloseDialog();
}

TEST_F(Screens, NameNeverOutgrowsItsLineOrItsBuffer)
{
    bigFont = GetFont(251);
    int item;
    // Direct calls with no frames in between fill the buffer up to its last byte, which is kept
    // for the terminator.
    for (int key = 0; key < 400; key++)
        HiScoreSelected(&item, 'W', SDLK_w);
    EXPECT_EQ(NameLength(), sizeof highScoreName - 1);

    OpenFully(kHiScoreDialog);
    RunDialogFrame();
    const int width = GetTextWidth(bigFont, highScoreName);
    EXPECT_GT(NameLength(), 0u);
    // The name is drawn from x 145 and must end by x 474; one more W would cross that edge, so the
    // name was trimmed only as far as needed.
    EXPECT_LE(145 + width, 474);
    EXPECT_GT(145 + width + bigFont->width['W'], 474) << "trimmed no further than needed";

    // Typing on at full speed, a key every frame, never gets past the line either.
    for (int key = 0; key < 60; key++) {
        Type('m', SDLK_m);
        RunDialogFrame();
        ASSERT_LE(145 + GetTextWidth(bigFont, highScoreName), 474);
    }
    dialogItem = kNoItem;
    CloseDialog();
}

TEST_F(Screens, KeyFieldTakesTheNextKeyPressed)
{
    const SDLKey newKeys[kKeyFields] = {SDLK_j, SDLK_KP4, SDLK_l, SDLK_KP6, SDLK_k,     SDLK_KP2,
                                        SDLK_i, SDLK_TAB, SDLK_u, SDLK_KP7, SDLK_SPACE, SDLK_KP0};
    std::vector<int> expected = Keys();
    for (int field = 0; field < kKeyFields; field++) {
        SCOPED_TRACE(field);
        int item;
        ClickField(field);
        EXPECT_EQ(controlToReplace, field);
        MouseOnField(field, false);
        // With a field waiting, the next key is bound to it, ends the wait and leaves the box
        // open, so the call returns false and names the field.
        EXPECT_FALSE(Controls(&item, newKeys[field]));
        EXPECT_EQ(item, kFirstKeyFieldItem + field);
        EXPECT_EQ(controlToReplace, -1);
        // Field 3, for example, is set 1 and action 1, so it lands at index kKeyActions + 1.
        expected[(field % 2) * kKeyActions + field / 2] = newKeys[field];
        EXPECT_EQ(Keys(), expected);
    }
}

TEST_F(Screens, KeyFieldWaitsOnlyWhenAskedAndASecondClickCancels)
{
    int item;
    const std::vector<int> before = Keys();
    Mouse(10, 10, false);
    // No field is waiting, so the key binds nothing.
    Controls(&item, SDLK_q);
    EXPECT_EQ(Keys(), before) << "no field waits";

    ClickField(2);
    // A second click on the waiting field cancels its wait.
    ClickField(2);
    EXPECT_EQ(controlToReplace, -1);
    Controls(&item, SDLK_q);
    EXPECT_EQ(Keys(), before);

    // A press while a key is held does not start the wait.
    SDL_GetKeyState(nullptr)[SDLK_SPACE] = 1;
    ClickField(4);
    SDL_GetKeyState(nullptr)[SDLK_SPACE] = 0;
    EXPECT_EQ(controlToReplace, -1);

    // Holding the button over a field does not toggle it again and again.
    MouseOnField(5, true);
    // Three calls with the button held start the wait on field 5 once and never toggle it back
    // off.
    Controls(&item);
    Controls(&item);
    Controls(&item);
    EXPECT_EQ(controlToReplace, 5);
}

TEST_F(Screens, ResetRestoresTheCursorKeysAndADXSWithTheirTurnBackAndHardDrop)
{
    int item;
    for (int set = 0; set < 2; set++) {
        for (int action = 0; action < kKeyActions; action++)
            BoundKey(set, action) = SDLK_z;
    }
    // A press on Reset restores both sets, clicks, and leaves the box open.
    Mouse(400, 350, true);
    EXPECT_FALSE(Controls(&item));
    EXPECT_EQ(item, kResetItem);
    EXPECT_EQ(Heard(), std::vector<int>{kSoundClick});
    EXPECT_EQ(Keys(), (std::vector<int>{SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP, SDLK_RCTRL, SDLK_RSHIFT, SDLK_a,
                                        SDLK_d, SDLK_x, SDLK_s, SDLK_w, SDLK_LSHIFT}));
}

TEST_F(Screens, OKClosesEvenWithTheButtonHeld)
{
    int item;
    ClickField(1);
    Mouse(230, 345, true);
    // OK closes the box and drops the wait that ClickField(1) started.
    EXPECT_TRUE(Controls(&item));
    EXPECT_EQ(item, kOKItem);
    EXPECT_EQ(controlToReplace, -1);
    // OK still closes while the button stays down, without a fresh press.
    EXPECT_TRUE(Controls(&item)) << "held, not freshly pressed";
    Mouse(230, 345, false);
    EXPECT_FALSE(Controls(&item));
    EXPECT_EQ(item, kOKItem);
}

TEST_F(Screens, ScreensDrawOnlyInsideTheirBox)
{
    // A one-letter name gives the high score screen something to draw.
    highScoreName[0] = 'Z';
    highScoreName[1] = '\0';
    for (int kind : {kPauseDialog, kContinueDialog, kHiScoreDialog, kControlsDialog}) {
        SCOPED_TRACE(kind);
        OpenFully(kind);
        for (int frame = 0; frame < 30; frame++)
            RunDialogFrame();
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                // MPoint lists the vertical coordinate first, so y comes before x.
                const MPoint point = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
                if (!MPointInMRect(point, &lastPauseRect)) {
                    ASSERT_EQ(WordAt(frontSurface, x, y), PaintedAt(x, y)) << x << ", " << y;
                }
            }
        }
        // Cleared because the box is closed here without any choice being made.
        dialogItem = kNoItem;
        CloseDialog();
    }
}

// The credits take the whole screen; once they end, the pause box stands
// again over the screen it was opened on, not over their last page.
TEST_F(Screens, CreditsGiveBackTheScreenAroundThePause)
{
    // The credits pages run on the clock, so a running clock is set up for them.
    millisecondSource = ReadRunningClock;
    OpenFully(kPauseDialog);
    // Held, the press that chooses the credits also ends each of their pages.
    MouseAt(kPauseItemAt[kCreditsItem], true);
    RunDialogFrame();
    MouseAt(kPauseItemAt[kCreditsItem], false);
    for (int frame = 0; frame < 5; frame++)
        RunDialogFrame();
    // Counts the pixels outside the pause box that differ from what was painted before the
    // credits; none may differ.
    int differing = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const MPoint point = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
            if (!MPointInMRect(point, &lastPauseRect))
                differing += WordAt(frontSurface, x, y) != PaintedAt(x, y);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(dialogStage, 0) << "the pause stays open";
    dialogItem = kNoItem;
    CloseDialog();
}
