/*
 * Plays a board from a fixed script instead of the keyboard, for the tutorial and the best-combo
 * demo. A script is an array of AutoStep commands. The script number, the step index and two tick
 * deadlines live in matchState, so progress is part of the match and comes back with it.
 * AutopilotInput turns the current step into the keys a player would press. AutoControl judges
 * whether the step is done against the board before those keys act, moves to the next step if so,
 * and then lets PlayerControl play the tick. A step that is not done is judged again on the next
 * tick.
 */
#include "flow/autopilot.h"

#include <cstdlib>

#include "present/pause.h"
#include "present/tutorial.h"
#include "rules/grays.h"
#include "rules/match.h"
#include "rules/moving.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/requests.h"
#include "control/control.h"
#include "flow/run.h"
#include "platform/keypoll.h"
#include "present/screen.h"
#include "render/graphics.h"

namespace {

// Step builders: valueA and valueB carry each command's numbers, and only balloons carry text.
constexpr AutoStep Balloon(const char* text)
{
    return {kAutoBalloon, 0, 0, text};
}
// Counts ticks of match time from the tick on which the wait first runs.
constexpr AutoStep Wait(int ticks)
{
    return {kAutoWait, ticks, 0, nullptr};
}
// A negative first colour marks a magic candy; 9 and 8 make a bomb.
constexpr AutoStep Piece(int a, int b)
{
    return {kAutoPiece, a, b, nullptr};
}
// Takes a board column; the pair is pressed towards it one column at a time.
constexpr AutoStep MoveTo(int column)
{
    return {kAutoMoveTo, column, 0, nullptr};
}
constexpr AutoStep Rotate()
{
    return {kAutoRotate, 0, 0, nullptr};
}
// Finishes once the falling pair has landed, pressing nothing.
constexpr AutoStep WaitLanding()
{
    return {kAutoWaitLanding, 0, 0, nullptr};
}
// Holds the drop key until the pair lands.
constexpr AutoStep Drop()
{
    return {kAutoDrop, 0, 0, nullptr};
}
// Drops that many see-through pieces once the board next waits for a piece.
constexpr AutoStep Garbage(int count)
{
    return {kAutoGarbage, count, 0, nullptr};
}
constexpr AutoStep End()
{
    return {kAutoEnd, 0, 0, nullptr};
}

}  // namespace

