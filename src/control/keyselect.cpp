/*
 * Draws and runs the key settings dialog, in which each action of each key set has a field showing
 * its bound key. Fields are numbered so that the row is the action and the column is the key set.
 * A click on a field marks it as waiting in controlToReplace, and the next key passed to
 * ControlsSelected is bound to it. DrawControlsContents highlights whatever ControlsSelected last
 * reported under the mouse through `item`.
 */
#include "control/keyselect.h"

#include <cmath>
#include <cstring>

#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "platform/SDLU.h"
#include "present/pause.h"
#include "render/blitter.h"
#include "shell/main.h"

// Index of the field waiting for a new key, or -1 when none is waiting.
int controlToReplace = -1;

namespace {

// Names alternate 1P and 2P, so even fields fall in the left column and odd fields in the right.
const char* const kFieldNames[kKeyFields] = {"1P Left",      "2P Left",      "1P Right",     "2P Right",
                                             "1P Drop",      "2P Drop",      "1P Rotate",    "2P Rotate",
                                             "1P Turn Back", "2P Turn Back", "1P Hard Drop", "2P Hard Drop"};

// Six rows of fields share the room under the logo that four once had, in
// two columns wide enough for the longest action names.
const int kFirstRowTop = 222;
const int kRowStep = 19;
const int kColumnLeft[2] = {100, 330};
const int kDotsFromLeft = 120;
const int kKeyCentreFromLeft = 160;
const int kFieldWidth = 200;
const int kButtonsTop = 345;
const MRect kOKArea = {kButtonsTop, 200, kButtonsTop + 20, 255};
const MRect kResetArea = {kButtonsTop, 365, kButtonsTop + 20, 450};

// Fields stand in two columns, one row per action.
int FieldRow(int field)
{
    return field / 2;
}

int FieldColumn(int field)
{
    return field % 2;
}

// Returns a reference so a new key is written straight into the binding: for example, field 7, "2P
// Rotate", is BoundKey(1, 3).
int& FieldKey(int field)
{
    return BoundKey(FieldColumn(field), FieldRow(field));
}

int FieldTop(int field)
{
    // For example, field 11 sits at 222 + 19 × 5 = 317, and its area ends at 336, above the
    // buttons at 345.
    return kFirstRowTop + kRowStep * FieldRow(field);
}

MRect FieldArea(int field)
{
    const int top = FieldTop(field);
    const int left = kColumnLeft[FieldColumn(field)];
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + kRowStep),
            static_cast<int16_t>(left + kFieldWidth)};
}

const char* KeyName(int key)
{
    const char* name = SDL_GetKeyName(static_cast<SDLKey>(key));
    return name == nullptr || std::strcmp(name, "unknown key") == 0 ? "???" : name;
}

void DrawField(int field, int item, int shade)
{
    const int top = FieldTop(field);
    const int left = kColumnLeft[FieldColumn(field)];
    const bool underMouse = item == kFirstKeyFieldItem + field;

    DrawRainbowText(smallFont, kFieldNames[field], {static_cast<int16_t>(top), static_cast<int16_t>(left)},
                    0.25f * field + 0.075f * shade, underMouse ? 1 : 0);

    // As shade advances, the dots' colour swings between 9 and 31.
    const int pulse = static_cast<int>(31 - (std::sin(0.2 * shade) + 1) * 11);
    MPoint pen = {static_cast<int16_t>(top + 16), static_cast<int16_t>(left + kDotsFromLeft)};
    for (int dot = 0; dot < 5; dot++) {
        if (underMouse)
            SurfaceBlitCharacter(dashedLineFont, '.', &pen, 31, pulse, pulse, 0);
        else
            SurfaceBlitCharacter(dashedLineFont, '.', &pen, 0, 0, 0, 0);
    }

    const char* name = KeyName(FieldKey(field));
    const int centre = left + kKeyCentreFromLeft;
    // The key name is centred 160 pixels from the column's left edge; style 3 marks the field
    // waiting for a key.
    DrawRainbowText(tinyFont, name,
                    {static_cast<int16_t>(top + 2), static_cast<int16_t>(centre - GetTextWidth(tinyFont, name) / 2)},
                    0.1f * shade, controlToReplace == field ? 3 : 2);
}

}  // namespace

void DrawControlsContents(int* item, int shade)
{
    for (int field = 0; field < kKeyFields; field++)
        DrawField(field, *item, shade);
    DrawRainbowText(smallFont, "\xA3 OK", {kButtonsTop, 200}, 0.075f * shade + 8, *item == kOKItem ? 1 : 0);
    DrawRainbowText(smallFont, "\xA3 Reset", {kButtonsTop, 365}, 0.075f * shade + 8.25f, *item == kResetItem ? 1 : 0);
}

bool ControlsSelected(int* item, unsigned char, SDLKey key)
{
    // Kept between calls so that `press` is true only on the call where the button goes down.
    static bool lastDown = false;

    *item = -1;
    const bool down = SDLU_Button() != 0;
    const bool press = down && !lastDown;
    MPoint mouse;
    SDLU_GetMouse(&mouse);

    bool close = false;
    if (MPointInMRect(mouse, &kOKArea)) {
        *item = kOKItem;
        // OK takes a held button too, not only a fresh press.
        if (down) {
            PlayMono(kSoundClick);
            // Closing abandons any field still waiting for a key.
            controlToReplace = -1;
            close = true;
        }
    } else if (MPointInMRect(mouse, &kResetArea)) {
        *item = kResetItem;
        if (press) {
            PlayMono(kSoundClick);
            ResetKeys();
        }
    } else {
        for (int field = 0; field < kKeyFields; field++) {
            const MRect area = FieldArea(field);
            if (!MPointInMRect(mouse, &area))
                continue;
            *item = kFirstKeyFieldItem + field;
            // A second click on the waiting field gives up waiting.
            if (press && !AnyKeyIsPressed())
                controlToReplace = controlToReplace == field ? -1 : field;
            break;
        }
    }

    // Any known key binds the waiting field, even one arriving in the same call as the click that
    // chose it.
    if (key != SDLK_UNKNOWN && controlToReplace != -1) {
        FieldKey(controlToReplace) = key;
        controlToReplace = -1;
    }

    lastDown = down;
    // True only while the button is down over OK, which tells the caller to close the dialog.
    return close;
}
