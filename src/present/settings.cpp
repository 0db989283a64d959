/*
 * Builds and runs the settings dialog: nine value lines and Done, laid out as fixed rectangles
 * that the shared dialog-item code uses for focus and hit tests. DrawSettingsContents paints every
 * line from the live setting values, so a change shows on the next draw. SettingsSelected turns a
 * key, Return or a click into a step. It passes the step to ChangeSetting, which writes the global
 * setting and applies it at once. It returns true only when Escape or Done ends the dialog.
 */
#include "present/settings.h"

#include <algorithm>
#include <cstdio>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/keyrepeat.h"
#include "control/netpeer.h"
#include "platform/SDLU.h"
#include "platform/display.h"
#include "platform/portmap.h"
#include "present/dialog_items.h"
#include "present/pause.h"
#include "present/tweak.h"
#include "render/blitter.h"

namespace {

const unsigned char kEscapeTyped = 27;

const int kLines = 9;
const int kFirstLineTop = 166;
// The last line ends where Done begins.
const int kLineStep = 18;
const int kLabelLeft = 120;
const int kValueCentre = 420;
// The arrows either side of a value; a click this near the left one steps back.
const int kLowerArrowLeft = 340;
const int kArrowReach = 16;
const int kRaiseArrowLeft = 490;
const int kVolumeStep = 10;

// Each rectangle is top, left, bottom, right; its index matches kSettingsItemNumbers and, for the
// first nine, kLabels.
const MRect kSettingsAreas[kLines + 1] = {
    {kFirstLineTop, 110, kFirstLineTop + kLineStep, 530},
    {kFirstLineTop + kLineStep, 110, kFirstLineTop + 2 * kLineStep, 530},
    {kFirstLineTop + 2 * kLineStep, 110, kFirstLineTop + 3 * kLineStep, 530},
    {kFirstLineTop + 3 * kLineStep, 110, kFirstLineTop + 4 * kLineStep, 530},
    {kFirstLineTop + 4 * kLineStep, 110, kFirstLineTop + 5 * kLineStep, 530},
    {kFirstLineTop + 5 * kLineStep, 110, kFirstLineTop + 6 * kLineStep, 530},
    {kFirstLineTop + 6 * kLineStep, 110, kFirstLineTop + 7 * kLineStep, 530},
    {kFirstLineTop + 7 * kLineStep, 110, kFirstLineTop + 8 * kLineStep, 530},
    {kFirstLineTop + 8 * kLineStep, 110, kFirstLineTop + 9 * kLineStep, 530},
    {328, 285, 348, 355},
};
const int kSettingsItemNumbers[kLines + 1] = {kMusicVolumeItem, kSoundVolumeItem, kRepeatDelayItem,
                                              kRepeatRateItem,  kDropPreviewItem, kDisplayItem,
                                              kScaleItem,       kPortMapItem,     kNetPlayItem,
                                              kDoneItem};
const DialogItems kSettingsList = {kSettingsAreas, kSettingsItemNumbers, kLines + 1};
const char* const kLabels[kLines] = {"Music volume", "Sound volume", "Key repeat delay", "Key repeat rate", "Drop preview",
                                     "Display",      "Scale",        "Port mapping",     "Network play"};

// Network play's choices in order: rollback with the keys 0 to 3 ticks
// late, then lockstep.
const int kNetPlayChoices = kNetMaxLocalDelay + 2;

int NetPlayIndex()
{
    // Rollback with delay d is index d and lockstep takes the index after them; with a largest
    // delay of 3 there are five choices, and lockstep is index 4.
    return netChoice.netcode == NetNetcode::kLockstep ? kNetPlayChoices - 1 : netChoice.inputDelay;
}

bool IsValueItem(int item)
{
    return item != kDoneItem && item != kNoItem;
}

// Arrows stop at either end; Return and clicks go round.
int Stepped(int value, int step, int lowest, int highest, bool round)
{
    // Example: a volume of 100 stepped by +10 gives 110; going round it becomes 0, while at an
    // arrow it stays 100.
    value += step;
    if (value > highest)
        return round ? lowest : highest;
    if (value < lowest)
        return round ? highest : lowest;
    return value;
}

// The rate's place among those offered (a damaged one was set right on loading).
int RateIndex()
{
    for (int index = 0; index < kRepeatRates; index++) {
        if (kRepeatRateTicks[index] == keyRepeatRate)
            return index;
    }
    // A rate not in the list counts as the first, so the next step starts from index 0.
    return 0;
}

void ChangeSetting(int item, int step, bool round)
{
    switch (item) {
    case kMusicVolumeItem:
        // Volumes move in tens between 0 and 100 and are applied before the click plays.
        musicVolume = static_cast<uint8_t>(Stepped(musicVolume, step * kVolumeStep, 0, 100, round));
        ApplyMusicVolume();
        PlayMono(kSoundClick);
        break;
    case kSoundVolumeItem:
        soundVolume = static_cast<uint8_t>(Stepped(soundVolume, step * kVolumeStep, 0, 100, round));
        ApplySoundVolume();
        // The click is heard at the new level.
        PlayMono(kSoundClick);
        break;
    case kRepeatDelayItem:
        // The remaining items click before they change; only the two volumes apply their change
        // first.
        PlayMono(kSoundClick);
        keyRepeatDelay = static_cast<uint8_t>(
            Stepped(keyRepeatDelay, step * kRepeatDelayStep, kShortestRepeatDelay, kLongestRepeatDelay, round));
        break;
    case kRepeatRateItem:
        PlayMono(kSoundClick);
        // The rate steps by its place in kRepeatRateTicks rather than by ticks, so it only takes
        // offered values.
        keyRepeatRate = kRepeatRateTicks[Stepped(RateIndex(), step, 0, kRepeatRates - 1, round)];
        break;
    case kDropPreviewItem:
        PlayMono(kSoundClick);
        dropPreview = !dropPreview;
        break;
    case kPortMapItem:
        PlayMono(kSoundClick);
        portMapping = !portMapping;
        break;
    case kDisplayItem:
        PlayMono(kSoundClick);
        SDLU_ToggleFullscreen();
        break;
    case kScaleItem:
        PlayMono(kSoundClick);
        // A scale of 0 is shown as Largest; the screen is reopened so the new scale shows at once.
        displayChoice.scale = static_cast<uint8_t>(Stepped(displayChoice.scale, step, 0, SDLU_LargestScale(), round));
        SDLU_ReopenScreen();
        break;
    case kNetPlayItem: {
        PlayMono(kSoundClick);
        const int index = Stepped(NetPlayIndex(), step, 0, kNetPlayChoices - 1, round);
        const bool lockstep = index == kNetPlayChoices - 1;
        // Lockstep keeps a delay of 0; any other index is the rollback delay itself.
        netChoice = {lockstep ? NetNetcode::kLockstep : NetNetcode::kRollback,
                     static_cast<uint8_t>(lockstep ? 0 : index)};
        break;
    }
    default:
        break;
    }
}

void ValueText(int item, char* text, size_t size)
{
    switch (item) {
    case kMusicVolumeItem:
        std::snprintf(text, size, "%d %%", musicVolume);
        break;
    case kSoundVolumeItem:
        std::snprintf(text, size, "%d %%", soundVolume);
        break;
    case kRepeatDelayItem:
        // The value counts sixtieths of a second: a delay of 12 shows as 12 × 1000 / 60 = 200 ms.
        std::snprintf(text, size, "%d ms", keyRepeatDelay * 1000 / 60);
        break;
    case kRepeatRateItem:
        // The rate is in ticks between repeats: 3 shows as 60 / 3 = 20 a second.
        std::snprintf(text, size, "%d a second", 60 / keyRepeatRate);
        break;
    case kDropPreviewItem:
        std::snprintf(text, size, "%s", dropPreview ? "On" : "Off");
        break;
    case kPortMapItem:
        std::snprintf(text, size, "%s", portMapping ? "On" : "Off");
        break;
    case kDisplayItem:
        std::snprintf(text, size, "%s", displayChoice.windowed != 0 ? "Window" : "Fullscreen");
        break;
    case kNetPlayItem:
        if (netChoice.netcode == NetNetcode::kLockstep)
            std::snprintf(text, size, "Lockstep");
        else if (netChoice.inputDelay == 0)
            std::snprintf(text, size, "Rollback");
        else
            std::snprintf(text, size, "Rollback +%d", netChoice.inputDelay);
        break;
    // The scale line comes here.
    default:
        if (displayChoice.scale == 0)
            std::snprintf(text, size, "Largest");
        else
            std::snprintf(text, size, "%dx", displayChoice.scale);
        break;
    }
}

void DrawText(const char* text, int left, int top, float phase, bool lit)
{
    DrawRainbowText(smallFont, text, {static_cast<int16_t>(top), static_cast<int16_t>(left)}, phase, lit ? 1 : 0);
}

}  // namespace

