#pragma once
// Writes small picture files for the loaders to read back.
#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

struct RGBPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;  // red, green, blue per pixel, row after row
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b);
};

struct GreyPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;  // 0 black ... 255 white
    void Set(int x, int y, uint8_t grey) { bytes[y * width + x] = grey; }
};

RGBPicture MakeRGBPicture(int width, int height);
GreyPicture MakeGreyPicture(int width, int height);

void WritePNG(const std::string& path, const RGBPicture& picture);
void WritePNG(const std::string& path, const GreyPicture& picture);
void WriteJPEG(const std::string& path, const RGBPicture& picture);

// The path of picture n in a resource folder, with the given extension.
std::string PictureFile(const std::string& folder, int n, const char* extension);

// Every picture start-up loading reads, small and patterned, in the folder:
// boards 1000 (and 1005 if asked), backdrop 1001, candy sheet 200 with masks
// 201 and 202, blast 205 and 206, the ten font strips and the window icon.
void WriteStartupPictures(const std::string& folder, bool withRightBoard);

// Font strip `number` with solid glyphs and a blank space, so that text shows
// as blocks of ink split at its spaces.
void WriteSolidFont(const std::string& folder, int number);

// The characters each fixture font strip holds glyphs for, and the strip's
// glyph width for a character: widths vary so measuring mistakes show.
int FixtureGlyphWidth(unsigned char character);
const int kFixtureFontMargin = 4;
const int kFixtureFontHeight = 11;
