#include "shell/hooks.h"

#include "audio/fmodmusic.h"
#include "flow/run.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/screen.h"
#include "shell/main.h"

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
