/*
 * Keeps each pad slot's hat, left stick and buttons from SDL joystick events, and turns the
 * changes into the arrow, Return and Escape keys that menus read. PadOpenAll restarts SDL's
 * joystick subsystem and opens the pads present; PadTakeEvent then updates s_pads by each event's
 * device index, and the query functions read only that array. Unplugging is noticed separately:
 * PadUnplugged periodically compares a count of present pads from a replaceable probe with the
 * count last seen. PadCloseAll and PadClearState return every slot to rest.
 */
#include "platform/pad.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>

#include "platform/gameticks.h"

namespace {

// Raw SDL values: stick axes from -32768 to 32767, hat as SDL_HAT_* bits, and buttons as a mask
// where bit n is SDL button n, which fits because kPadButtons is 32.
struct PadState {
    Sint16 stickX;
    Sint16 stickY;
    Uint8 hat;
    Uint32 buttons;
};

// Indexed by the event's device index, not by position in s_opened.
PadState s_pads[kPadSlots];
SDL_Joystick* s_opened[kPadSlots];
int s_openCount = 0;
// Set on each button press and consumed by PadTakeButtonPress; -1 means none since the last take.
int s_lastButton = -1;

// Joystick device nodes the kernel shows; SDL 1.2 itself never says a pad left.
int CountJoystickNodes()
{
    // When the folder cannot be opened the count is 0, so the baseline is 0 and no loss can ever
    // be reported.
    DIR* folder = opendir("/dev/input");
    if (folder == nullptr)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(folder)) {
        if (std::strncmp(entry->d_name, "js", 2) == 0)
            count++;
    }
    closedir(folder);
    return count;
}

// Replaceable through SetPadPresenceProbe; s_presentAtOpen is the last count it gave, and
// s_nextProbe is the earliest MTickCount at which PadUnplugged counts again, kProbeInterval ticks
// after the last count.
int (*s_countPresent)() = CountJoystickNodes;
int s_presentAtOpen = 0;
Uint32 s_nextProbe = 0;
const Uint32 kProbeInterval = 60;

const int kStickX = 0;
const int kStickY = 1;

int StickDirections(const PadState& pad)
{
    int directions = 0;
    // The else-if keeps left and right exclusive. Stick x of -15000 is at or past -12000 and gives
    // kPadLeft; -5000 gives nothing.
    if (pad.stickX <= -kStickDeadZone)
        directions |= kPadLeft;
    else if (pad.stickX >= kStickDeadZone)
        directions |= kPadRight;
    if (pad.stickY <= -kStickDeadZone)
        directions |= kPadUp;
    else if (pad.stickY >= kStickDeadZone)
        directions |= kPadDown;
    return directions;
}

int HatDirections(Uint8 hat)
{
    // A diagonal hat sets two bits, for example left and up gives kPadLeft | kPadUp.
    return (hat & SDL_HAT_LEFT ? kPadLeft : 0) | (hat & SDL_HAT_RIGHT ? kPadRight : 0) |
           (hat & SDL_HAT_UP ? kPadUp : 0) | (hat & SDL_HAT_DOWN ? kPadDown : 0);
}

// A menu moves once per lean: the first direction newly held, up and down first.
SDLKey NewDirectionKey(int before, int after)
{
    // With before = kPadLeft and after = kPadLeft | kPadUp, fresh is kPadUp and the result is
    // SDLK_UP. Releasing a direction leaves fresh empty and gives SDLK_UNKNOWN.
    const int fresh = after & ~before;
    if (fresh & kPadUp)
        return SDLK_UP;
    if (fresh & kPadDown)
        return SDLK_DOWN;
    if (fresh & kPadLeft)
        return SDLK_LEFT;
    if (fresh & kPadRight)
        return SDLK_RIGHT;
    return SDLK_UNKNOWN;
}

SDLKey MenuKeyForButton(int button)
{
    switch (button) {
    case kPadButtonA:
        return SDLK_RETURN;
    case kPadButtonB:
    case kPadButtonStart:
        return SDLK_ESCAPE;
    default:
        return SDLK_UNKNOWN;
    }
}

}  // namespace

int PadOpenAll()
{
    // Closing first restarts the subsystem, so SDL enumerates the pads again. Pads past kPadSlots
    // are not opened.
    PadCloseAll();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        return 0;
    SDL_JoystickEventState(SDL_ENABLE);
    const int present = SDL_NumJoysticks();
    for (int index = 0; index < present && s_openCount < kPadSlots; index++) {
        if (SDL_Joystick* pad = SDL_JoystickOpen(index))
            s_opened[s_openCount++] = pad;
    }
    // The baseline comes from the probe, not from SDL_NumJoysticks, so PadUnplugged compares like
    // with like.
    s_presentAtOpen = s_countPresent();
    return s_openCount;
}