// Colour indexes go through pieceMap, so the colours change from game to game
// while the shapes on the board stay the same.
const AutoStep tutorialPattern[kTutorialSteps] = {
    // 1
    Balloon("Welcome to the\nSugarquake\nTutorial!"), Wait(180),
    // 2
    Balloon("I'll be your guide\nthroughout the\ntutorial. Let's\nget started!"), Piece(1, 1), Wait(240),
    // 3
    Balloon("When you start the\ngame, you'll find a\npair of candies\nfalling from the sky."), Wait(240),
    // 4
    Balloon("Your goal is to\nkeep these candies\nfrom overflowing the\nboard!"), WaitLanding(), Piece(2, 2),
    Wait(60),
    // 5
    Balloon("You control the\ncandy by moving\nthem left and right."), Wait(120), MoveTo(0), Wait(120), Drop(),
    // 6
    Balloon("Press '~~'\nto make the pieces\nmove left."), Piece(3, 3), Wait(60), MoveTo(5), Wait(90),
    // 7
    Balloon("Use '||' to\nmake the pieces\nmove right."), Wait(180), Drop(),
    // 8
    Balloon("You can also\nmake the pieces\nrotate around each\nother."), Piece(4, 3), Wait(180), Rotate(),
    Wait(30), Rotate(),
    // 9
    Balloon("Press '{{'\nto make the pieces\nrotate."), Wait(30), Rotate(), Wait(30), Rotate(), Wait(30), Rotate(),
    Wait(30), Rotate(), Wait(30), MoveTo(5), Wait(30),
    // 10
    Balloon("Also, '``'\ncauses the candies\nto drop faster."), Wait(180), Drop(),
    // 11
    Balloon("To pause the game\nor adjust settings,\npress 'esc.'"), Wait(280),
    // 12
    Balloon("The candy in\nthis game is made\nfrom a highly\nunstable substance!"), Piece(2, 2), Wait(200),
    // 13
    Balloon("So when four\npieces of the same\ncolor come into\ncontact..."), MoveTo(1), Wait(180),
    // 14
    Balloon("... they vaporize!"), Wait(30), Drop(), Wait(60),
    // 15
    Balloon("Let's see that\nonce again."), Piece(1, 1), Wait(120), Drop(),
    // 16
    Balloon("Pop!"), Wait(120),
    // 17
    Balloon("You can even get\nfive or more\npieces to pop\nall at the same\ntime!"), Piece(4, 4), Wait(30),
    Rotate(), MoveTo(4), Wait(30), Drop(), Piece(4, 4), Wait(30), Rotate(), MoveTo(3), Wait(30), Drop(),
    Piece(4, 4), Wait(30), MoveTo(4), Drop(),
    // 18
    Balloon("Pop!\n\nTechniques like this\ncan earn lots of\nbonus points."), Wait(180),
    // 19
    Balloon("You can also pop\nmore than one color\nat once."), Piece(5, 5), Wait(30), MoveTo(4), Wait(30), Drop(),
    Piece(6, 5), Wait(30), Rotate(), Wait(30), MoveTo(3), Wait(30), Drop(), Piece(3, 5), Wait(30), Rotate(),
    Wait(10), Rotate(), Wait(10), Rotate(), Wait(30), MoveTo(5), Wait(30),
    // 20
    Balloon("All right!"), Drop(), Piece(0, 6), Wait(30), Rotate(), Wait(30),
    // 21
    Balloon("You can even set\nup devastating\nchain reactions..."), Drop(), Piece(0, 6), Wait(90), Drop(),
    Piece(6, 6), Wait(60), Drop(), Piece(0, 0), Wait(30), MoveTo(1),
    // 22
    Balloon("... like this!"), Wait(30), Drop(), Wait(30),
    // 23
    Balloon("Tricky, isn't it?"), Piece(1, 2), Wait(60), Rotate(), Wait(30), Drop(), Piece(1, 2), Wait(60),
    Rotate(), Wait(30), Drop(), Piece(3, 1), Wait(60), Drop(), Piece(3, 2), Wait(30), MoveTo(3),
    // 24
    Balloon("Let's see one more\nexample of a chain\nreaction."), Wait(30), Drop(), Piece(1, 2), Wait(60), Rotate(),
    Wait(30), Drop(), Piece(5, 5), Wait(30), MoveTo(1), Wait(30), Drop(), Piece(5, 3), Rotate(), Wait(10), Rotate(),
    Wait(10), MoveTo(1), Wait(30), Drop(), Piece(3, 5), Wait(30), MoveTo(0), Wait(30), Rotate(), Wait(10), Drop(),
    Piece(3, 3), Wait(30), MoveTo(0), Wait(20), Drop(), Wait(90),
    // 25
    Balloon("There's one more\nthing you need to\nknow about..."), Wait(180),
    // 26
    Balloon("Watch out for the\nsee-through candy!"), Wait(60), Garbage(18), Piece(1, 1), Wait(120), Rotate(),
    MoveTo(0), Wait(20), Drop(),
    // 27
    Balloon("When your opponent\nvaporizes a group of\ncandies, they also\nsend some transparent\npieces to you!"),
    Piece(1, 1), Wait(90), Rotate(), MoveTo(4), Wait(30), Drop(), Piece(1, 1), Wait(60), Rotate(), Wait(90),
    // 28
    Balloon("You can get rid of\nthese pieces by\nvaporizing something\nnext to them."), Wait(150), Drop(),
    Wait(60), Piece(1, 2),
    // 29
    Balloon("There are also\nsome bonus items\nwhich can come\nin handy."), Wait(20), Rotate(), MoveTo(0), Wait(20),
    Drop(), Piece(3, 1), Wait(20), Rotate(), Wait(10), Rotate(), Wait(10), MoveTo(0), Wait(20), Drop(), Piece(1, 3),
    Wait(10), MoveTo(1), Wait(15), Drop(),
    // 30
    Balloon("One of these bonus\nitems is the Magic\nCandy!"), Piece(-1, 2), Wait(15), Rotate(), Wait(10), Rotate(),
    Wait(100), Drop(),
    // 31
    Balloon("The Magic Candy\ntakes on the\ncolor of one of\nits neighbors."), Wait(60), Piece(3, 4), Wait(5),
    Rotate(), MoveTo(4), Wait(5), Drop(), Piece(1, 5), Wait(5), Rotate(), Wait(5), Rotate(), Wait(5), Rotate(),
    Wait(5), MoveTo(1), Drop(),
    // 32
    Balloon("Another useful bonus\nitem is the bomb!"), Piece(2, 3), Wait(5), MoveTo(0), Drop(), Piece(0, 3),
    Wait(5), Drop(), Piece(3, 2), Wait(5), MoveTo(5), Wait(5), Rotate(), Drop(), Piece(4, 3), Wait(5), MoveTo(3),
    Drop(), Piece(2, 3), Wait(5), Rotate(), Wait(5), Rotate(), Wait(5), MoveTo(5), Drop(), Piece(9, 8),
    // 33
    Balloon("When the bomb lands\non one color\nof candy, all\npieces of that\ncolor will\nvaporize!"), Wait(100),
    MoveTo(4), Wait(120), Drop(), Wait(200),
    // 34
    Balloon("Now you're ready\nto play The Game.\nGood luck!"), Wait(270), End(),
};

