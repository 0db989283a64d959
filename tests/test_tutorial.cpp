// The tutorial: its script played to the end by the autopilot, the single
// autopilot commands at their edges, and the guide's balloon.
#include "tutorialtable.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "rules/match.h"
#include "rules/moving.h"

namespace {

// Fixture for the tutorial tests. Each test starts an autopilot round with the tutorial script
// loaded, and the key bindings are saved right after, so TearDown can put back anything a test
// rebinds. TearDown also clears the script and the balloon before the base class cleans up.
class Tutorial : public AutopilotTable {
protected:
    void SetUp() override
    {
        AutopilotTable::SetUp();
        BeginAutopilotRound(14);
        InitTutorial();
        // The snapshot is taken after InitTutorial, so TearDown restores exactly the bindings the
        // tutorial began with.
        std::memcpy(savedKeys, playerKeys, sizeof savedKeys);
    }
    void TearDown() override
    {
        std::memcpy(playerKeys, savedKeys, sizeof savedKeys);
        // No script stays selected for whatever test runs next.
        autoScript = kNoAutoScript;
        StopBalloon();
        AutopilotTable::TearDown();
    }

    // This is the position in tutorialPattern of the step the autopilot is on.
    static int StepIndex() { return autoStep; }

    // This counts kGray cells on board 0 by scanning every column and row.
    static int GarbageOnBoard()
    {
        int count = 0;
        for (int x = 0; x < kGridAcross; x++) {
            for (int y = 0; y < kGridDown; y++)
                count += grid[0][x][y] == kGray;
        }
        return count;
    }

