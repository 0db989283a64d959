#include "shell/hooks.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "audio/fmodmusic.h"
#include "flow/endings.h"
#include "flow/run.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "platform/messagebox.h"
#include "present/dialogs.h"
#include "present/keyselect.h"
#include "present/pause.h"
#include "present/screen.h"
#include "present/settings.h"

void Error(const char* message)
{
    // Unbounded: a message naming the folders looked in is longer than most.
    const std::string text =
        std::string("Sorry, a critical error has occurred. Please report the following error message:\n    ") + message;
    std::fprintf(stderr, "%s\n", text.c_str());
    // While the box waits, a fullscreen window would still hold the keyboard
    // and pointer grabbed, and a kill would only queue an event nobody reads.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    }
    ShowMessageBox("Sugarquake", text.c_str());
    std::exit(1);
}

// A window close, Alt+F4 or a quit signal ends every screen at once.
static void QuitGame()
{
    finished = true;
    quitRequested = true;
}

// Away from the game nothing may move: the board's clock stops and the music
// goes quiet until the player comes back, to a screen drawn afresh.
static void LoseFocus()
{
    FreezeGameTickCount();
    EnableMusic(false);
}

static void RegainFocus()
{
    UnfreezeGameTickCount();
    EnableMusic(musicOn);
    DoFullRepaint();
}

void InstallPlatformHooks()
{
    quitHook = QuitGame;
    focusLostHook = LoseFocus;
    focusRegainedHook = RegainFocus;
    fatalErrorHook = Error;
}

static bool RunIsFinished()
{
    return finished;
}

void InstallScreenHooks()
{
    RunIsOver = RunIsFinished;
    ShowPauseCredits = NewCreditVictory;
    dialogKinds[kPauseDialog] = {DrawPauseContents, PauseSelected, nullptr};
    dialogKinds[kHiScoreDialog] = {DrawHiScoreContents, HiScoreSelected, nullptr};
    dialogKinds[kContinueDialog] = {DrawContinueContents, ContinueSelected, ContinueOpened};
    dialogKinds[kNetworkDialog] = {DrawNetworkContents, NetworkSelected, nullptr};
    dialogKinds[kSettingsDialog] = {DrawSettingsContents, SettingsSelected, nullptr};
    dialogKinds[kControlsDialog] = {DrawControlsContents, ControlsSelected, ControlsOpened};
}
