#pragma once
// One highlight over the items of a menu, a dialog or a list, shared by the
// keys, a pad and the mouse. It stands on an item from the moment the screen
// opens; an arrow moves it to the item that lies that way on screen; the
// mouse moves it by pointing at an item; Return, Enter, Space or a pad's A
// (which types Return) pick it at the first press, whoever lit it.
//
// A screen keeps a MenuFocus, opens it over the rectangles its items take
// on screen, feeds it the mouse every frame (FollowMouse) and each typed key
// (TakeMenuKey), draws its `current` item lit and marked (DrawFocusFrame),
// and acts on `current` when TakeMenuKey says so, or on ItemAt(mouse) for a click.
#include <SDL.h>

#include "platform/MTypes.h"

const int kNoFocus = -1;

struct MenuFocus {
    const MRect* areas;  // where each item lies on screen, by item index
    int count;
    int current;         // the highlighted item: always one of them
    MPoint mouse;        // where the mouse was last seen
};

// Starts on `first` (the item used last, or the first one), the mouse where
// it is now, so only a later move takes the highlight.
void OpenMenuFocus(MenuFocus* focus, const MRect* areas, int count, int first, MPoint mouse);
// The item under a point, or kNoFocus.
int ItemAt(const MRect* areas, int count, MPoint point);
// The item that lies from `from` the way the arrow points, the nearest one
// that overlaps it across that way first; `from` itself when none lies there.
int ItemToward(const MRect* areas, int count, int from, SDLKey arrow);
// A mouse that moved onto an item lights it; a mouse at rest, or over no
// item, leaves the highlight where the keys put it.
void FollowMouse(MenuFocus* focus, MPoint mouse);
// Moves the highlight for an arrow; true for a key that picks the highlighted item.
bool TakeMenuKey(MenuFocus* focus, SDLKey key);
bool IsPickKey(SDLKey key);
// The marker of the highlighted item, beside its glow: a frame two pixels
// wide, dark outside light, whose outer edge is `outer`.
void DrawFocusFrame(SDL_Surface* surface, const MRect& outer);
