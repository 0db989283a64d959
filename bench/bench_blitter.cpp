// The blitter's routines over a whole 640 x 480 screen of 15-bit pixels,
// beside SDL's own per-surface alpha blit and plain copy on the same
// surfaces, and one whole frame of two falling pairs. Each routine must be no
// slower than SDL's alpha blit in the same run; the frame's budget is the
// figure it was first measured at.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "budget.h"
#include "flow/level.h"
#include "platform/SDLU.h"
#include "present/tweak.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/players.h"
#include "shell/main.h"

namespace {

// Each benchmark counts these many pixels per iteration, and TileGlyphs divides them by the glyph
// size: 640 / 16 gives 40 columns and 480 / 24 gives 20 rows.
const int kWidth = 640, kHeight = 480;

// Fills a 16-bit surface with a pattern that changes with position and seed, masked to 0x7FFF so
// the top bit is always clear; rows are found through the pitch, which may be wider than the
// width.
SDL_Surface* Colour(int width, int height, int seed)
{
    SDL_Rect rect = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_Surface* surface = SDLU_InitSurface(&rect, 16);
    for (int y = 0; y < height; y++) {
        Uint16* row = reinterpret_cast<Uint16*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; x++)
            row[x] = static_cast<Uint16>((x * 37 + y * 1021 + seed * 7919) & 0x7FFF);
    }
    return surface;
}

// Candy-like discs in every 24 x 24 cell, as the real masks have them.
SDL_Surface* Discs(int width, int height)
{
    SDL_Rect rect = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_Surface* mask = SDLU_InitSurface(&rect, 1);
    for (int y = 0; y < height; y++) {
        Uint8* row = static_cast<Uint8*>(mask->pixels) + y * mask->pitch;
        // Clears the whole row, padding included, so the bits OR-ed in below are the only ones
        // set.
        std::memset(row, 0, mask->pitch);
        for (int x = 0; x < width; x++) {
            // Measured from the centre of the pixel's 24 x 24 cell; within radius 10 (squared
            // distance up to 100) the bit is set, first bit high: pixel (12, 2) gives 0 + 100 and
            // is set, (12, 1) gives 121 and is not; x = 9 sets 0x40 in byte 1.
            const int dx = x % 24 - 12, dy = y % 24 - 12;
            if (dx * dx + dy * dy <= 100)
                row[x / 8] |= static_cast<Uint8>(0x80 >> (x % 8));
        }
    }
    return mask;
}

SDL_Surface* Full(int width, int height)
{
    SDL_Rect rect = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_Surface* mask = SDLU_InitSurface(&rect, 1);
    // pitch times height covers the row padding too, so every byte reads as set.
    std::memset(mask->pixels, 0xFF, mask->pitch * height);
    return mask;
}

// Four colour screens from different seeds, so source, second source, alpha and destination each
// hold different pixels, plus both masks; created once and kept for the whole run.
struct Screens {
    SDL_Surface* source = Colour(kWidth, kHeight, 1);
    SDL_Surface* other = Colour(kWidth, kHeight, 2);
    SDL_Surface* alpha = Colour(kWidth, kHeight, 3);
    SDL_Surface* dest = Colour(kWidth, kHeight, 4);
    SDL_Surface* discs = Discs(kWidth, kHeight);
    SDL_Surface* full = Full(kWidth, kHeight);
    // One whole-screen rectangle, passed as every source, mask and destination rectangle below.
    MRect whole = {0, 0, kHeight, kWidth};
};

Screens& Shared()
{
    // A function-local static, so the surfaces are built on first use and shared by every
    // benchmark; dest keeps whatever the last routine drew.
    static Screens screens;
    return screens;
}

