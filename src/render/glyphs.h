#pragma once
// A font's glyphs as the blitter reads them: one strip of ink and where each
// glyph stands in it. Loading and measuring fonts is render/font.h.
#include <SDL.h>

struct DuroveziFont {
    SDL_Surface* surface;  // 8-bit ink: 0 none, 255 black
    int width[256];        // 0 for codes the font lacks
    int across[256];       // x of each glyph's first column in the strip
};
