#include "present/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/hiscore.h"
#include "present/pause.h"
#include "render/blitter.h"
#include "rules/stage.h"

bool continueTimeOut;
int lastCountdown;

static void NoCredits()
{
}

void (*ShowPauseCredits)() = NoCredits;

namespace {

const unsigned char kEscapeTyped = 27;
const unsigned char kReturnTyped = 13;
const unsigned char kBackspaceTyped = 8;

// Where each pause item is written, and where the mouse picks it.
const int kPauseItems = 7;
const MRect kPauseAreas[kPauseItems] = {{240, 180, 260, 320}, {240, 340, 260, 480}, {270, 180, 290, 320},
                                        {270, 340, 290, 480}, {300, 180, 320, 320}, {300, 340, 320, 480},
                                        {330, 180, 350, 320}};

const int kPauseItemNumbers[kPauseItems] = {kMusicItem,    kEndGameItem, kSoundItem,   kCreditsItem,
                                            kControlsItem, kResumeItem,  kSettingsItem};
const DialogItems kPauseList = {kPauseAreas, kPauseItemNumbers, kPauseItems};

const MRect kContinueAreas[2] = {{280, 220, 300, 260}, {280, 400, 300, 440}};
const int kContinueItemNumbers[2] = {kYesItem, kEndGameItem};
const DialogItems kContinueList = {kContinueAreas, kContinueItemNumbers, 2};

// How far the highlight's frame stands around a line of text.
const int kFrameMargin = 2;

// Ticks of open box that each countdown digit stays up.
const int kCountdownTicks = 100;
const int kCountdownDigits = 10;

// The high-score name is written on a dashed line and must end before it does.
const int kNameEnd = 474;
const size_t kNameSize = sizeof highScoreName;

float LinePhase(int line, int shade)
{
    return 0.25f * line + 0.075f * shade;
}

void DrawLine(const char* text, int x, int y, int line, int shade, bool current)
{
    DrawRainbowText(smallFont, text, {static_cast<int16_t>(y), static_cast<int16_t>(x)}, LinePhase(line, shade),
                    current ? 1 : 0);
}

void DrawCentredLine(const char* text, int y, int line, int shade)
{
    DrawLine(text, 320 - GetTextWidth(smallFont, text) / 2, y, line, shade, true);
}

// A fresh press of the button on an item picks it, and the highlight goes
// there; one beside the items picks nothing.
int ClickedItem(const DialogItems& items)
{
    const int item = DialogItemUnderMouse(items);
    if (item != kNoItem)
        PointDialogFocus(items, item);
    return item;
}

void DrawCountdown(int shade)
{
    const int n = shade / kCountdownTicks;
    if (n >= kCountdownDigits) {
        continueTimeOut = true;
        return;
    }
    continueTimeOut = false;
    if (n != 0 && n != lastCountdown)
        PlayMono(kSoundCombo);
    lastCountdown = n;

    // Green through yellow to red, all pale enough to read on the dark box;
    // each digit starts white and takes its colour in 50 ticks.
    const int kPalest = 18;
    const int base[3] = {std::max(kPalest, n <= 4 ? 31 * n / 5 : 31), std::max(kPalest, n <= 4 ? 31 : 31 * (10 - n) / 5),
                         kPalest};
    int t = shade % kCountdownTicks;
    if (t > 50)
        t = 50;
    int colour[3];
    for (int part = 0; part < 3; part++)
        colour[part] = ((49 - t) * 31 + base[part] * t) / 49;

    const unsigned char digit = static_cast<unsigned char>('0' + 9 - n);
    const int x = 320 - continueFont->width[digit] / 2;
    const int y = 255;
    for (int k = 4; k >= 1; k--) {
        MPoint pen = {static_cast<int16_t>(y + 2 * k), static_cast<int16_t>(x + 2 * k)};
        SurfaceBlitWeightedCharacter(continueFont, digit, &pen, 0, 0, 0, 20 - 4 * k);
    }
    MPoint pen = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
    SurfaceBlitCharacter(continueFont, digit, &pen, colour[0], colour[1], colour[2], 0);
}

// Arrows write a name without letter keys, as on an arcade machine: up and
// down turn the last letter through the alphabet, right starts a new one and
// left takes one back.
void PickLetter(size_t length, int turn)
{
    if (length == 0)
        length = 1;
    if (length + 1 > kNameSize)
        return;
    char& letter = highScoreName[length - 1];
    if (letter < 'A' || letter > 'Z')
        letter = turn < 0 ? 'Z' : 'A';
    else
        letter = static_cast<char>('A' + (letter - 'A' + turn + 26) % 26);
    highScoreName[length] = '\0';
    PlayMono(kSoundLand);
}

}  // namespace