void DrawSettingsContents(int* item, int shade)
{
    // The colour phase moves with shade; each line adds a quarter, so the colours shift down the
    // list, and a value sits half a step past its label.
    const float phase = 0.075f * shade;
    DrawText("Settings", 320 - GetTextWidth(smallFont, "Settings") / 2, 140, phase, true);
    for (int line = 0; line < kLines; line++) {
        const int number = kSettingsItemNumbers[line];
        const int top = kSettingsAreas[line].top;
        // Only the focused line is lit, and its arrows light with it.
        const bool lit = *item == number;
        char value[32];
        ValueText(number, value, sizeof value);
        DrawText(kLabels[line], kLabelLeft, top, phase + 0.25f * line, lit);
        DrawText("<", kLowerArrowLeft, top, phase, lit);
        DrawText(value, kValueCentre - GetTextWidth(smallFont, value) / 2, top, phase + 0.25f * line + 0.5f, lit);
        DrawText(">", kRaiseArrowLeft, top, phase, lit);
    }
    DrawText("Done", 320 - GetTextWidth(smallFont, "Done") / 2, kSettingsAreas[kLines].top, phase + 1.0f,
             *item == kDoneItem);
    DrawDialogFocus(kSettingsList, *item, 2);
}

bool SettingsSelected(int* item, unsigned char typed, SDLKey key)
{
    // Kept between calls so a click acts once, on the press, and not on every call while the
    // button stays down.
    static bool lastDown = false;
    // Escape ends the dialog from any line without touching a value.
    if (typed == kEscapeTyped) {
        *item = kDoneItem;
        PlayMono(kSoundClick);
        return true;
    }
    // Left and Right change the value of the line they are on.
    int step = 0;
    bool round = false;
    // The key is cleared so FollowDialogFocus does not also act on it; on Done, Left and Right
    // pass through to it unchanged.
    if ((key == SDLK_LEFT || key == SDLK_RIGHT) && IsValueItem(*item)) {
        step = key == SDLK_LEFT ? -1 : 1;
        key = SDLK_UNKNOWN;
    }
    bool enter = false;
    *item = FollowDialogFocus(kSettingsList, key, &enter);
    // A confirm reported by FollowDialogFocus steps the focused line forward, going round at the
    // end.
    if (enter) {
        step = 1;
        round = true;
    }

    const bool down = SDLU_Button() != 0;
    // A keyboard confirm in the same call takes precedence over a click.
    if (down && !lastDown && !enter) {
        const int clicked = DialogItemUnderMouse(kSettingsList);
        if (clicked != kNoItem) {
            PointDialogFocus(kSettingsList, clicked);
            *item = clicked;
            MPoint mouse;
            SDLU_GetMouse(&mouse);
            // A click within 16 pixels either side of x 340, so from 324 up to 356, steps back. A
            // click at 330 lowers the value; one at 495 or on the label raises it.
            step = mouse.h >= kLowerArrowLeft - kArrowReach && mouse.h < kLowerArrowLeft + kArrowReach ? -1 : 1;
            round = true;
            enter = true;
        }
    }
    lastDown = down;
    // Done closes on Return or a click, before its step could reach ChangeSetting.
    if (enter && *item == kDoneItem) {
        PlayMono(kSoundClick);
        return true;
    }
    if (step != 0)
        ChangeSetting(*item, step, round);
    return false;
}
