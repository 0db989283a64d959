/*
 * Turns the player's display choice into a whole magnification and a centred placement of the
 * picture, maps positions and rectangles between picture and screen, and copies changed rectangles
 * of the 16-bit 5-6-5 picture onto the screen surface. ScaleFor and FitChoiceToDesktop both
 * measure the desktop with FittingScale, and CentrePicture builds the Placement that
 * ScreenToPicture, PictureToScreen and PresentScaled all read. BuildScreenPixels fills the
 * per-channel ScreenPixels table from the screen's format and a brightness ramp. PresentScaled
 * passes that table, or null to copy pixels unchanged, through two switches to a ScaleRows
 * instance chosen by pixel size and factor.
 */
#include "platform/display.h"

#include <algorithm>
#include <cstring>

// Starts as not windowed at the largest scale that fits.
DisplayChoice displayChoice = {0, 0};

void NormaliseDisplayChoice(DisplayChoice* choice)
{
    // Both fields are reset together, not just the bad one: {2, 3} and {1, 9} both become {0, 0},
    // since windowed is read as a 0/1 flag and 9 is past kLargestScale.
    if (choice->windowed > 1 || choice->scale > kLargestScale)
        *choice = DisplayChoice{0, 0};
}

int FittingScale(int width, int height)
{
    // Integer division floors each ratio. If kPictureWidth is 640 and kPictureHeight 480, a 1920 x
    // 1080 desktop gives min(3, 2) = 2, and 600 x 400 gives min(0, 0), which the max raises to 1.
    return std::max(1, std::min(width / kPictureWidth, height / kPictureHeight));
}

int ScaleFor(const DisplayChoice& choice, int desktopWidth, int desktopHeight)
{
    // An explicit scale is capped by the whole desktop, not by the room left inside a window
    // frame. A scale of 0 is automatic, and only then does windowed take the frame into account:
    // on 1280 x 1024, full screen gives 2, while windowed gives 1216 x 928, hence 1.
    const int onDesktop = FittingScale(desktopWidth, desktopHeight);
    if (choice.scale != 0)
        return std::min<int>(choice.scale, onDesktop);
    if (choice.windowed != 0)
        return FittingScale(desktopWidth - kWindowFrameRoomH, desktopHeight - kWindowFrameRoomV);
    return onDesktop;
}

bool FitChoiceToDesktop(DisplayChoice* choice, int desktopWidth, int desktopHeight)
{
    const int onDesktop = FittingScale(desktopWidth, desktopHeight);
    // A scale of 0 always passes, since onDesktop is at least 1, so an automatic choice is never
    // rewritten; 5 on a desktop that fits 2 becomes 2 and true is returned.
    if (choice->scale <= onDesktop)
        return false;
    choice->scale = static_cast<uint8_t>(onDesktop);
    return true;
}

Placement CentrePicture(int screenWidth, int screenHeight, int scale)
{
    // The odd pixel of an uneven margin goes to the right or bottom: a 1366-wide screen at scale 2
    // gives left (1366 - 1280) / 2 = 43 when the picture is 640 wide. Left and top go negative
    // when the scaled picture is larger than the screen.
    return Placement{scale, (screenWidth - kPictureWidth * scale) / 2, (screenHeight - kPictureHeight * scale) / 2};
}

bool ScreenToPicture(const Placement& placement, int x, int y, MPoint* at)
{
    // Floor division, so the bar just left of or above the picture is outside too.
    const auto toPicture = [&](int screen, int origin) {
        const int offset = screen - origin;
        // A negative offset is mapped straight to -1, because C++ division truncates toward zero:
        // an offset of -1 at scale 2 would otherwise give 0 and count as inside.
        return offset >= 0 ? offset / placement.scale : -1;
    };
    const int h = toPicture(x, placement.left), v = toPicture(y, placement.top);
    const bool inside = h >= 0 && h < kPictureWidth && v >= 0 && v < kPictureHeight;
    // Clamping moves a bar position to the nearest edge column or row, so h of -1 becomes 0.
    at->h = static_cast<int16_t>(std::clamp(h, 0, kPictureWidth - 1));
    at->v = static_cast<int16_t>(std::clamp(v, 0, kPictureHeight - 1));
    return inside;
}

SDL_Rect PictureToScreen(const Placement& placement, const SDL_Rect& area)
{
    // Placement {2, 43, 0} with area {10, 5, 4, 3} gives {63, 10, 8, 6}.
    return SDL_Rect{static_cast<Sint16>(placement.left + area.x * placement.scale),
                    static_cast<Sint16>(placement.top + area.y * placement.scale),
                    static_cast<Uint16>(area.w * placement.scale), static_cast<Uint16>(area.h * placement.scale)};
}

bool BuildScreenPixels(ScreenPixels* table, const SDL_PixelFormat* format, const Uint16* ramp)
{
    // The ramp is indexed by an 8-bit value, so it needs 256 entries; its high byte is kept, the
    // bits the screen lacks are dropped, and the result is shifted into place.
    const auto channel = [&](int value8, Uint8 loss, Uint8 shift) {
        return static_cast<Uint32>((ramp[value8] >> 8) >> loss) << shift;
    };
    // Only a two-byte screen without alpha can match the picture exactly; every later comparison
    // narrows this further.
    bool unchanged = format->BytesPerPixel == 2 && format->Amask == 0;
    for (Uint32 v = 0; v < 32; v++) {
        // Each 5-bit value is widened to 8 bits by repeating its top bits: 31 gives 248 | 7 = 255,
        // and 16 gives 128 | 4 = 132. The alpha mask rides on red alone, since Of ORs all three
        // channels, so every pixel comes out opaque.
        table->reds[v] = channel((v << 3) | (v >> 2), format->Rloss, format->Rshift) | format->Amask;
        table->blues[v] = channel((v << 3) | (v >> 2), format->Bloss, format->Bshift);
        unchanged = unchanged && table->reds[v] == v << 11 && table->blues[v] == v;
    }
    for (Uint32 v = 0; v < 64; v++) {
        // Green has six bits: 63 gives 252 | 3 = 255.
        table->greens[v] = channel((v << 2) | (v >> 4), format->Gloss, format->Gshift);
        unchanged = unchanged && table->greens[v] == v << 5;
    }
    return unchanged;
}

