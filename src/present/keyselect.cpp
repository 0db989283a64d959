#include "present/keyselect.h"

#include <cmath>
#include <cstring>

#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "platform/SDLU.h"
#include "platform/keypoll.h"
#include "platform/pad.h"
#include "present/dialog_items.h"
#include "present/pause.h"
#include "render/blitter.h"

int controlToReplace = -1;
int padToReplace = -1;

namespace {

const char* const kFieldNames[kKeyFields] = {"1P Left",      "2P Left",      "1P Right",     "2P Right",
                                             "1P Drop",      "2P Drop",      "1P Rotate",    "2P Rotate",
                                             "1P Turn Back", "2P Turn Back", "1P Hard Drop", "2P Hard Drop"};

// Six rows of fields share the room under the logo that four once had, in
// two columns wide enough for the longest action names, each key followed
// by its pad button.
const int kFirstRowTop = 222;
const int kRowStep = 19;
// The columns keep as far from the box's sides as from each other.
const int kColumnLeft[2] = {96, 320};
const int kDotsFromLeft = 125;
const int kKeyCentreFromLeft = 165;
const int kPadFromLeft = 195;
const int kPadCentreFromLeft = 209;
const int kFieldWidth = 224;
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

int& FieldKey(int field)
{
    return BoundKey(FieldColumn(field), FieldRow(field));
}

int FieldTop(int field)
{
    return kFirstRowTop + kRowStep * FieldRow(field);
}

int8_t& FieldButton(int field)
{
    return padButtons[FieldColumn(field)][FieldRow(field)];
}

MRect FieldPart(int field, int from, int to)
{
    const int top = FieldTop(field);
    const int left = kColumnLeft[FieldColumn(field)];
    return {static_cast<int16_t>(top), static_cast<int16_t>(left + from), static_cast<int16_t>(top + kRowStep),
            static_cast<int16_t>(left + to)};
}

MRect FieldArea(int field)
{
    return FieldPart(field, 0, kPadFromLeft);
}

MRect PadArea(int field)
{
    return FieldPart(field, kPadFromLeft, kFieldWidth);
}

// Every item where it stands in the box: each action's key and pad button
// fields, then OK and Reset.
const int kControlsItemCount = 2 * kKeyFields + 2;

const DialogItems& ControlsItems()
{
    static MRect areas[kControlsItemCount];
    static int numbers[kControlsItemCount];
    static const DialogItems items = {areas, numbers, kControlsItemCount};
    for (int field = 0; field < kKeyFields; field++) {
        areas[2 * field] = FieldArea(field);
        numbers[2 * field] = kFirstKeyFieldItem + field;
        areas[2 * field + 1] = PadArea(field);
        numbers[2 * field + 1] = kFirstPadFieldItem + field;
    }
    areas[2 * kKeyFields] = kOKArea;
    numbers[2 * kKeyFields] = kOKItem;
    areas[2 * kKeyFields + 1] = kResetArea;
    numbers[2 * kKeyFields + 1] = kResetItem;
    return items;
}

const char* KeyName(int key)
{
    const char* name = SDL_GetKeyName(static_cast<SDLKey>(key));
    return name == nullptr || std::strcmp(name, "unknown key") == 0 ? "???" : name;
}

void DrawCentred(const char* name, int top, int centre, int shade, bool waiting, bool highlighted)
{
    DrawRainbowText(tinyFont, name,
                    {static_cast<int16_t>(top + 2), static_cast<int16_t>(centre - GetTextWidth(tinyFont, name) / 2)},
                    0.1f * shade, waiting ? 3 : highlighted ? 5 : 2);
}

void DrawField(int field, int item, int shade)
{
    const int top = FieldTop(field);
    const int left = kColumnLeft[FieldColumn(field)];
    const bool underMouse = item == kFirstKeyFieldItem + field;

    DrawRainbowText(smallFont, kFieldNames[field], {static_cast<int16_t>(top), static_cast<int16_t>(left)},
                    0.25f * field + 0.075f * shade, underMouse ? 1 : 0);

    const int pulse = static_cast<int>(31 - (std::sin(0.2 * shade) + 1) * 11);
    MPoint pen = {static_cast<int16_t>(top + 16), static_cast<int16_t>(left + kDotsFromLeft)};
    for (int dot = 0; dot < 5; dot++) {
        if (underMouse)
            SurfaceBlitCharacter(dashedLineFont, '.', &pen, 31, pulse, pulse, 0);
        else
            SurfaceBlitCharacter(dashedLineFont, '.', &pen, 0, 0, 0, 0);
    }

    DrawCentred(KeyName(FieldKey(field)), top, left + kKeyCentreFromLeft, shade, controlToReplace == field, false);
    DrawCentred(PadButtonName(FieldButton(field)), top, left + kPadCentreFromLeft, shade, padToReplace == field,
                item == kFirstPadFieldItem + field);
}

// What a click, or Return on the highlight, does to each item; true closes.
bool Activate(int item)
{
    if (item == kOKItem) {
        PlayMono(kSoundClick);
        controlToReplace = padToReplace = -1;
        return true;
    }
    if (item == kResetItem) {
        PlayMono(kSoundClick);
        ResetKeys();
    } else if (item >= kFirstPadFieldItem && item < kFirstPadFieldItem + kKeyFields) {
        // A second pick of the waiting field gives up waiting; the button
        // that picked it is not the one to bind.
        const int field = item - kFirstPadFieldItem;
        padToReplace = padToReplace == field ? -1 : field;
        controlToReplace = -1;
        PadTakeButtonPress();
    } else if (item >= kFirstKeyFieldItem && item < kFirstKeyFieldItem + kKeyFields) {
        const int field = item - kFirstKeyFieldItem;
        controlToReplace = controlToReplace == field ? -1 : field;
        padToReplace = -1;
    }
    return false;
}

// A field waiting for a key takes the next one; one waiting for a pad button
// takes the next button. Escape gives up waiting. Returns the key still to
// be read as a key, if the waiting field did not take it.
SDLKey TakeAwaitedPress(SDLKey key)
{
    if (controlToReplace != -1 && key != SDLK_UNKNOWN) {
        if (key != SDLK_ESCAPE)
            FieldKey(controlToReplace) = key;
        controlToReplace = -1;
        return SDLK_UNKNOWN;
    }
    if (padToReplace != -1) {
        const int button = PadTakeButtonPress();
        if (button >= 0) {
            FieldButton(padToReplace) = static_cast<int8_t>(button);
            padToReplace = -1;
            return SDLK_UNKNOWN;
        }
        if (key == SDLK_ESCAPE) {
            padToReplace = -1;
            return SDLK_UNKNOWN;
        }
    }
    return key;
}

}  // namespace