void CountPixels(benchmark::State& state)
{
    // Items are pixels, so every routine reports pixels per second on the same scale as SDL's
    // blits.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Our routines against SDL's own: counted, and held to its alpha blit.
void CountPixelsAgainstSDL(benchmark::State& state)
{
    CountPixels(state);
    Budget(state, "1 x BM_SDLAlphaBlit");
}

// Argument 0: the candy discs (about half the pixels set); 1: every pixel set.
SDL_Surface* MaskFor(benchmark::State& state)
{
    // Any argument other than 0 selects the full mask.
    return state.range(0) == 0 ? Shared().discs : Shared().full;
}

void BM_SDLCopy(benchmark::State& state)
{
    Screens& s = Shared();
    // Clears per-surface alpha so this blit is a plain copy, whatever a benchmark before it left
    // set on the shared source.
    SDL_SetAlpha(s.source, 0, 255);
    for (auto _ : state) {
        // Rebuilt each pass because SDL_BlitSurface writes the clipped rectangle back into it.
        SDL_Rect to = {0, 0, kWidth, kHeight};
        SDL_BlitSurface(s.source, nullptr, s.dest, &to);
        // Makes the writes to dest count as observed, so the loop body is not dropped.
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}

void BM_SDLAlphaBlit(benchmark::State& state)
{
    Screens& s = Shared();
    SDL_SetAlpha(s.source, SDL_SRCALPHA, 96);
    for (auto _ : state) {
        SDL_Rect to = {0, 0, kWidth, kHeight};
        SDL_BlitSurface(s.source, nullptr, s.dest, &to);
        benchmark::ClobberMemory();
    }
    // Puts the shared source back to plain copying for the benchmarks that follow.
    SDL_SetAlpha(s.source, 0, 255);
    CountPixels(state);
}

void BM_SurfaceBlitMask(benchmark::State& state)
{
    Screens& s = Shared();
    SDL_Surface* mask = MaskFor(state);
    for (auto _ : state) {
        SurfaceBlitMask(s.source, mask, s.dest, &s.whole, &s.whole, &s.whole);
        benchmark::ClobberMemory();
    }
    CountPixelsAgainstSDL(state);
}

void BM_SurfaceBlitColor(benchmark::State& state)
{
    Screens& s = Shared();
    SDL_Surface* mask = MaskFor(state);
    for (auto _ : state) {
        SurfaceBlitColor(mask, s.dest, &s.whole, &s.whole, 31, 12, 4, 11);
        benchmark::ClobberMemory();
    }
    CountPixelsAgainstSDL(state);
}

void BM_SurfaceBlitColorOver(benchmark::State& state)
{
    Screens& s = Shared();
    for (auto _ : state) {
        SurfaceBlitColorOver(s.source, s.dest, &s.whole, &s.whole, 0, 0, 0, 12);
        benchmark::ClobberMemory();
    }
    CountPixelsAgainstSDL(state);
}

void BM_SurfaceBlitAlpha(benchmark::State& state)
{
    Screens& s = Shared();
    for (auto _ : state) {
        SurfaceBlitAlpha(s.source, s.other, s.alpha, s.dest, &s.whole, &s.whole, &s.whole, &s.whole);
        benchmark::ClobberMemory();
    }
    CountPixelsAgainstSDL(state);
}

void BM_SurfaceBlitWeightedDualAlpha(benchmark::State& state)
{
    Screens& s = Shared();
    SDL_Surface* mask = MaskFor(state);
    for (auto _ : state) {
        SurfaceBlitWeightedDualAlpha(s.source, s.other, mask, s.alpha, s.dest, &s.whole, &s.whole, &s.whole,
                                     &s.whole, &s.whole, 20);
        benchmark::ClobberMemory();
    }
    CountPixelsAgainstSDL(state);
}

void BM_SurfaceBlitBlendOver(benchmark::State& state)
{
    Screens& s = Shared();
    for (auto _ : state) {
        SurfaceBlitBlendOver(s.source, s.dest, &s.whole, &s.whole, 31, 0, 0, 0, 31, 0, 0, 0, 31, 31, 31, 31, 16);
        benchmark::ClobberMemory();
    }
    CountPixelsAgainstSDL(state);
}

// A font of one 16 x 24 glyph, 'A', whose ink runs through every level.
DuroveziFont* GlyphFont()
{
    // Static, so the glyph is built only on the first call, while surface is still null.
    static DuroveziFont font;
    if (font.surface == nullptr) {
        SDL_Rect rect = {0, 0, 16, 24};
        font.surface = SDLU_InitSurface(&rect, 8);
        // Each pixel's level is (x * 16 + y * 11) & 255: (0, 0) gives 0, (15, 23) gives 493 & 255
        // = 237.
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 16; x++)
                static_cast<Uint8*>(font.surface->pixels)[y * font.surface->pitch + x] =
                    static_cast<Uint8>((x * 16 + y * 11) & 255);
        font.width['A'] = 16;
    }
    return &font;
}

// Glyphs tiled over the whole screen: 40 across, 20 down.
template <typename Draw>
void TileGlyphs(benchmark::State& state, Draw draw)
{
    Screens& s = Shared();
    DuroveziFont* font = GlyphFont();
    // The character routines take no destination, so dest is acquired once around the whole loop
    // for them to draw into.
    SDLU_AcquireSurface(s.dest);
    for (auto _ : state) {
        for (int row = 0; row < kHeight / 24; row++) {
            // The pen starts each row at its top-left; it is passed by pointer and not moved here,
            // so each row is 40 calls of draw.
            MPoint pen = {static_cast<int16_t>(row * 24), 0};
            for (int column = 0; column < kWidth / 16; column++)
                draw(font, &pen);
        }
        benchmark::ClobberMemory();
    }
    SDLU_ReleaseSurface(s.dest);
    CountPixelsAgainstSDL(state);
}

void BM_SurfaceBlitCharacter(benchmark::State& state)
{
    // Arguments 0 and 2 are registered below, so the routine runs both without and with a shadow
    // value.
    const int shadow = static_cast<int>(state.range(0));
    TileGlyphs(state, [shadow](DuroveziFont* font, MPoint* pen) {
        SurfaceBlitCharacter(font, 'A', pen, 31, 31, 0, shadow);
    });
}

void BM_SurfaceBlitWeightedCharacter(benchmark::State& state)
{
    TileGlyphs(state, [](DuroveziFont* font, MPoint* pen) {
        SurfaceBlitWeightedCharacter(font, 'A', pen, 31, 31, 0, 20);
    });
}

// The game's own long-lived surfaces, filled in memory instead of from pictures.
void SetUpBoards()
{
    // Guards against a second setup, since every repetition of the frame benchmark calls this.
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    // The dummy driver lets SDL set a video mode with no display; it must be set before SDL_Init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO);
    frontSurface = SDLU_SetVideoMode(kWidth, kHeight, 16, SDL_SWSURFACE);
    // A sheet of 28 x 11 cells of 24 pixels, 672 x 264, with disc masks of the same size.
    blobSurface = Colour(28 * 24, 11 * 24, 5);
    maskSurface = Discs(28 * 24, 11 * 24);
    charMaskSurface = Discs(28 * 24, 11 * 24);
    for (int player = 0; player < 2; player++) {
        boardSurface[player] = Colour(144, 288, 6 + player);
        control[player] = kPlayerControl;
        playerWindowVisible[player] = true;
    }
    InitPlayerWorlds();
    InitBlitter();
    InitTweak();
    // Each window is 288 high and 144 wide, the size of the board surfaces made above.
    playerWindowRect[0] = {96, 76, 384, 220};
    playerWindowRect[1] = {96, 416, 384, 560};
    for (int player = 0; player < 2; player++) {
        // The board is drawn into the player's surface while it is acquired, and only then is the
        // sprite area cleaned and the window sent.
        SDLU_AcquireSurface(playerSurface[player]);
        const MRect board = {0, 0, 312, 144};
        SurfaceDrawBoard(player, &board);
        SDLU_ReleaseSurface(playerSurface[player]);
        CleanSpriteArea(player, &board);
        UpdatePlayerWindow(player);
        colorA[player] = 3;
        colorB[player] = 6;
        blobX[player] = 2;
        blobY[player] = 2;
        blobR[player] = 1;
        shadowDepth[player] = 6;
    }
}

// What a pass of the main loop costs both boards while their pairs fall half
// a row with a slide under way: erase, step, draw, and send the changed cells.
void BM_FallingPairFrame(benchmark::State& state)
{
    SetUpBoards();
    for (auto _ : state) {
        for (int player = 0; player < 2; player++) {
            EraseSpriteBlobs(player);
            // The pair moves down one row on every second pass; at row 10 it wraps to 2, so
            // starting from 2 it takes 16 passes to reach 10 and the pair never leaves the board.
            if (halfway[player]) {
                halfway[player] = 0;
                blobY[player] = static_cast<signed char>(blobY[player] == 10 ? 2 : blobY[player] + 1);
            } else {
                halfway[player] = 1;
            }
            // Counts 5, 4, ..., 0 and back to 5, so a slide is always under way.
            xTweak[player] = xTweak[player] == 0 ? 5 : xTweak[player] - 1;
            xDirection[player] = 1;
            anim[player]++;
            DrawSpriteBlobs(player, 0);
            UpdatePlayerWindow(player);
        }
    }
    // One item per pass, so the rate is frames per second for both boards together.
    state.SetItemsProcessed(state.iterations());
    Budget(state, "136 us");
}

}  // namespace

BENCHMARK(BM_SDLCopy);
BENCHMARK(BM_SDLAlphaBlit);
// 0 runs with the disc mask and 1 with the full mask, as MaskFor chooses.
BENCHMARK(BM_SurfaceBlitMask)->Arg(0)->Arg(1);
BENCHMARK(BM_SurfaceBlitColor)->Arg(0)->Arg(1);
BENCHMARK(BM_SurfaceBlitColorOver);
BENCHMARK(BM_SurfaceBlitAlpha);
BENCHMARK(BM_SurfaceBlitWeightedDualAlpha)->Arg(0)->Arg(1);
BENCHMARK(BM_SurfaceBlitBlendOver);
// Without a shadow (0) and with a shadow of 2.
BENCHMARK(BM_SurfaceBlitCharacter)->Arg(0)->Arg(2);
BENCHMARK(BM_SurfaceBlitWeightedCharacter);
BENCHMARK(BM_FallingPairFrame);