namespace {

// Each screen pixel type writes the way SDL stores it.
struct Pixel16 {
    static const int kBytes = 2;
    static void Put(Uint8* at, Uint32 value) { *reinterpret_cast<Uint16*>(at) = static_cast<Uint16>(value); }
};
struct Pixel24 {
    static const int kBytes = 3;
    static void Put(Uint8* at, Uint32 value)
    {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        at[0] = static_cast<Uint8>(value);
        at[1] = static_cast<Uint8>(value >> 8);
        at[2] = static_cast<Uint8>(value >> 16);
#else
        at[0] = static_cast<Uint8>(value >> 16);
        at[1] = static_cast<Uint8>(value >> 8);
        at[2] = static_cast<Uint8>(value);
#endif
    }
};
struct Pixel32 {
    static const int kBytes = 4;
    static void Put(Uint8* at, Uint32 value) { *reinterpret_cast<Uint32*>(at) = value; }
};

// The magnification is a template argument for the common factors, so the
// inner loop is unrolled; the first screen row of each picture row is built
// pixel by pixel and the others are copies of it.
template <typename Pixel, int kFixedScale>
void ScaleRows(SDL_Surface* picture, const SDL_Rect& area, SDL_Surface* screen, const Placement& placement,
               const ScreenPixels* table)
{
    const int scale = kFixedScale != 0 ? kFixedScale : placement.scale;
    // The byte length of one magnified screen row of the area: 100 pixels at scale 2 on a
    // four-byte screen is 800.
    const int rowBytes = area.w * scale * Pixel::kBytes;
    // Points at the screen position of the area's top-left picture pixel.
    Uint8* out = static_cast<Uint8*>(screen->pixels) + (placement.top + area.y * scale) * screen->pitch +
                 (placement.left + area.x * scale) * Pixel::kBytes;
    for (int row = 0; row < area.h; row++) {
        const Uint16* in = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(picture->pixels) +
                                                           (area.y + row) * picture->pitch) + area.x;
        Uint8* at = out;
        // This copies the source row byte for byte, which matches the screen only where the pixel
        // size and layout are the same as the picture's.
        if (table == nullptr && scale == 1) {
            std::memcpy(at, in, rowBytes);
        } else {
            for (int column = 0; column < area.w; column++) {
                // Without a table, the raw 5-6-5 value is written at the screen's pixel size.
                const Uint32 value = table != nullptr ? table->Of(in[column]) : in[column];
                for (int copy = 0; copy < scale; copy++, at += Pixel::kBytes)
                    Pixel::Put(at, value);
            }
        }
        // Screen rows 1 to scale - 1 of each picture row copy row 0, so only one row per picture
        // row is built pixel by pixel.
        for (int copy = 1; copy < scale; copy++)
            std::memcpy(out + copy * screen->pitch, out, rowBytes);
        out += scale * screen->pitch;
    }
}

template <typename Pixel>
void ScaleRowsAnyFactor(SDL_Surface* picture, const SDL_Rect& area, SDL_Surface* screen, const Placement& placement,
                        const ScreenPixels* table)
{
    // Factors 1 to 3 get fixed-factor instances, and any larger factor uses the instance that
    // reads placement.scale at run time.
    switch (placement.scale) {
    case 1: ScaleRows<Pixel, 1>(picture, area, screen, placement, table); break;
    case 2: ScaleRows<Pixel, 2>(picture, area, screen, placement, table); break;
    case 3: ScaleRows<Pixel, 3>(picture, area, screen, placement, table); break;
    default: ScaleRows<Pixel, 0>(picture, area, screen, placement, table); break;
    }
}

}  // namespace

void PresentScaled(SDL_Surface* picture, const SDL_Rect& area, SDL_Surface* screen, const Placement& placement,
                   const ScreenPixels* table)
{
    const SDL_Rect covered = PictureToScreen(placement, area);
    // A rectangle that would reach past any edge of the screen, as with a negative left on a
    // screen smaller than the picture, draws nothing at all rather than a clipped part.
    if (covered.x < 0 || covered.y < 0 || covered.x + covered.w > screen->w || covered.y + covered.h > screen->h)
        return;
    // An asynchronous screen's lock would only wait for the X server to
    // finish showing the last frame. Drawing over a frame not yet shown shows
    // newer pixels a little sooner, and each is shown again with its own frame.
    const bool mustLock = (screen->flags & (SDL_HWSURFACE | SDL_RLEACCEL)) != 0 || screen->offset != 0;
    // When the lock fails, this frame's rectangle is skipped.
    if (mustLock && SDL_LockSurface(screen) < 0)
        return;
    // A screen of any other pixel size, such as one byte, is drawn nothing.
    switch (screen->format->BytesPerPixel) {
    case 2: ScaleRowsAnyFactor<Pixel16>(picture, area, screen, placement, table); break;
    case 3: ScaleRowsAnyFactor<Pixel24>(picture, area, screen, placement, table); break;
    case 4: ScaleRowsAnyFactor<Pixel32>(picture, area, screen, placement, table); break;
    default: break;
    }
    if (mustLock)
        SDL_UnlockSurface(screen);
}