    // memcpy copies sizeof savedKeys bytes each way, so this array must keep the same shape as
    // playerKeys.
    int savedKeys[2][4];
};

// Every step is left in its turn, the board never overflows, and the end step
// brings back the start menu.
TEST_F(Tutorial, ScriptPlaysToItsEndWithoutStalling)
{
    const int kLongestStep = 600;  // ticks; the longest wait is 280
    // This is reset whenever the step index changes, so the stall check times one step at a time.
    int stepStarted = static_cast<int>(GameTickCount());
    int lastIndex = 0;
    int balloons = 0;
    // Both trackers start at 0, so the minimum only records values below zero and the maximum only
    // records values above it.
    int leastWaitingGarbage = 0;
    int mostGarbageOnBoard = 0;
    // One Pass per iteration, until the step waiting to run is kAutoEnd; the end step itself runs
    // after the loop.
    while (CurrentAutoStep()->command != kAutoEnd) {
        Pass();
        ASSERT_NE(role[0], kLosing) << "the board overflowed at step " << StepIndex();
        if (StepIndex() != lastIndex) {
            // A change must be exactly one step forward; a skipped or repeated step fails here.
            ASSERT_EQ(StepIndex(), lastIndex + 1);
            // The step just left is counted, not the new one, so a balloon counts once its step is
            // complete.
            if (tutorialPattern[lastIndex].command == kAutoBalloon)
                balloons++;
            lastIndex = StepIndex();
            stepStarted = static_cast<int>(GameTickCount());
        }
        leastWaitingGarbage = std::min(leastWaitingGarbage, unallocatedGrays[0]);
        mostGarbageOnBoard = std::max(mostGarbageOnBoard, GarbageOnBoard());
        // A step that never completes aborts the test here instead of looping forever.
        ASSERT_LT(static_cast<int>(GameTickCount()) - stepStarted, kLongestStep)
            << "stalled at step " << StepIndex();
    }
    // The loop stops with the end step pending as the last entry of the table.
    EXPECT_EQ(StepIndex(), kTutorialSteps - 1);
    EXPECT_EQ(balloons, 34);
    // The scripted garbage is never counted as waiting, so it drives the count below zero.
    EXPECT_EQ(leastWaitingGarbage, -18);
    EXPECT_EQ(mostGarbageOnBoard, 18);

    // The closing fade paces itself on the free-running clock.
    UseRealClock();
    // This pass runs the end step.
    Pass();
    EXPECT_TRUE(showStartMenu);
    // The end step is taken once: the script asks nothing after it.
    EXPECT_EQ(StepIndex(), kTutorialSteps);
    // Once the index is past the table there is no current step.
    EXPECT_EQ(CurrentAutoStep(), nullptr);
}

TEST_F(Tutorial, ScriptedPieceGoesThroughThePieceMap)
{
    // The reversed map sends colour i to kPieceColors - i, so a mapped colour can be told from the
    // raw script value. For example, script colour 1 comes out as kPieceColors - 1.
    for (int i = 0; i < kPieceColors; i++)
        pieceMap[i] = kPieceColors - i;
    // Three cases. A plain pair maps each half. A negative first value (-2) gives a magic candy
    // with both halves mapped from colour 2. The values 9 and 8 give a grenade, bottom and top,
    // with the bomb flag set.
    const struct {
        AutoStep step;
        int a, b, magic, bomb;
    } cases[] = {
        {{kAutoPiece, 1, 3, nullptr}, kPieceColors - 1, kPieceColors - 3, 0, 0},
        {{kAutoPiece, -2, 2, nullptr}, kPieceColors - 2, kPieceColors - 2, 1, 0},
        {{kAutoPiece, 9, 8, nullptr}, kGrenadeBottom, kGrenadeTop, 0, 1},
    };
    for (const auto& c : cases) {
        // Each case starts from kWaitForRetrieval, the role in which a piece step is accepted;
        // after it the board moves on to kRetrieveBlobs.
        role[0] = kWaitForRetrieval;
        // true means the step is done and the script may advance.
        EXPECT_TRUE(RunAutoStep(0, c.step));
        EXPECT_EQ(role[0], kRetrieveBlobs);
        EXPECT_EQ(nextA[0], c.a);
        EXPECT_EQ(nextB[0], c.b);
        EXPECT_EQ(nextM[0], c.magic);
        EXPECT_EQ(nextG[0], c.bomb);
    }
}

TEST_F(Tutorial, StepsWaitForTheirMoment)
{
    const AutoStep piece = {kAutoPiece, 1, 1, nullptr};
    role[0] = kFalling;
    // While the pair is falling, a piece step is refused and stays pending.
    EXPECT_FALSE(RunAutoStep(0, piece));

    const AutoStep wait = {kAutoWait, 30, 0, nullptr};
    // The first call starts the 30-tick count. Twenty-nine ticks later the step is still pending,
    // and on the thirtieth it completes.
    EXPECT_FALSE(RunAutoStep(0, wait));
    SetTick(MTickCount() + 29);
    EXPECT_FALSE(RunAutoStep(0, wait));
    SetTick(MTickCount() + 1);
    EXPECT_TRUE(RunAutoStep(0, wait));
    // A completed wait leaves tutorialTime at 0, ready for the next wait step.
    EXPECT_EQ(tutorialTime, 0);
}

// The keys each step holds on the board in the coming tick: only a falling
// pair is steered, each move and turn a fresh press.
TEST_F(Tutorial, StepsHoldTheKeysAPlayerWould)
{
    const AutoStep toLeftWall = {kAutoMoveTo, 0, 0, nullptr};
    const AutoStep toColumn4 = {kAutoMoveTo, 4, 0, nullptr};
    const AutoStep toColumn2 = {kAutoMoveTo, 2, 0, nullptr};
    const AutoStep rotate = {kAutoRotate, 0, 0, nullptr};
    const AutoStep drop = {kAutoDrop, 0, 0, nullptr};
    const AutoStep wait = {kAutoWait, 30, 0, nullptr};
    // Every expected input is a single action bit or none, so each case checks that exactly one
    // key, or no key, is held.
    const TickInput left = ActionBit(kKeyLeft), right = ActionBit(kKeyRight);
    const TickInput turn = ActionBit(kKeyRotate), down = ActionBit(kKeyDrop);
    const struct {
        const char* name;
        const AutoStep& step;
        int role;
        // This is how long the rotate key has already been held when the step is asked for keys.
        uint16_t rotateHeld;
        // Ticks from now until autoMoveTime; 0 means a move is due this tick.
        int untilNextMove;
        TickInput keys;
    } cases[] = {
        {"to the left", toLeftWall, kFalling, 0, 0, left},
        {"to the right", toColumn4, kFalling, 0, 0, right},
        {"already there", toColumn2, kFalling, 0, 0, kNoInput},
        {"between two tries", toLeftWall, kFalling, 0, 1, kNoInput},
        {"a landed pair is not moved", toLeftWall, kJiggleBlobs, 0, 0, kNoInput},
        {"a turn", rotate, kFalling, 0, 0, turn},
        {"a refused turn is let go, to be pressed afresh", rotate, kFalling, 1, 0, kNoInput},
        {"a landed pair is not turned", rotate, kJiggleBlobs, 0, 0, kNoInput},
        {"a drop", drop, kFalling, 0, 0, down},
        {"a landed pair is let go", drop, kFastJiggleBlobs, 0, 0, kNoInput},
        {"a wait", wait, kFalling, 0, 0, kNoInput},
    };
    for (const auto& c : cases) {
        role[0] = static_cast<signed char>(c.role);
        // Every case starts with the pair in column 2. Column 0 lies to the left, column 4 to the
        // right, and column 2 is already reached.
        blobX[0] = 2;
        heldTicks[0][kKeyRotate] = c.rotateHeld;
        // With a gap of 1 the move is not yet due, so no key is held even though the target lies
        // to the left.
        autoMoveTime = static_cast<int>(MatchTick()) + c.untilNextMove;
        EXPECT_EQ(AutopilotKeys(0, c.step), c.keys) << c.name;
    }
}

// A turn reached after the pair has landed is dropped, not saved for the next pair.
TEST_F(Tutorial, RotateAfterLandingIsSkipped)
{
    const AutoStep rotate = {kAutoRotate, 0, 0, nullptr};
    role[0] = kJiggleBlobs;
    // The step reports done although nothing turned, so the script goes on past it.
    EXPECT_TRUE(RunAutoStep(0, rotate));
}

// Out of reach, the column is pressed for every 12 ticks until the pair
// lands, and the script goes on once it has.
TEST_F(Tutorial, MoveToABlockedColumnKeepsTrying)
{
    role[0] = kWaitForRetrieval;
    const AutoStep piece = {kAutoPiece, 1, 2, nullptr};
    ASSERT_TRUE(RunAutoStep(0, piece));
    // This pass turns the retrieved piece into a falling pair.
    Pass();
    ASSERT_EQ(role[0], kFalling);
    // Garbage fills column 1 from top to bottom, so the pair in column 2 cannot move left.
    for (int y = 0; y < kGridDown; y++)
        grid[0][1][y] = kGray;

    // This finds the first script step that moves to column 0, and the autopilot is jumped
    // straight to it.
    int moveToLeftWall = 0;
    while (tutorialPattern[moveToLeftWall].command != kAutoMoveTo || tutorialPattern[moveToLeftWall].valueA != 0)
        moveToLeftWall++;
    autoStep = moveToLeftWall;
    std::vector<uint32_t> presses;
    // The loop is capped at 1000 ticks and ends as soon as the pair stops falling.
    for (int tick = 0; tick < 1000 && role[0] == kFalling; tick++) {
        Pass();
        // This records the match tick of every tick on which left is held.
        if (heldTicks[0][kKeyLeft] != 0)
            presses.push_back(MatchTick());
        // The pair stays in column 2 throughout, and right is never pressed in place of left.
        ASSERT_EQ(blobX[0], 2);
        ASSERT_EQ(heldTicks[0][kKeyRight], 0);
    }
    ASSERT_NE(role[0], kFalling) << "the pair never landed";
    ASSERT_GE(presses.size(), 3u);
    for (size_t i = 1; i < presses.size(); i++)
        EXPECT_EQ(presses[i] - presses[i - 1], 12u) << "press " << i;
    // The move step is still current on the tick the pair lands; only the pass after that
    // completes it.
    EXPECT_EQ(autoStep, moveToLeftWall);
    Pass();
    EXPECT_EQ(autoStep, moveToLeftWall + 1);
}

// This shares the Tutorial fixture, so balloon tests also get their key bindings restored.
class Balloon : public Tutorial {};

TEST_F(Balloon, KeyTokensBecomeTheBoundKeyNames)
{
    const char* sixth = nullptr;
    // This finds the text of the sixth balloon step in script order.
    for (int i = 0, balloons = 0; i < kTutorialSteps && sixth == nullptr; i++) {
        if (tutorialPattern[i].command == kAutoBalloon && ++balloons == 6)
            sixth = tutorialPattern[i].text;
    }
    ASSERT_STREQ(sixth, "Press '~~'\nto make the pieces\nmove left.");
    StartBalloon(sixth);
    // With the default bindings, the token becomes SDL's name for the left arrow key.
    EXPECT_EQ(std::string(balloonMsg), std::string("Press '") + SDL_GetKeyName(SDLK_LEFT) +
                                           "'\nto make the pieces\nmove left.");

    // After rebinding left to q, the next StartBalloon shows q, so key names are looked up each
    // time a balloon starts.
    playerKeys[0][kKeyLeft] = SDLK_q;
    StartBalloon(sixth);
    EXPECT_STREQ(balloonMsg, "Press 'q'\nto make the pieces\nmove left.");

    // Only the first copy of a token is filled in, and a percent sign is just text.
    playerKeys[0][kKeyDrop] = SDLK_z;
    playerKeys[0][kKeyRotate] = SDLK_x;
    playerKeys[0][kKeyRight] = SDLK_c;
    // Worked mapping: ~~ becomes the left key (q), || the right key (c), `` the drop key (z), and
    // {{ the rotate key (x). The second ~~ and %s are copied through unchanged.
    StartBalloon("100% ~~ ~~ || `` {{ %s");
    EXPECT_STREQ(balloonMsg, "100% q ~~ c z x %s");
}

// The lessons call the pieces what every other screen does: candies.
TEST_F(Balloon, EveryLessonSpeaksOfCandies)
{
    int candies = 0;
    for (int i = 0; i < kTutorialSteps; i++) {
        if (tutorialPattern[i].command != kAutoBalloon)
            continue;
        std::string text = tutorialPattern[i].text;
        // Lowercasing makes the searches ignore case. The unsigned char cast keeps tolower defined
        // for bytes above 127.
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(text.find("zode"), std::string::npos) << tutorialPattern[i].text;
        // Any lesson containing "cand" counts, whether it says candy or candies.
        candies += text.find("cand") != std::string::npos;
    }
    EXPECT_GE(candies, 3);
}

TEST_F(Balloon, GrowsUpAndLeftFromItsCorner)
{
    const std::vector<std::string> lines = {"You can also", "make the pieces", "rotate around each", "other."};
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, GetTextWidth(balloonFont, line.c_str()));
    StartBalloon("You can also\nmake the pieces\nrotate around each\nother.");
    // The bottom-right corner stays at (210, 190), so more text makes the balloon reach further up
    // and further left.
    EXPECT_EQ(balloonRect.bottom, 190);
    EXPECT_EQ(balloonRect.right, 210);
    // Four lines give a body 100 high plus 25. The short one-line message below gets 40 in both
    // directions instead.
    EXPECT_EQ(balloonRect.bottom - balloonRect.top, 100 + 25);
    EXPECT_EQ(balloonRect.right - balloonRect.left, widest + 25);

