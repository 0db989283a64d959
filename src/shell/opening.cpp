#include "shell/opening.h"

#include <SDL.h>

#include "audio/fmodmusic.h"
#include "flow/run.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "platform/keypoll.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "shell/main.h"

bool openingSeen = false;

void OpeningProgress(int, int)
{
    ChooseMusic(kLoadingMusic);
}

namespace {

enum ScreenEnd { kEndsOnClick, kEndsWhenLoaded };

void ShowPictureScreen(int picture, Uint32 displayTicks, ScreenEnd end)
{
    // A key held since before the picture came up does not count.
    const Uint32 pressesBefore = SDLU_PressCount();
    DrawPICTInSurface(frontSurface, picture);
    SDLU_Flip(frontSurface);
    QuickFadeIn();
    const Uint32 deadline = MTickCount() + displayTicks;
    // A request to quit (window closed, Alt+F4) cuts every screen short.
    if (end == kEndsWhenLoaded) {
        RetrieveResources();
        // A button held through the loading keeps the title up a while.
        while (SDLU_Button() && MTickCount() < deadline && !finished)
            SDLU_Yield();
    } else {
        while (MTickCount() < deadline && !SDLU_Button() && !SDLU_FreshPress(pressesBefore) && !finished)
            SDLU_Yield();
    }
    WaitForRelease();
    QuickFadeOut();
    SDL_FillRect(frontSurface, nullptr, 0);
    SDLU_Flip(frontSurface);
}

}  // namespace

void ShowTitle()
{
    ShowPictureScreen(kTitlePicture, 1013, kEndsWhenLoaded);
}

void ShowStory()
{
    ShowPictureScreen(kStoryPicture, 3013, kEndsOnClick);
}

void ShowTaviksCredits()
{
    ShowPictureScreen(kOpeningCreditsPicture, 1013, kEndsOnClick);
}

void ShowWindowsPicture()
{
    ShowPictureScreen(kWindowsPicture, 1005, kEndsOnClick);
}

void ShowAuthorsIntro()
{
    ShowPictureScreen(kAuthorsIntroPicture, 3013, kEndsOnClick);
}

void ShowTaviksPicture()
{
    ShowPictureScreen(kTaviksPicture, 1005, kEndsOnClick);
}

void ShowControlsPicture()
{
    ShowPictureScreen(kControlsPicture, 1005, kEndsOnClick);
}
