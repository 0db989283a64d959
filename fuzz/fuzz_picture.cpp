// The picture loading path on files of any content: whatever the image
// library makes of them, each depth the game asks for either converts or
// yields nothing, and drawing one into a surface stays inside both.
#include <SDL.h>

#include "harness.h"
#include "pictures.h"
#include "platform/SDLU.h"
#include "render/gworld.h"

static const int kPicture = 300;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = StartHarness();
    // The name's extension only decides between the two files; the image
    // library goes by the content.
    WriteScratchFile(PictureFile(folder, kPicture, ".png"), data, size);

    static SDL_Surface* target = [] {
        SDL_Rect area = {0, 0, 33, 17};
        return SDLU_InitSurface(&area, 16);
    }();

    // Depth 16 stands for the off-screen colour format, 5 bits a channel.
    const struct {
        int depth, bitsPerPixel;
    } depths[] = {{0, 0}, {1, 1}, {8, 8}, {16, 15}};
    for (const auto& asked : depths) {
        SDL_Surface* picture = LoadPICTAsSurface(kPicture, asked.depth);
        if (picture == nullptr)
            continue;
        if (asked.depth != 0 && picture->format->BitsPerPixel != asked.bitsPerPixel)
            __builtin_trap();
        SDL_FreeSurface(picture);
    }
    DrawPICTInSurface(target, kPicture);
    return 0;
}