void DrawPauseContents(int* item, int shade)
{
    const char* const texts[kPauseItems] = {
        musicOn ? "\xC1 Music" : "\xAA Music",
        level == 14 ? "\xA3 Skip Tutorial" : "\xA3 End Game",
        soundOn ? "\xC1 Sound" : "\xAA Sound",
        "\xA3 Credits (About)",
        "\xA3 Controls",
        "\xA3 Resume",
        "\xA3 Settings"};
    for (int i = 0; i < kPauseItems; i++)
        DrawLine(texts[i], kPauseAreas[i].left, kPauseAreas[i].top, i, shade, *item == kPauseItemNumbers[i]);
    DrawDialogFocus(kPauseList, *item, kFrameMargin);
}

bool PauseSelected(int* item, unsigned char typed, SDLKey key)
{
    static bool lastDown = false;

    bool enter = false;
    *item = FollowDialogFocus(kPauseList, key, &enter);
    bool down;
    if (typed == kEscapeTyped) {
        *item = kResumeItem;
        down = true;
    } else if (enter) {
        // A key is pressed afresh every time; only the mouse can sweep.
        lastDown = false;
        down = true;
    } else {
        down = SDLU_Button() != 0;
        if (down && !lastDown) {
            const int clicked = ClickedItem(kPauseList);
            if (clicked == kNoItem) {
                lastDown = true;
                return false;
            }
            *item = clicked;
        }
    }

    if (!down) {
        lastDown = false;
        return false;
    }
    // Only a fresh press acts, so sweeping across the items with the button held does nothing.
    if (lastDown)
        return false;
    lastDown = true;

    switch (*item) {
    case kMusicItem:
        PlayMono(kSoundClick);
        musicOn = !musicOn;
        EnableMusic(musicOn);
        return false;
    case kSoundItem:
        PlayMono(kSoundClick);
        soundOn = !soundOn;
        PlayMono(kSoundClick);
        return false;
    case kCreditsItem:
        // The credits take the screen; when they end, the screen the box was
        // opened on comes back around it.
        PlayMono(kSoundClick);
        ShowPauseCredits();
        // The keys that skipped the pages are not meant for the box.
        SDLU_StartWatchingTyping();
        ItsTimeToRedraw();
        return false;
    case kEndGameItem:
    case kControlsItem:
    case kResumeItem:
    case kSettingsItem:
        PlayMono(kSoundClick);
        return true;
    default:
        return false;
    }
}

void ContinueOpened()
{
    continueTimeOut = false;
}

void DrawContinueContents(int* item, int shade)
{
    DrawLine("Do you want to continue?", 210, 233, 0, shade, true);
    DrawLine("Yes", 220, 280, 1, shade, *item == kYesItem);
    DrawLine("No", 400, 280, 2, shade, *item == kEndGameItem);
    char creditsLeft[32];
    std::snprintf(creditsLeft, sizeof creditsLeft, "%d credit%c", credits, credits == 1 ? ' ' : 's');
    DrawLine(creditsLeft, 400, 335, 3, shade, false);
    DrawDialogFocus(kContinueList, *item, kFrameMargin);
    DrawCountdown(shade);
}

bool ContinueSelected(int* item, unsigned char typed, SDLKey key)
{
    if (continueTimeOut) {
        *item = kEndGameItem;
        return true;
    }
    if (typed == kEscapeTyped) {
        *item = kYesItem;
        return true;
    }
    bool enter = false;
    *item = FollowDialogFocus(kContinueList, key, &enter);
    if (enter)
        return true;
    if (SDLU_Button() == 0)
        return false;
    const int clicked = ClickedItem(kContinueList);
    if (clicked == kNoItem)
        return false;
    *item = clicked;
    return true;
}

void DrawHiScoreContents(int*, int shade)
{
    MPoint pen = {320, 140};
    while (pen.h <= 489 && dashedLineFont->width[static_cast<unsigned char>('.')] > 0)
        SurfaceBlitCharacter(dashedLineFont, '.', &pen, 0, 0, 0, 0);

    // A letter that would run past the line is taken back out of the name.
    pen = {294, 145};
    for (size_t i = 0; highScoreName[i] != '\0'; i++) {
        const unsigned char letter = static_cast<unsigned char>(highScoreName[i]);
        if (pen.h + bigFont->width[letter] > kNameEnd) {
            highScoreName[i] = '\0';
            break;
        }
        SurfaceBlitCharacter(bigFont, letter, &pen, 31, 31, 31, 1);
    }

    const int b = static_cast<int>((std::sin(MTickCount() / 7.5) + 1) * 15);
    SurfaceBlitCharacter(bigFont, '|', &pen, b, b, 31, 1);

    DrawCentredLine(highScoreText, 240, 0, shade);
    DrawCentredLine("Enter Your Name And Press Return Or Enter:", 260, 1, shade);
    DrawLine(highScoreRank, 400, 335, 2, shade, false);
}