    // Pop! must be narrower than 40, so its width really comes from that floor and not from the
    // text.
    ASSERT_LT(GetTextWidth(balloonFont, "Pop!"), 40);
    StartBalloon("Pop!");
    EXPECT_EQ(balloonRect.right - balloonRect.left, 40 + 25);
    EXPECT_EQ(balloonRect.bottom - balloonRect.top, 40 + 25);
}

TEST_F(Balloon, TypesOneLetterEveryTwoTicksAndCloses)
{
    StartBalloon("Pop!\n\nTechniques");
    const int top = balloonRect.top;
    const int start = static_cast<int>(GameTickCount());

    // Line breaks take no time; a letter takes two ticks.
    for (int i = 0; i < 4; i++) {
        // The first update at a due tick types one letter and sets the next letter two ticks
        // later. A second update in the same tick must not type ahead.
        UpdateBalloon();
        EXPECT_EQ(balloonTime, start + 2 * (i + 1));
        UpdateBalloon();
        EXPECT_EQ(balloonChar, balloonMsg + i + 1) << "typed ahead of its time";
        SetTick(MTickCount() + 2);
    }
    // Both line breaks are crossed in this tick, since no letter comes between them. The pen ends
    // at the left margin, 40 below where the first line started.
    UpdateBalloon();
    UpdateBalloon();
    EXPECT_EQ(balloonPt.v, top + 10 + 40);
    EXPECT_EQ(balloonPt.h, balloonRect.left + 10);

    // One update per tick until the whole message is typed and balloonChar becomes null.
    while (balloonChar != nullptr) {
        UpdateBalloon();
        SetTick(MTickCount() + 1);
    }
    // balloonTime now holds the closing tick. One tick earlier the balloon stays open; at that
    // tick it stops.
    const int finished = balloonTime;
    SetTick(static_cast<uint32_t>(finished) - 1);
    UpdateBalloon();
    EXPECT_EQ(balloonTime, finished);
    SetTick(static_cast<uint32_t>(finished));
    UpdateBalloon();
    EXPECT_EQ(balloonTime, kBalloonStopped);
}