void ControlsOpened()
{
    controlToReplace = -1;
    padToReplace = -1;
}

void DrawControlsContents(int* item, int shade)
{
    for (int field = 0; field < kKeyFields; field++)
        DrawField(field, *item, shade);
    DrawRainbowText(smallFont, "\xA3 OK", {kButtonsTop, 200}, 0.075f * shade + 8, *item == kOKItem ? 1 : 0);
    DrawRainbowText(smallFont, "\xA3 Reset", {kButtonsTop, 365}, 0.075f * shade + 8.25f, *item == kResetItem ? 1 : 0);
    // The fields stand row on row, so their frame keeps inside them.
    DrawDialogFocus(ControlsItems(), *item, 0);
}

bool ControlsSelected(int* item, unsigned char, SDLKey key)
{
    static bool lastDown = false;

    const bool down = SDLU_Button() != 0;
    const bool press = down && !lastDown;
    lastDown = down;
    const int underMouse = DialogItemUnderMouse(ControlsItems());

    key = TakeAwaitedPress(key);
    bool enter = false;
    *item = FollowDialogFocus(ControlsItems(), key, &enter);
    if (key == SDLK_ESCAPE)
        return Activate(kOKItem);
    if (enter)
        return Activate(*item);
    // OK takes a held button too, not only a fresh press.
    if (underMouse == kOKItem && down)
        return Activate(kOKItem);
    if (press && underMouse != kNoItem && (underMouse == kResetItem || !AnyKeyIsPressed())) {
        PointDialogFocus(ControlsItems(), underMouse);
        *item = underMouse;
        Activate(underMouse);
    }
    return false;
}
