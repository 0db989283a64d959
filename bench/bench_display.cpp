// Presenting a whole 640 x 480 frame magnified onto a 32-bit screen, against
// SDL's own unscaled blit of the same frame into the same format, measured in
// the same run. At 2x four times the pixels are written, so the target is at
// most four times the plain blit, and under a millisecond a frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "platform/display.h"

namespace {

SDL_Surface* Frame()
{
    SDL_Surface* frame =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kPictureWidth, kPictureHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
    // Varied pixels, so the colour table is read all over as a real picture does.
    Uint32 seed = 12345;
    for (int y = 0; y < frame->h; y++) {
        Uint16* row = reinterpret_cast<Uint16*>(static_cast<Uint8*>(frame->pixels) + y * frame->pitch);
        for (int x = 0; x < frame->w; x++) {
            seed = seed * 1103515245u + 12345u;
            row[x] = static_cast<Uint16>(seed >> 16);
        }
    }
    return frame;
}

SDL_Surface* Screen(int width, int height)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

void BM_PlainBlitUnscaled(benchmark::State& state)
{
    SDL_Surface* frame = Frame();
    SDL_Surface* screen = Screen(kPictureWidth, kPictureHeight);
    for (auto _ : state) {
        SDL_Rect where = {0, 0, 0, 0};
        SDL_BlitSurface(frame, nullptr, screen, &where);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_PlainBlitUnscaled)->Unit(benchmark::kMicrosecond);

// The argument is the scale; the screen is the desktop the scale is meant
// for (1920 x 1080 for 2x, 2560 x 1440 for 3x), the picture centred on it.
void BM_PresentScaled(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const int width = scale == 3 ? 2560 : 1920, height = scale == 3 ? 1440 : 1080;
    SDL_Surface* frame = Frame();
    SDL_Surface* screen = Screen(width, height);
    Uint16 ramp[256];
    for (int i = 0; i < 256; i++)
        ramp[i] = static_cast<Uint16>(i * 257);
    ScreenPixels table;
    BuildScreenPixels(&table, screen->format, ramp);
    const Placement placement = CentrePicture(width, height, scale);
    const SDL_Rect whole = {0, 0, static_cast<Uint16>(kPictureWidth), static_cast<Uint16>(kPictureHeight)};
    for (auto _ : state) {
        PresentScaled(frame, whole, screen, placement, &table);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_PresentScaled)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A brightness step of a fade rebuilds the colour table once.
void BM_BuildScreenPixels(benchmark::State& state)
{
    SDL_Surface* screen = Screen(8, 8);
    Uint16 ramp[256];
    for (int i = 0; i < 256; i++)
        ramp[i] = static_cast<Uint16>(i * 0.5 * 257);
    ScreenPixels table;
    for (auto _ : state) {
        BuildScreenPixels(&table, screen->format, ramp);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_BuildScreenPixels)->Unit(benchmark::kMicrosecond);

}  // namespace
