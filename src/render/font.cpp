/*
 * Loads each bitmap font from its picture, finds every glyph by reading the marker row along the
 * strip's bottom, and measures, wraps and draws text with those metrics. InitFont fills the static
 * table that GetFont indexes, so it must run before any text is measured or drawn. ShowTextBox
 * composes a box off screen (backdrop or black, optional shade, centred shadowed lines) and then
 * copies it to the front once.
 */
#include "render/font.h"

#include <cstdio>

#include "platform/SDLU.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"

#define LETTERS "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
#define DIGITS "0123456789"

// Entry i lists, in strip order, the characters of the font in picture kFirstFont + i; LoadFont
// needs one marker per character, and a character listed twice keeps its later cell.
const unsigned char* const kFontCharacters[kFontCount] = {
    reinterpret_cast<const unsigned char*>(LETTERS "!:,.()*?" DIGITS "'|-<>%\xC1\xAA\xA3\xA2\xB0 "),
    reinterpret_cast<const unsigned char*>(LETTERS DIGITS "!@#$%^&*().,/-=_+<>?|'\":; "),
    reinterpret_cast<const unsigned char*>(DIGITS),
    reinterpret_cast<const unsigned char*>(LETTERS DIGITS "!@#$%^&*()-=_+;:,./<>? \xC1\xAA'\""),
    reinterpret_cast<const unsigned char*>(DIGITS "*PS"),
    reinterpret_cast<const unsigned char*>(DIGITS "*"),
    reinterpret_cast<const unsigned char*>("AB"),
    reinterpret_cast<const unsigned char*>("*"),
    reinterpret_cast<const unsigned char*>(LETTERS DIGITS ",.! '-"),
    reinterpret_cast<const unsigned char*>("."),
};

static DuroveziFont s_fonts[kFontCount];

void InitFont()
{
    for (int index = 0; index < kFontCount; index++)
        LoadFont(&s_fonts[index], kFirstFont + index, kFontCharacters[index]);
}

[[noreturn]] static void FontIsBroken(int picture)
{
    char message[64];
    std::snprintf(message, sizeof message, "LoadFont: files are missing or corrupt (PICT_%d)", picture);
    SDLU_Fatal(message);
}

DuroveziFont* LoadFont(DuroveziFont* font, int picture, const unsigned char* characters)
{
    // A null surface means the picture is missing, damaged or too large, and each such case is
    // fatal.
    SDL_Surface* strip = LoadPICTAsSurface(picture, 8);
    if (strip == nullptr)
        FontIsBroken(picture);
    SDL_Rect size = {0, 0, static_cast<Uint16>(strip->w), static_cast<Uint16>(strip->h)};
    font->surface = SDLU_InitSurface(&size, 8);
    SDL_Rect from = size, to = size;
    SDLU_BlitSurface(strip, &from, font->surface, &to);
    SDL_FreeSurface(strip);

    // Codes missing from the character list keep width 0, so GetTextWidth counts them as nothing.
    for (int code = 0; code < 256; code++)
        font->width[code] = font->across[code] = 0;

    // The bottom row marks each glyph's cell with a run of ink before it; the
    // white margin in front of the first marker is shared out around every glyph.
    const Uint8 white = static_cast<Uint8>(SDL_MapRGB(font->surface->format, 0xFF, 0xFF, 0xFF));
    const Uint8* markers = static_cast<const Uint8*>(font->surface->pixels) + (font->surface->h - 1) * font->surface->pitch;
    const int end = font->surface->w;
    int position = 0;
    while (position < end && markers[position] == white)
        position++;
    // Worked case: white pixels 0 to 3 give margin 4; ink at 4 and 5, white from 6 to 17 and ink
    // again at 18 give the first glyph across 6 + 2 = 8 and width 18 - 6 - 4 = 8.
    const int margin = position;

    for (const unsigned char* character = characters; *character != 0; character++) {
        while (position < end && markers[position] != white)
            position++;
        // Fewer markers than listed characters is fatal, as is, below, a gap narrower than the
        // margin.
        if (position >= end)
            FontIsBroken(picture);
        const int cellStart = position;
        font->across[*character] = cellStart + margin / 2;
        while (position < end && markers[position] == white)
            position++;
        font->width[*character] = position - cellStart - margin;
        if (font->width[*character] < 0)
            FontIsBroken(picture);
    }
    return font;
}