// Drawn on the screen over the backdrop, and the backdrop put back once it is done.
TEST_F(Balloon, ShowsAWhiteBodyThenGivesTheBackdropBack)
{
    DrawBackdrop();
    // This copy of the screen is compared pixel by pixel once the balloon has closed.
    SDL_Surface* before = SDL_ConvertSurface(frontSurface, frontSurface->format, SDL_SWSURFACE);
    StartBalloon("Pop!");
    const int x = (balloonRect.left + balloonRect.right) / 2;
    // The bottom 25 rows are left out when taking the middle, so the sample point falls inside the
    // white body.
    const int y = (balloonRect.top + balloonRect.bottom - 25) / 2;
    EXPECT_EQ(WordAt(frontSurface, x, y), 0xFFFF);

    while (balloonTime != kBalloonStopped) {
        UpdateBalloon();
        SetTick(MTickCount() + 1);
    }
    // Every pixel under the balloon's rect must match the saved copy.
    for (int row = balloonRect.top; row < balloonRect.bottom; row++) {
        for (int column = balloonRect.left; column < balloonRect.right; column++)
            ASSERT_EQ(WordAt(frontSurface, column, row), WordAt(before, column, row)) << column << ", " << row;
    }
    SDL_FreeSurface(before);
}

TEST_F(Balloon, TypesNothingOutsideAnAutopilotGame)
{
    StartBalloon("Welcome");
    // Under player control, 100 ticks later not one letter has been typed.
    control[0] = kPlayerControl;
    SetTick(MTickCount() + 100);
    UpdateBalloon();
    EXPECT_EQ(balloonChar, balloonMsg);
}

}  // namespace
