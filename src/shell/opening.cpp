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

bool openingSeen = false;

void OpeningProgress(int, int)
{
    ChooseMusic(kLoadingMusic);
}

namespace {

// Up until a click or its time; with `load`, until `load` is done instead.
void ShowPictureScreen(int picture, Uint32 displayTicks, void (*load)() = nullptr)
{
    // A key held since before the picture came up does not count.
    const Uint32 pressesBefore = SDLU_PressCount();
    DrawPICTInSurface(frontSurface, picture);
    SDLU_Flip(frontSurface);
    QuickFadeIn();
    const Uint32 deadline = MTickCount() + displayTicks;
    // A request to quit (window closed, Alt+F4) cuts every screen short.
    if (load != nullptr) {
        load();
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

void ShowTitle(void (*load)())
{
    ShowPictureScreen(kTitlePicture, 1013, load);
}

void ShowStory()
{
    ShowPictureScreen(kStoryPicture, 3013);
}

void ShowTaviksCredits()
{
    ShowPictureScreen(kOpeningCreditsPicture, 1013);
}

void ShowWindowsPicture()
{
    ShowPictureScreen(kWindowsPicture, 1005);
}

void ShowAuthorsIntro()
{
    ShowPictureScreen(kAuthorsIntroPicture, 3013);
}

void ShowTaviksPicture()
{
    ShowPictureScreen(kTaviksPicture, 1005);
}

void ShowControlsPicture()
{
    ShowPictureScreen(kControlsPicture, 1005);
}