void PadCloseAll()
{
    for (int slot = 0; slot < s_openCount; slot++)
        SDL_JoystickClose(s_opened[slot]);
    s_openCount = 0;
    // Only a fresh start of the subsystem makes SDL 1.2 look for pads again.
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // Clearing state stops a button held on a closed pad from staying held.
    PadClearState();
}

SDLKey PadTakeEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_JOYAXISMOTION: {
        // Only axes 0 and 1, the left stick, are kept.
        if (event.jaxis.which >= kPadSlots || event.jaxis.axis > kStickY)
            return SDLK_UNKNOWN;
        PadState& pad = s_pads[event.jaxis.which];
        // Directions are combined over hat and stick before and after the change. A stick leaning
        // the way the hat already holds therefore yields no key.
        const int before = PadDirections(event.jaxis.which);
        (event.jaxis.axis == kStickX ? pad.stickX : pad.stickY) = event.jaxis.value;
        return NewDirectionKey(before, PadDirections(event.jaxis.which));
    }
    case SDL_JOYHATMOTION: {
        // The first hat is the D-pad; others are extra switches no action uses.
        if (event.jhat.which >= kPadSlots || event.jhat.hat != 0)
            return SDLK_UNKNOWN;
        const int before = PadDirections(event.jhat.which);
        s_pads[event.jhat.which].hat = event.jhat.value;
        return NewDirectionKey(before, PadDirections(event.jhat.which));
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const SDL_JoyButtonEvent& press = event.jbutton;
        if (press.which >= kPadSlots || press.button >= kPadButtons)
            return SDLK_UNKNOWN;
        const Uint32 bit = 1u << press.button;
        // A release clears its bit and never yields a key. Only a press is recorded in
        // s_lastButton.
        if (event.type == SDL_JOYBUTTONUP) {
            s_pads[press.which].buttons &= ~bit;
            return SDLK_UNKNOWN;
        }
        s_pads[press.which].buttons |= bit;
        s_lastButton = press.button;
        return MenuKeyForButton(press.button);
    }
    default:
        return SDLK_UNKNOWN;
    }
}

int PadDirections(int pad)
{
    if (pad < 0 || pad >= kPadSlots)
        return 0;
    return HatDirections(s_pads[pad].hat) | StickDirections(s_pads[pad]);
}

bool PadButtonHeld(int pad, int button)
{
    if (pad < 0 || pad >= kPadSlots || button < 0 || button >= kPadButtons)
        return false;
    return (s_pads[pad].buttons >> button) & 1;
}

const char* PadButtonName(int button)
{
    static const char* const kNames[] = {"A", "B", "X", "Y", "LB", "RB", "Back", "Start"};
    static char numbered[16];
    if (button < 0 || button >= kPadButtons)
        return "-";
    if (button < static_cast<int>(sizeof kNames / sizeof kNames[0]))
        return kNames[button];
    // Past the eight names, buttons are numbered from one: button 10 gives "Btn 11". The text
    // lives in one static buffer that the next numbered call overwrites.
    std::snprintf(numbered, sizeof numbered, "Btn %d", button + 1);
    return numbered;
}

bool PadAnyButtonHeld()
{
    for (const PadState& pad : s_pads) {
        if (pad.buttons != 0)
            return true;
    }
    return false;
}

int PadTakeButtonPress()
{
    const int button = s_lastButton;
    s_lastButton = -1;
    return button;
}

bool PadUnplugged()
{
    const Uint32 now = MTickCount();
    // Calls made before s_nextProbe report nothing without counting.
    if (now < s_nextProbe)
        return false;
    s_nextProbe = now + kProbeInterval;
    const int present = s_countPresent();
    // Each loss is told once; the pads still there are kept as they are.
    const bool lost = present < s_presentAtOpen;
    // The baseline follows the count both ways. With two pads at open and one now, this returns
    // true once. Plugging a pad back in only raises the baseline and is never reported.
    s_presentAtOpen = present;
    return lost;
}

void SetPadPresenceProbe(int (*countPresent)())
{
    s_countPresent = countPresent;
    // Counting at once with the new probe stops its first count being compared with the old
    // probe's baseline. Zeroing s_nextProbe makes the next PadUnplugged count straight away.
    s_presentAtOpen = countPresent();
    s_nextProbe = 0;
}

void PadClearState()
{
    // All zero means sticks centred, hat released and no buttons held.
    std::memset(s_pads, 0, sizeof s_pads);
    s_lastButton = -1;
}
