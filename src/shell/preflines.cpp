/*
 * Registers each preferences line with the prefs module: a key of four characters, the address of
 * the global that holds the value, its byte size and, for most lines, a function that brings the
 * value back into range. The static_asserts pin each global's size, because that size is the byte
 * length registered for its line, so a changed type fails to compile rather than silently changing
 * the length. Each mending callback receives the registered address as a void*; those for single
 * globals ignore it and work on the global directly.
 */
#include "shell/preflines.h"

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "control/keyrepeat.h"
#include "control/netpeer.h"
#include "flow/netgame.h"
#include "platform/display.h"
#include "platform/portmap.h"
#include "prefs/prefs.h"
#include "present/hiscore.h"
#include "present/tweak.h"
#include "rules/stage.h"
#include "shell/opening.h"
#include "shell/splash.h"

// Each check names the width its line has in the file; changing a variable's type breaks the build
// here first.
static_assert(sizeof musicOn == 1 && sizeof soundOn == 1, "the switches are stored as one byte each");
static_assert(sizeof playerKeys == 32, "eight 32-bit key codes");
static_assert(sizeof scores == 440, "ten names with their scores");
static_assert(sizeof displayChoice == 2, "window or fullscreen, then the scale");
static_assert(sizeof extraKeys == 16, "four 32-bit key codes");
static_assert(sizeof splashSeen == 1, "the splash flag is stored as one byte");
static_assert(sizeof padButtons == 12, "six pad buttons a player, one byte each");
static_assert(sizeof openingSeen == 1 && sizeof musicVolume == 1 && sizeof soundVolume == 1 && sizeof dropPreview == 1,
              "the opening flag, the volumes and the drop preview are stored as one byte each");
static_assert(sizeof roundsToWin == 4, "the rounds a two-player match is played to, a 32-bit count");
static_assert(sizeof keyRepeatDelay == 1 && sizeof keyRepeatRate == 1, "the key repeat's delay and rate, in ticks");
static_assert(sizeof coordinatorAddress == 64, "the coordinator's HOST[:PORT], padded with zero bytes");
static_assert(sizeof portMapping == 1, "whether a host asks its router to forward its port, one byte");
static_assert(sizeof netChoice == 2, "the netcode wanted, then the input delay under rollback");

// Casts the registered address back to its type, so the display module can settle the window
// choice and the scale together.
static void MendDisplayChoice(void* choice)
{
    NormaliseDisplayChoice(static_cast<DisplayChoice*>(choice));
}

static void MendPadButtons(void*)
{
    NormalisePadButtons();
}

// Both of the key repeat's lines are read by then.
static void MendKeyRepeat(void*)
{
    NormaliseKeyRepeat();
}

// A hand-edited address without its end still ends.
static void MendCoordinatorAddress(void*)
{
    // A zero in the last of the 64 bytes cuts a string that fills the whole buffer to 63
    // characters, so reads stop inside the array.
    coordinatorAddress[sizeof coordinatorAddress - 1] = '\0';
}

static void MendNetChoice(void* choice)
{
    NormaliseNetChoice(static_cast<NetChoice*>(choice));
}

static void MendRoundsToWin(void*)
{
    // Any count outside 1 to kMostRoundsToWin, zero or negative included, falls back to
    // kDefaultRoundsToWin.
    if (roundsToWin < 1 || roundsToWin > kMostRoundsToWin)
        roundsToWin = kDefaultRoundsToWin;
}

void RegisterPrefLines()
{
    // The one-byte switch lines share NormaliseSwitch, which is handed the address of the switch
    // it mends.
    RegisterPrefLine(PrefKey('\0', 'm', 'o', 'd'), &musicOn, sizeof musicOn, NormaliseSwitch);
    RegisterPrefLine(PrefKey('\0', 's', 'f', 'x'), &soundOn, sizeof soundOn, NormaliseSwitch);
    RegisterPrefLine(PrefKey('k', 'e', 'y', 's'), playerKeys, sizeof playerKeys);
    RegisterPrefLine(PrefKey('h', 'i', 'g', 'h'), scores, sizeof scores);
    RegisterPrefLine(PrefKey('c', 'm', 'b', 'x'), &best, sizeof best);
    // Newer lines follow the older ones, so the lines before them read as
    // they always did.
    RegisterPrefLine(PrefKey('s', 'c', 'r', 'n'), &displayChoice, sizeof displayChoice, MendDisplayChoice);
    RegisterPrefLine(PrefKey('k', 'e', 'y', 'x'), extraKeys, sizeof extraKeys);
    RegisterPrefLine(PrefKey('s', 'e', 'e', 'n'), &splashSeen, sizeof splashSeen, NormaliseSwitch);
    RegisterPrefLine(PrefKey('p', 'a', 'd', 's'), padButtons, sizeof padButtons, MendPadButtons);
    RegisterPrefLine(PrefKey('o', 'p', 'n', 'g'), &openingSeen, sizeof openingSeen, NormaliseSwitch);
    RegisterPrefLine(PrefKey('m', 'v', 'o', 'l'), &musicVolume, sizeof musicVolume, NormaliseVolume);
    RegisterPrefLine(PrefKey('s', 'v', 'o', 'l'), &soundVolume, sizeof soundVolume, NormaliseVolume);
    RegisterPrefLine(PrefKey('p', 'r', 'e', 'v'), &dropPreview, sizeof dropPreview, NormaliseSwitch);
    RegisterPrefLine(PrefKey('r', 'n', 'd', 's'), &roundsToWin, sizeof roundsToWin, MendRoundsToWin);
    // The delay line has no mending function of its own, and MendKeyRepeat on the rate line
    // settles both, so these two lines must stay in this order.
    RegisterPrefLine(PrefKey('k', 'r', 'p', 'd'), &keyRepeatDelay, sizeof keyRepeatDelay);
    RegisterPrefLine(PrefKey('k', 'r', 'p', 'r'), &keyRepeatRate, sizeof keyRepeatRate, MendKeyRepeat);
    RegisterPrefLine(PrefKey('c', 'r', 'd', 'n'), coordinatorAddress, sizeof coordinatorAddress,
                     MendCoordinatorAddress);
    RegisterPrefLine(PrefKey('p', 'm', 'a', 'p'), &portMapping, sizeof portMapping, NormaliseSwitch);
    RegisterPrefLine(PrefKey('n', 'e', 't', 'c'), &netChoice, sizeof netChoice, MendNetChoice);
}