// The best-combo demo script: after 60 ticks the pair is dropped, then it waits until the board
// asks for its next piece, waits 60 more ticks and ends.
const AutoStep hiScorePattern[kHiScorePatternSteps] = {
    {kAutoWait, 60, 0, nullptr}, {kAutoDrop, 0, 0, nullptr}, {kAutoWaitRetrieval, 0, 0, nullptr},
    {kAutoWait, 60, 0, nullptr}, {kAutoEnd, 0, 0, nullptr},
};

// These names are bound to fields of matchState, so the script's place and deadlines are saved and
// put back with the match rather than held apart from it.
signed char& autoScript = matchState.autoScript;
int& autoStep = matchState.autoStep;
int& tutorialTime = matchState.tutorialTime;
int& autoMoveTime = matchState.autoMoveTime;
// The spacing in ticks between scripted left or right presses.
static const int kAutoMoveTicks = 12;

// The autopilot steers inside the boards' step and knows no time but theirs.
static int Now()
{
    // MatchTick counts the match's own ticks, so waits are measured in ticks played.
    return static_cast<int>(MatchTick());
}

void StartAutopilot(AutoScript script)
{
    // A tutorialTime or autoMoveTime of 0 means no wait and no move delay is running.
    autoScript = script;
    autoStep = 0;
    tutorialTime = 0;
    autoMoveTime = 0;
}

// The script is named by a number in the match, never by a pointer, so a
// saved match stays valid wherever the scripts lie in memory.
const AutoStep* CurrentAutoStep()
{
    // An unknown script or an index past the end gives nullptr. Both scripts end with End, which
    // completes and advances, so the index reaches the length and the autopilot falls silent.
    const AutoStep* script = nullptr;
    int length = 0;
    if (autoScript == kTutorialScript) {
        script = tutorialPattern;
        length = kTutorialSteps;
    } else if (autoScript == kBestComboScript) {
        script = hiScorePattern;
        length = kHiScorePatternSteps;
    }
    if (script == nullptr || autoStep < 0 || autoStep >= length)
        return nullptr;
    return script + autoStep;
}

void InitTutorial()
{
    // The balloon is reset before the script's first step shows one.
    InitBalloon();
    StartAutopilot(kTutorialScript);
}

void EndTutorial()
{
    // Leaves the tutorial for the start menu after a quick fade.
    QuickFadeOut();
    showStartMenu = true;
}

static void TakeScriptedPiece(int player, const AutoStep& step)
{
    // Sets the board's next pair from the step, and setting role to kRetrieveBlobs makes the board
    // take it. The negative sign marks a magic candy and is stripped. Colours pass through
    // pieceMap, except for the bomb pair. For example, Piece(-1, 2) gives nextA = pieceMap[1],
    // nextB = pieceMap[2] and nextM true.
    nextA[player] = static_cast<signed char>(std::abs(step.valueA));
    nextB[player] = static_cast<signed char>(std::abs(step.valueB));
    nextM[player] = step.valueA < 0;
    nextG[player] = step.valueA == kGrenadeBottom && step.valueB == kGrenadeTop;
    if (!nextG[player]) {
        nextA[player] = static_cast<signed char>(pieceMap[nextA[player]]);
        nextB[player] = static_cast<signed char>(pieceMap[nextB[player]]);
    }
    role[player] = kRetrieveBlobs;
}