bool HiScoreSelected(int* item, unsigned char typed, SDLKey key)
{
    const size_t length = std::strlen(highScoreName);
    if (key == SDLK_UP || key == SDLK_DOWN) {
        PickLetter(length, key == SDLK_UP ? 1 : -1);
    } else if (key == SDLK_RIGHT) {
        PickLetter(length + 1, 0);
    } else if (key == SDLK_LEFT) {
        typed = kBackspaceTyped;
    }
    if (typed == kReturnTyped) {
        if (length > 0) {
            *item = kResumeItem;
            PlayMono(kSoundZap);
            return true;
        }
        PlayMono(kSoundClick);
    } else if (typed == kBackspaceTyped) {
        if (length > 0) {
            highScoreName[length - 1] = '\0';
            PlayMono(kSoundClick);
        }
    } else if (typed != 0 && bigFont->width[typed] != 0 && length + 1 < kNameSize) {
        highScoreName[length] = static_cast<char>(typed);
        highScoreName[length + 1] = '\0';
        PlayMono(kSoundLand);
    }
    *item = kNoItem;
    return false;
}

char networkAddress[kNetworkAddressSize];

namespace {

const int kNetworkItemNumbers[3] = {kHostItem, kJoinItem, kBackItem};
const MRect kNetworkAreas[3] = {{300, 170, 320, 250}, {300, 290, 320, 370}, {300, 410, 320, 490}};
const DialogItems kNetworkList = {kNetworkAreas, kNetworkItemNumbers, 3};
// The address is written on a dashed line and must end before it does.
const int kAddressEnd = 474;

// What an address is made of: a name or a number, and a port after a colon.
bool AddressCharacter(unsigned char c)
{
    return std::isalnum(c) || c == '.' || c == '-' || c == ':';
}

} // namespace

void DrawNetworkContents(int* item, int shade)
{
    DrawCentredLine("Network Game", 160, 0, shade);
    DrawCentredLine("Host here, or type an address and join:", 190, 1, shade);

    MPoint pen = {270, 140};
    while (pen.h <= 489 && dashedLineFont->width[static_cast<unsigned char>('.')] > 0)
        SurfaceBlitCharacter(dashedLineFont, '.', &pen, 0, 0, 0, 0);
    pen = {244, 145};
    for (size_t i = 0; networkAddress[i] != '\0'; i++) {
        const unsigned char letter = static_cast<unsigned char>(networkAddress[i]);
        if (pen.h + bigFont->width[letter] > kAddressEnd) {
            networkAddress[i] = '\0';
            break;
        }
        SurfaceBlitCharacter(bigFont, letter, &pen, 31, 31, 31, 1);
    }
    const int b = static_cast<int>((std::sin(MTickCount() / 7.5) + 1) * 15);
    SurfaceBlitCharacter(bigFont, '|', &pen, b, b, 31, 1);

    const char* const names[3] = {"Host", "Join", "Back"};
    for (int i = 0; i < 3; i++) {
        const MRect& area = kNetworkAreas[i];
        const int x = (area.left + area.right) / 2 - GetTextWidth(smallFont, names[i]) / 2;
        DrawLine(names[i], x, area.top, 2 + i, shade, *item == kNetworkItemNumbers[i]);
    }
    DrawDialogFocus(kNetworkList, *item, kFrameMargin);
}

bool NetworkSelected(int* item, unsigned char typed, SDLKey key)
{
    static bool lastDown = false;
    const size_t length = std::strlen(networkAddress);
    if (typed == kEscapeTyped) {
        *item = kBackItem;
        return true;
    }
    bool addressTyped = true;
    if (typed == kBackspaceTyped && length > 0) {
        networkAddress[length - 1] = '\0';
        PlayMono(kSoundClick);
    } else if (typed != 0 && AddressCharacter(typed) && bigFont->width[typed] != 0 &&
               length + 1 < static_cast<size_t>(kNetworkAddressSize)) {
        networkAddress[length] = static_cast<char>(typed);
        networkAddress[length + 1] = '\0';
        PlayMono(kSoundLand);
    } else {
        addressTyped = false;
    }

    bool enter = false;
    *item = FollowDialogFocus(kNetworkList, key, &enter);
    // Who types an address means to join it.
    if (addressTyped) {
        PointDialogFocus(kNetworkList, kJoinItem);
        *item = kJoinItem;
    }
    const bool down = SDLU_Button() != 0;
    if (down && !lastDown && !enter) {
        const int clicked = ClickedItem(kNetworkList);
        if (clicked != kNoItem) {
            *item = clicked;
            enter = true;
        }
    }
    lastDown = down;
    if (!enter)
        return false;
    if (*item == kJoinItem && networkAddress[0] == '\0') {
        PlayMono(kSoundClick);
        return false;
    }
    PlayMono(kSoundClick);
    return true;
}
