/*
 * Builds small in-memory RGB and grey pictures, fills them with deterministic patterns, and writes
 * them as PNG or JPEG files named by picture number, so the game's loaders read back files whose
 * every pixel a test can predict. WriteStartupPictures writes the full start-up set into one
 * folder. Noise, CandySheet, CellMask and FontStrip each build a picture that is then passed to
 * WritePNG.
 */
#include "pictures.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include "render/font.h"

void RGBPicture::Set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    // Three bytes per pixel, rows packed with no padding; x and y are not checked against the
    // size.
    uint8_t* at = &bytes[(y * width + x) * 3];
    at[0] = r;
    at[1] = g;
    at[2] = b;
}

RGBPicture MakeRGBPicture(int width, int height)
{
    RGBPicture picture;
    picture.width = width;
    picture.height = height;
    // A fresh picture starts all white.
    picture.bytes.assign(width * height * 3, 255);
    return picture;
}

GreyPicture MakeGreyPicture(int width, int height)
{
    GreyPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bytes.assign(width * height, 255);
    return picture;
}

static void WritePNGRows(const std::string& path, int width, int height, int colourType, const uint8_t* bytes,
                         int bytesPerPixel)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so a failed write skips the rest but still frees
    // the structures and closes the file.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; y++)
            png_write_row(png, const_cast<png_bytep>(bytes + y * width * bytesPerPixel));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void WritePNG(const std::string& path, const RGBPicture& picture)
{
    WritePNGRows(path, picture.width, picture.height, PNG_COLOR_TYPE_RGB, picture.bytes.data(), 3);
}

void WritePNG(const std::string& path, const GreyPicture& picture)
{
    WritePNGRows(path, picture.width, picture.height, PNG_COLOR_TYPE_GRAY, picture.bytes.data(), 1);
}

void WriteJPEG(const std::string& path, const RGBPicture& picture)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file);
    jpeg.image_width = picture.width;
    jpeg.image_height = picture.height;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 100, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    // next_scanline advances with each row written, so the loop feeds exactly image_height rows.
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&picture.bytes[jpeg.next_scanline * picture.width * 3]);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::fclose(file);
}

std::string PictureFile(const std::string& folder, int n, const char* extension)
{
    // For example folder "/x", n 200 and ".png" give "/x/PICT_200.png".
    return folder + "/PICT_" + std::to_string(n) + extension;
}

// A deterministic scramble, so patterns have no structure the code could lean on.
static uint32_t Scramble(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Channel values that are multiples of 8 survive the dithered 15-bit
// conversion unchanged, so expected pixels can be worked out from the file.
static RGBPicture Noise(int width, int height, uint32_t seed)
{
    RGBPicture picture = MakeRGBPicture(width, height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // Red takes bits 0 to 4, green 5 to 9 and blue 10 to 14, each shifted left by 3, so
            // every channel lies from 0 to 248 in steps of 8.
            const uint32_t v = Scramble(seed * 1000003u + y * 4099u + x);
            picture.Set(x, y, (v & 31) << 3, ((v >> 5) & 31) << 3, ((v >> 10) & 31) << 3);
        }
    }
    return picture;
}

// The candy sheet: noise, except the per-channel alpha rows (scorch alphas,
// row 8, and garbage alphas, row 10), whose cells hold fully white, fully
// black and mixed stripes so every case of the alpha blend shows up.
static RGBPicture CandySheet()
{
    // 28 by 11 cells of 24 pixels, 672 by 264 in all.
    RGBPicture sheet = Noise(28 * 24, 11 * 24, 200);
    for (int row : {8, 10}) {
        for (int y = row * 24; y < row * 24 + 24; y++) {
            for (int x = 0; x < sheet.width; x++) {
                // Bands 4 pixels high cycle white, black and untouched noise; the white is 248 so
                // it stays a multiple of 8.
                const int stripe = (y / 4) % 3;
                if (stripe == 0)
                    sheet.Set(x, y, 248, 248, 248);
                else if (stripe == 1)
                    sheet.Set(x, y, 0, 0, 0);
            }
        }
    }
    return sheet;
}

// Masks: a disc in every cell, its radius and centre varying with the cell.
static GreyPicture CellMask(int radiusBase, uint32_t seed)
{
    GreyPicture mask = MakeGreyPicture(28 * 24, 11 * 24);
    for (int y = 0; y < mask.height; y++) {
        for (int x = 0; x < mask.width; x++) {
            // Cells are numbered row by row, 28 to a row.
            const int cell = (y / 24) * 28 + x / 24;
            const uint32_t v = Scramble(seed + cell);
            // Radius is radiusBase plus 0 to 2, and the centre sits 10 to 14 pixels in on each
            // axis; with radiusBase 8 and v % 3 equal to 1, pixels within 9 of the centre are
            // black and the rest white.
            const int radius = radiusBase + static_cast<int>(v % 3);
            const int cx = 10 + static_cast<int>((v >> 4) % 5), cy = 10 + static_cast<int>((v >> 8) % 5);
            const int dx = x % 24 - cx, dy = y % 24 - cy;
            mask.Set(x, y, dx * dx + dy * dy <= radius * radius ? 0 : 255);
        }
    }
    return mask;
}

