#pragma once
// Bitmap fonts: strips of anti-aliased glyphs measured from a marker row.
#include <SDL.h>

#include <string>
#include <vector>

#include "render/picture_numbers.h"

struct DuroveziFont {
    SDL_Surface* surface;  // 8-bit ink: 0 none, 255 black
    int width[256];        // 0 for codes the font lacks
    int across[256];       // x of each glyph's first column in the strip
};

// The characters of each font, in the order their glyphs stand in the strip.
extern const unsigned char* const kFontCharacters[kFontCount];

void InitFont();
DuroveziFont* LoadFont(DuroveziFont* font, int picture, const unsigned char* characters);
DuroveziFont* GetFont(int number);
int GetTextWidth(DuroveziFont* font, const char* text);
// `text` broken at its spaces into lines no wider than `width`; a word wider
// than that on its own keeps a line to itself. Never no line.
std::vector<std::string> WrapText(DuroveziFont* font, const std::string& text, int width);
