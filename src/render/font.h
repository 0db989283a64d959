#pragma once
// Bitmap fonts: strips of anti-aliased glyphs measured from a marker row.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/MTypes.h"
#include "render/glyphs.h"
#include "render/picture_numbers.h"


// The characters of each font, in the order their glyphs stand in the strip.
extern const unsigned char* const kFontCharacters[kFontCount];

void InitFont();
DuroveziFont* LoadFont(DuroveziFont* font, int picture, const unsigned char* characters);
DuroveziFont* GetFont(int number);
int GetTextWidth(DuroveziFont* font, const char* text);
// `text` broken at its spaces into lines no wider than `width`; a word wider
// than that on its own keeps a line to itself. Never no line.
std::vector<std::string> WrapText(DuroveziFont* font, const std::string& text, int width);

// A line of text in one colour with its shadow, on the current surface; the
// pen ends after it.
void DrawShadowedLine(DuroveziFont* font, const char* text, MPoint* pen, int r, int g, int b);
// One line of a box of text: centred across the box, `top` pixels into it.
struct BoxLine {
    DuroveziFont* font;
    const char* text;
    int top;
    int r, g, b;
};
// Shows the lines in a box of the screen, over the stage's backdrop shaded
// for them (no lines: the backdrop as it is), or over black. The box is
// composed afresh each time, apart from the screen, so nothing shown there
// before is left behind.
void ShowTextBox(const MRect& box, const std::vector<BoxLine>& lines, bool overBlack = false);

// Darkens a rectangle of a surface enough that white or yellow text on it
// stands out at least 4.5:1 over any picture, even a white one.
void ShadeForText(SDL_Surface* surface, const MRect& rect);