int FixtureGlyphWidth(unsigned char character)
{
    // Widths run from 3 to 7, for example 'A' (65) gives 3 and 'B' gives 4.
    return 3 + character % 5;
}

// A strip in the marker-row format: margin, then per glyph a marker run and a
// white cell of the glyph's width plus the margin; ink fills each glyph,
// scrambled, or solid with the space left blank.
static GreyPicture FontStrip(const unsigned char* characters, bool solid = false)
{
    int width = kFixtureFontMargin;
    // Each glyph takes a 2-pixel marker, its width and a margin, so "AB" gives 4 + 9 + 10 = 23
    // pixels.
    for (const unsigned char* c = characters; *c != 0; c++)
        width += 2 + FixtureGlyphWidth(*c) + kFixtureFontMargin;
    GreyPicture strip = MakeGreyPicture(width, kFixtureFontHeight);
    int x = kFixtureFontMargin;
    const int bottom = kFixtureFontHeight - 1;
    for (const unsigned char* c = characters; *c != 0; c++) {
        // The two marker pixels lie on the bottom row only, the row glyph ink never reaches.
        strip.Set(x, bottom, 0);
        strip.Set(x + 1, bottom, 0);
        // The glyph starts half a margin past its marker, leaving half a margin on its right
        // before the next marker.
        const int glyphLeft = x + 2 + kFixtureFontMargin / 2;
        for (int gx = 0; gx < FixtureGlyphWidth(*c); gx++) {
            for (int gy = 0; gy < bottom; gy++)
                strip.Set(glyphLeft + gx, gy,
                          solid ? (*c == ' ' ? 255 : 0) : static_cast<uint8_t>(Scramble(*c * 31 + gx * 7 + gy) & 255));
        }
        x += 2 + FixtureGlyphWidth(*c) + kFixtureFontMargin;
    }
    return strip;
}

void WriteSolidFont(const std::string& folder, int number)
{
    // The strip's characters are found by number minus kFirstFont, so number must name one of the
    // font strips.
    WritePNG(PictureFile(folder, number, ".png"), FontStrip(kFontCharacters[number - kFirstFont], true));
}

void WriteStartupPictures(const std::string& folder, bool withRightBoard)
{
    WritePNG(PictureFile(folder, 1000, ".png"), Noise(144, 288, 1000));
    if (withRightBoard)
        WritePNG(PictureFile(folder, 1005, ".png"), Noise(144, 288, 1005));
    WritePNG(PictureFile(folder, 1001, ".png"), Noise(640, 480, 1001));
    WritePNG(PictureFile(folder, 200, ".png"), CandySheet());
    WritePNG(PictureFile(folder, 201, ".png"), CellMask(8, 201));
    WritePNG(PictureFile(folder, 202, ".png"), CellMask(5, 202));
    // The next window and the score strip with its mask: 41 glyphs of 16 x 32.
    WritePNG(PictureFile(folder, 1002, ".png"), Noise(32, 72, 1002));
    WritePNG(PictureFile(folder, 203, ".png"), Noise(41 * 16, 32, 203));
    GreyPicture glyphMask = MakeGreyPicture(41 * 16, 32);
    for (int y = 0; y < glyphMask.height; y++) {
        for (int x = 0; x < glyphMask.width; x++)
            glyphMask.Set(x, y, (x % 16 > 3 && y > 3) ? 0 : 255);
    }
    WritePNG(PictureFile(folder, 204, ".png"), glyphMask);
    WritePNG(PictureFile(folder, 205, ".png"), Noise(72, 72 * 14, 205));
    WritePNG(PictureFile(folder, 206, ".png"), Noise(72, 72 * 14, 206));
    // Font strips take consecutive numbers from kFirstFont, one per entry of kFontCharacters.
    for (int index = 0; index < kFontCount; index++)
        WritePNG(PictureFile(folder, kFirstFont + index, ".png"), FontStrip(kFontCharacters[index]));
    // Seeding each noise picture with its own number keeps the pictures different from one
    // another.
    WritePNG(PictureFile(folder, 10000, ".png"), Noise(32, 32, 10000));
    WritePNG(PictureFile(folder, 10001, ".png"), CellMask(12, 10001));
}