bool RunAutoStep(int player, const AutoStep& step)
{
    // Returns true when the step is complete and the script may move on; false keeps the step
    // current for the next tick.
    switch (step.command) {
    case kAutoBalloon:
        // A balloon step completes on the tick it is shown.
        StartBalloon(step.text);
        return true;

    case kAutoWait:
        // The first run arms the deadline, and the wait completes on the first run at or after it.
        // For example, Wait(60) armed at tick 1000 completes at tick 1060. Clearing tutorialTime
        // lets the next wait arm afresh.
        if (tutorialTime == 0) {
            tutorialTime = Now() + step.valueA;
            return false;
        }
        if (Now() < tutorialTime)
            return false;
        tutorialTime = 0;
        return true;

    case kAutoPiece:
        // A scripted piece waits until the board wants one, so it is never swapped in mid-fall.
        if (role[player] != kWaitForRetrieval)
            return false;
        TakeScriptedPiece(player, step);
        return true;

    case kAutoMoveTo:
        // The step is done when the pair is in the column or has already landed, so an unfinished
        // move is not carried over to the next pair. On a tick when left or right is held, the
        // next press is put off by kAutoMoveTicks.
        if (role[player] != kFalling || blobX[player] == step.valueA)
            return true;
        // A column out of reach is tried again every 12 ticks until the pair lands.
        if (HeldInput(player) & (ActionBit(kKeyLeft) | ActionBit(kKeyRight)))
            autoMoveTime = Now() + kAutoMoveTicks;
        return false;

    case kAutoRotate:
        // A turn the pair can no longer take is dropped, not kept for the next pair.
        if (role[player] != kFalling)
            return true;
        // Done only on the tick the rotate key is first held and the turn is possible; until then,
        // AutopilotKeys keeps pressing and releasing.
        return heldTicks[player][kKeyRotate] == 1 && CanRotate(player);

    case kAutoWaitLanding:
    case kAutoDrop:
        // Both finish once the pair has landed; Drop differs only in the keys AutopilotKeys gives.
        return role[player] != kFalling;

    case kAutoGarbage:
        // Garbage goes in only while the board waits for a piece. The count goes to lockGrays,
        // SetupGrays lays the pieces out, and role kDropGrays makes the board drop them, timed
        // from now.
        if (role[player] != kWaitForRetrieval)
            return false;
        lockGrays[player] = step.valueA;
        SetupGrays(player);
        blobTime[player] = Now();
        role[player] = kDropGrays;
        return true;

    case kAutoEnd:
        // The fade and the way back to the menu come once the tick is over;
        // the script, run to its end, asks nothing more.
        PostRequest(kTutorialEnded, player);
        // Completing here moves the index past the last step of either script.
        return true;

    case kAutoWaitRetrieval:
        // Waits until the board asks for its next piece.
        return role[player] == kWaitForRetrieval;

    default:
        // An unknown command never completes, so the script stalls on it.
        return false;
    }
}

TickInput AutopilotKeys(int player, const AutoStep& step)
{
    // Only a falling pair is steered: a key held as it lands would move or
    // turn it in its grace period, which the script never asks for.
    if (role[player] != kFalling)
        return kNoInput;
    switch (step.command) {
    case kAutoMoveTo:
        // Each move a fresh press, 12 ticks apart, as the keyboard answers one at once.
        if (blobX[player] == step.valueA || Now() < autoMoveTime)
            return kNoInput;
        // Presses towards the target column. For example, blobX 3 with target 0 presses left, and
        // RunAutoStep then delays the next press by 12 ticks.
        return ActionBit(blobX[player] > step.valueA ? kKeyLeft : kKeyRight);
    case kAutoRotate:
        // A turn the pair could not take is let go and pressed again.
        return heldTicks[player][kKeyRotate] == 0 ? ActionBit(kKeyRotate) : kNoInput;
    case kAutoDrop:
        // Drop is held on every tick until the pair lands.
        return ActionBit(kKeyDrop);
    default:
        return kNoInput;
    }
}

TickInput AutopilotInput(int player)
{
    const AutoStep* step = CurrentAutoStep();
    // No keys once the script has ended or when no known script runs.
    return step == nullptr ? kNoInput : AutopilotKeys(player, *step);
}

void AutoControl(int player)
{
    const AutoStep* step = CurrentAutoStep();
    // A step whose command is numbered past kAutoWaitRetrieval is neither run nor followed by
    // PlayerControl here.
    if (step == nullptr || step->command > kAutoWaitRetrieval)
        return;
    // The step is judged by the board as the keys found it, before they move it.
    if (RunAutoStep(player, *step))
        autoStep++;
    PlayerControl(player);
}

