#include "present/menufocus.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// How far neighbouring items may overlap and still lie side by side.
const int kSharedBorder = 4;

// A rectangle's extent along one axis: down the screen, or across it.
struct Span {
    int from, to;
};

Span Along(const MRect& rect, bool vertical)
{
    return vertical ? Span{rect.top, rect.bottom} : Span{rect.left, rect.right};
}

int Twice(const Span& span)
{
    return span.from + span.to;
}

}  // namespace

void OpenMenuFocus(MenuFocus* focus, const MRect* areas, int count, int first, MPoint mouse)
{
    focus->areas = areas;
    focus->count = count;
    focus->current = first >= 0 && first < count ? first : 0;
    focus->mouse = mouse;
}

int ItemAt(const MRect* areas, int count, MPoint point)
{
    for (int item = 0; item < count; item++) {
        if (MPointInMRect(point, &areas[item]))
            return item;
    }
    return kNoFocus;
}

int ItemToward(const MRect* areas, int count, int from, SDLKey arrow)
{
    const bool vertical = arrow == SDLK_UP || arrow == SDLK_DOWN;
    const int sign = arrow == SDLK_UP || arrow == SDLK_LEFT ? -1 : 1;
    if (!vertical && arrow != SDLK_LEFT && arrow != SDLK_RIGHT)
        return from;
    const Span way = Along(areas[from], vertical), across = Along(areas[from], !vertical);
    // Only items that begin where this one ends (give or take a shared
    // border) lie that way. Those that overlap it across the arrow's way come
    // before any that do not; among each, the nearer along the way and the
    // better lined up across it wins. Sizes are doubled to keep centres whole.
    int best = from;
    long bestScore = LONG_MAX;
    for (int item = 0; item < count; item++) {
        if (item == from)
            continue;
        const Span itsWay = Along(areas[item], vertical), itsAcross = Along(areas[item], !vertical);
        const int ahead = sign * (Twice(itsWay) - Twice(way));
        const bool beyond = sign > 0 ? itsWay.from >= way.to - kSharedBorder : itsWay.to <= way.from + kSharedBorder;
        if (ahead <= 0 || !beyond)
            continue;
        const int gap = std::max(0, sign > 0 ? itsWay.from - way.to : way.from - itsWay.to);
        const int offset = std::abs(Twice(itsAcross) - Twice(across));
        const bool overlaps = itsAcross.from < across.to && across.from < itsAcross.to;
        const long score = overlaps ? 2L * gap + offset : (1L << 24) + ahead + 2L * offset;
        if (score < bestScore) {
            bestScore = score;
            best = item;
        }
    }
    return best;
}

void FollowMouse(MenuFocus* focus, MPoint mouse)
{
    if (mouse.h == focus->mouse.h && mouse.v == focus->mouse.v)
        return;
    focus->mouse = mouse;
    const int item = ItemAt(focus->areas, focus->count, mouse);
    if (item != kNoFocus)
        focus->current = item;
}

bool IsPickKey(SDLKey key)
{
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE;
}

bool TakeMenuKey(MenuFocus* focus, SDLKey key)
{
    focus->current = ItemToward(focus->areas, focus->count, focus->current, key);
    return IsPickKey(key);
}

void DrawFocusFrame(SDL_Surface* surface, const MRect& outer)
{
    // Dark outside light, so the frame shows on pale artwork and dark boxes alike.
    const Uint32 colours[2] = {SDL_MapRGB(surface->format, 0, 0, 0), SDL_MapRGB(surface->format, 255, 255, 255)};
    for (int ring = 0; ring < 2; ring++) {
        const Sint16 left = static_cast<Sint16>(outer.left + ring), top = static_cast<Sint16>(outer.top + ring);
        const Uint16 width = static_cast<Uint16>(outer.right - outer.left - 2 * ring);
        const Uint16 height = static_cast<Uint16>(outer.bottom - outer.top - 2 * ring);
        SDL_Rect sides[4] = {{left, top, width, 1},
                             {left, static_cast<Sint16>(top + height - 1), width, 1},
                             {left, top, 1, height},
                             {static_cast<Sint16>(left + width - 1), top, 1, height}};
        for (SDL_Rect& side : sides)
            SDL_FillRect(surface, &side, colours[ring]);
    }
}