DuroveziFont* GetFont(int number)
{
    if (number < kFirstFont || number >= kFirstFont + kFontCount)
        SDLU_Fatal("GetFont: fontID");
    return &s_fonts[number - kFirstFont];
}

int GetTextWidth(DuroveziFont* font, const char* text)
{
    int width = 0;
    for (const unsigned char* character = reinterpret_cast<const unsigned char*>(text); *character != 0; character++)
        width += font->width[*character];
    return width;
}

std::vector<std::string> WrapText(DuroveziFont* font, const std::string& text, int width)
{
    // Starts with one empty line, so empty text or text of only spaces returns a single empty
    // line.
    std::vector<std::string> lines(1);
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        const size_t end = space == std::string::npos ? text.size() : space;
        const std::string word = text.substr(at, end - at);
        // After the last word this passes the end, which ends the loop; runs of spaces give empty
        // words that are skipped.
        at = end + 1;
        if (word.empty())
            continue;
        const std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
        // The first word on a line is taken whatever its width. With limit 10, a line "ab" of
        // width 6 plus a space of 2 and "cd" of 4 measures 12, so "cd" starts a new line.
        if (lines.back().empty() || GetTextWidth(font, longer.c_str()) <= width)
            lines.back() = longer;
        else
            lines.push_back(word);
    }
    return lines;
}

void DrawShadowedLine(DuroveziFont* font, const char* text, MPoint* pen, int r, int g, int b)
{
    for (const unsigned char* character = reinterpret_cast<const unsigned char*>(text); *character != 0; character++)
        SurfaceBlitCharacter(font, *character, pen, r, g, b, 1);
}

void ShadeForText(SDL_Surface* surface, const MRect& rect)
{
    // Black at 22 of 32 leaves white at 31 % brightness (0.08 luminance):
    // white text on it reads 8:1, the yellow of a lit line 6:1.
    static const int kShade = 22;
    SurfaceBlitColorOver(surface, surface, &rect, &rect, 0, 0, 0, kShade);
}

void ShowTextBox(const MRect& box, const std::vector<BoxLine>& lines, bool overBlack)
{
    // The screen is not in the blitter's 15-bit format: the text is drawn on
    // a surface that is, and the box then copied onto the screen.
    const int width = box.right - box.left, height = box.bottom - box.top;
    SDL_Rect size = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_Surface* work = SDLU_InitSurface(&size, 16);
    SDL_Rect from, to = size;
    if (overBlack) {
        SDL_FillRect(work, nullptr, 0);
    } else {
        // The backdrop is cut from the box's own screen position, so the box lines up with the
        // backdrop around it.
        SDLU_BlitSurface(backdropSurface, SDLU_MRectToSDLRect(&box, &from), work, &to);
        if (!lines.empty())
            ShadeForText(work, {0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)});
    }
    // Characters are drawn on the current surface, so work is acquired around the whole loop.
    SDLU_AcquireSurface(work);
    for (const BoxLine& line : lines) {
        // The pen's first field is the line's top and its second the centred x: a box 200 wide and
        // text 120 wide start at 40.
        MPoint pen = {static_cast<int16_t>(line.top),
                      static_cast<int16_t>((width - GetTextWidth(line.font, line.text)) / 2)};
        DrawShadowedLine(line.font, line.text, &pen, line.r, line.g, line.b);
    }
    SDLU_ReleaseSurface(work);
    SDL_Rect source = size;
    SDLU_BlitFrontSurface(work, &source, SDLU_MRectToSDLRect(&box, &to));
    SDL_FreeSurface(work);
}
