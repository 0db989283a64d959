// The font loader's marker scan on strips of any size and ink: a strip either
// loads with every glyph inside it, or is refused with the font error; and
// every glyph of a loaded font draws without reading outside the strip.
#include <SDL.h>

#include "harness.h"
#include "pictures.h"
#include "platform/SDLU.h"
#include "render/blitter.h"
#include "render/font.h"

static const int kMaxWidth = 2048;
static const int kMaxHeight = 6;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = StartHarness();
    // First byte: which font's character list; second: the strip's height;
    // the rest: the grey pixels, row after row, the marker row last.
    if (size < 3)
        return 0;
    const int index = data[0] % kFontCount;
    const int height = 1 + data[1] % kMaxHeight;
    const int width = static_cast<int>((size - 2) / height);
    if (width < 1 || width > kMaxWidth)
        return 0;
    GreyPicture strip = MakeGreyPicture(width, height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            strip.Set(x, y, data[2 + y * width + x]);
    }
    const int picture = kFirstFont + index;
    WritePNG(PictureFile(folder, picture, ".png"), strip);

    static SDL_Surface* canvas = [] {
        SDL_Rect whole = {0, 0, 640, 64};
        return SDLU_InitSurface(&whole, 16);
    }();

    DuroveziFont font = {};
    try {
        LoadFont(&font, picture, kFontCharacters[index]);
    } catch (const FatalError& error) {
        ExpectFatal(error, "LoadFont: files are missing or corrupt");
        if (font.surface != nullptr)
            SDL_FreeSurface(font.surface);
        return 0;
    }

    for (int code = 0; code < 256; code++) {
        if (font.width[code] < 0 || font.across[code] < 0 || font.across[code] + font.width[code] > width)
            __builtin_trap();
    }
    // Each glyph at a few pens, the right and bottom edges of the canvas among
    // them, where only part of a shadow fits.
    SDLU_AcquireSurface(canvas);
    for (const unsigned char* c = kFontCharacters[index]; *c != 0; c++) {
        const MPoint pens[] = {{0, 0}, {10, 3}, {10, static_cast<int16_t>(640 - font.width[*c])},
                               {static_cast<int16_t>(64 - height), 200}};
        for (const MPoint& start : pens) {
            MPoint pen = start;
            SurfaceBlitCharacter(&font, *c, &pen, 31, 8, 0, 1);
            pen = start;
            SurfaceBlitWeightedCharacter(&font, *c, &pen, 4, 31, 9, 17);
        }
    }
    SDLU_ReleaseSurface(canvas);
    SDL_FreeSurface(font.surface);
    return 0;
}
