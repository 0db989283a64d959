/*
 * Checks how numbered pictures are found in a resource folder, loaded at a requested depth and
 * drawn into surfaces, and how the startup graphics are built from them. Each test first writes
 * its PNG or JPEG files into the fixture's folder and then calls the loaders. Later writes replace
 * the files that earlier loads read, so the order of steps inside a test matters. Damaged,
 * cut-short, oversized or missing files must come back as null. A missing or too-small startup
 * picture must end the program with code 1 and a message naming the picture.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "headless.h"
#include "pictures.h"
#include "platform/SDLU.h"
#include "render/gworld.h"

namespace {

class Pictures : public ResourceFolderTest {
protected:
    // Builds a width by height RGB picture with every pixel set to one colour. Tests then
    // overwrite single pixels to make the cases they check.
    static RGBPicture Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b)
    {
        RGBPicture picture = MakeRGBPicture(width, height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                picture.Set(x, y, r, g, b);
        return picture;
    }
};

// Reads one pixel of a 1-bit surface. Eight pixels share a byte with the leftmost in the high bit,
// and rows start pitch bytes apart. For x = 9, y = 1 it reads byte pitch + 1 and tests 0x80 >> 1,
// which is 0x40.
bool MaskBit(const SDL_Surface* mask, int x, int y)
{
    const Uint8 byte = static_cast<const Uint8*>(mask->pixels)[y * mask->pitch + x / 8];
    return (byte & (0x80 >> (x % 8))) != 0;
}

}  // namespace

TEST_F(Pictures, JpegComesBeforePng)
{
    // Number 1005 has no file yet, so it neither exists nor loads.
    EXPECT_FALSE(PICTExists(1005));
    EXPECT_EQ(LoadPICTAsSurface(1005, 16), nullptr);

    // A 16-wide PNG is the only file here. The widths 16 and 8 tell the two files apart.
    WritePNG(PictureFile(folder, 1005, ".png"), Solid(16, 4, 0, 0, 0));
    EXPECT_TRUE(PICTExists(1005));
    SDL_Surface* fromPng = LoadPICTAsSurface(1005, 16);
    ASSERT_NE(fromPng, nullptr);
    EXPECT_EQ(fromPng->w, 16);
    SDL_FreeSurface(fromPng);

    // Once a JPEG of the same number exists, it is the one that loads, as the width 8 shows.
    WriteJPEG(PictureFile(folder, 1005, ".jpg"), Solid(8, 4, 0, 0, 0));
    SDL_Surface* fromJpeg = LoadPICTAsSurface(1005, 16);
    ASSERT_NE(fromJpeg, nullptr);
    EXPECT_EQ(fromJpeg->w, 8);
    SDL_FreeSurface(fromJpeg);

    // With the PNG removed, the JPEG by itself still makes the picture exist.
    std::remove(PictureFile(folder, 1005, ".png").c_str());
    EXPECT_TRUE(PICTExists(1005));
}

TEST_F(Pictures, UndecodableFileLoadsAsNothing)
{
    // Existence depends only on the file being present. Content that no decoder accepts still
    // makes LoadPICTAsSurface return null.
    std::FILE* file = std::fopen(PictureFile(folder, 303, ".png").c_str(), "wb");
    std::fputs("not a picture", file);
    std::fclose(file);
    EXPECT_TRUE(PICTExists(303));
    EXPECT_EQ(LoadPICTAsSurface(303, 16), nullptr);
}

// A PNG whose chunks run past the end of the file: SDL_image ignores the short
// reads, and this one (found by fuzzing) kept libpng reading forever.
TEST_F(Pictures, PngWhoseChunksRunPastItsEndLoadsAsNothing)
{
    static const unsigned char kEndlessBackground[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x00, 0xA8, 0x57, 0x82,
        0x57, 0x00, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4D, 0x41, 0x00, 0x00, 0xB1, 0x8F, 0x0B, 0xFC, 0x61,
        0x05, 0x21, 0x00, 0x00, 0x02, 0x62, 0x4B, 0x47, 0x44, 0x00, 0x01, 0xDD, 0x8A, 0x13, 0xA4, 0x00,
        0x00, 0x00, 0x07, 0x74, 0x49, 0x4D, 0x45, 0x07, 0xEA, 0x0C, 0x10, 0x0A, 0x13, 0x1B, 0x08, 0xFF,
        0x25, 0x72, 0x00, 0x00, 0x00, 0x27, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xFF, 0x81,
        0xE1, 0x41, 0x01, 0xC3, 0x0D, 0x06, 0x86, 0x7D, 0x0C, 0x0C, 0x7D, 0x02, 0x0C, 0x7D, 0x0C, 0x0C,
        0x0D, 0x0C, 0x0C, 0x07, 0x18, 0x18, 0x1E, 0x18, 0x30, 0xFC, 0xFD, 0x00, 0x00, 0xA0, 0xED, 0x0A,
        0x3F, 0x30, 0xB5, 0xE7, 0x7F, 0x00, 0x00, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
    };
    // The bytes are written as the PNG of number 304, and the load must return null.
    std::FILE* file = std::fopen(PictureFile(folder, 304, ".png").c_str(), "wb");
    std::fwrite(kEndlessBackground, 1, sizeof kEndlessBackground, file);
    std::fclose(file);
    EXPECT_EQ(LoadPICTAsSurface(304, 16), nullptr);

    // A whole picture cut short anywhere after its signature is refused too.
    const std::string path = PictureFile(folder, 305, ".png");
    // A whole 40 by 30 picture loads first, so each failure below comes from a cut alone.
    WritePNG(path, Solid(40, 30, 255, 0, 0));
    SDL_Surface* whole = LoadPICTAsSurface(305, 16);
    ASSERT_NE(whole, nullptr);
    SDL_FreeSurface(whole);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    // One read of up to 4096 bytes takes in the whole file. The resize keeps only what fread
    // returned.
    std::vector<char> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    // The cuts fall at 20 bytes, half way, and one byte short of the end. Each rewrite replaces
    // the file, so every load sees only that prefix.
    for (size_t cut : {size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, cut, out);
        std::fclose(out);
        EXPECT_EQ(LoadPICTAsSurface(305, 16), nullptr) << "cut at " << cut;
    }
}

TEST_F(Pictures, PictureBeyondTheLargestSizeLoadsAsNothing)
{
    const struct {
        int width, height;
        bool loads;
    } cases[] = {{4096, 2, true}, {4097, 2, false}, {2, 4097, false}};
    for (const auto& c : cases) {
        // Every case rewrites the same file for number 306.
        WritePNG(PictureFile(folder, 306, ".png"), MakeGreyPicture(c.width, c.height));
        SDL_Surface* surface = LoadPICTAsSurface(306, 16);
        EXPECT_EQ(surface != nullptr, c.loads) << c.width << " x " << c.height;
        if (surface != nullptr)
            SDL_FreeSurface(surface);
    }
}

TEST_F(Pictures, DepthsOfTheLoadedSurface)
{
    // A 12 by 3 grey picture with two pure black pixels, one at level 1 and one at level 100. The
    // rest keep the picture's starting value.
    GreyPicture grey = MakeGreyPicture(12, 3);
    grey.Set(0, 0, 0);
    grey.Set(9, 1, 0);
    grey.Set(5, 2, 1);  // nearly black is not black
    grey.Set(3, 0, 100);
    WritePNG(PictureFile(folder, 201, ".png"), grey);

    // At depth 1 a bit is set only for level 0, so the pixel at (5,2) with level 1 stays clear.
    SDL_Surface* mask = LoadPICTAsSurface(201, 1);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->format->BitsPerPixel, 1);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 12; x++)
            EXPECT_EQ(MaskBit(mask, x, y), (x == 0 && y == 0) || (x == 9 && y == 1)) << x << "," << y;
    SDL_FreeSurface(mask);

    // At depth 8, black gives 255 and level 100 gives 155, so the byte holds 255 minus the grey
    // level. The untouched pixel (1,0) reads 0.
    SDL_Surface* ink = LoadPICTAsSurface(201, 8);
    ASSERT_NE(ink, nullptr);
    EXPECT_EQ(ink->format->BitsPerPixel, 8);
    const Uint8* row = static_cast<const Uint8*>(ink->pixels);
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[3], 155);
    EXPECT_EQ(row[1], 0);
    SDL_FreeSurface(ink);

    // Asking for depth 16 gives a surface with 15 bits per pixel, five per channel. Black is 0,
    // and the untouched pixel is 0x7FFF, with all three channels at 31.
    SDL_Surface* colour = LoadPICTAsSurface(201, 16);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->format->BitsPerPixel, 15);
    EXPECT_EQ(WordAt(colour, 0, 0), 0);
    EXPECT_EQ(WordAt(colour, 1, 0), 0x7FFF);
    SDL_FreeSurface(colour);

    // Depth 0 keeps the file's own 8-bit format.
    SDL_Surface* asIs = LoadPICTAsSurface(201, 0);
    ASSERT_NE(asIs, nullptr);
    EXPECT_EQ(asIs->format->BitsPerPixel, 8);
    SDL_FreeSurface(asIs);
}

TEST_F(Pictures, TrueColourMaskPictureStillMarksItsBlackPixels)
{
    // A colour picture loaded as a mask sets bits only for exactly black pixels. The dark red
    // (200,0,0) at (4,1) stays clear.
    RGBPicture picture = Solid(10, 2, 255, 255, 255);
    picture.Set(2, 0, 0, 0, 0);
    picture.Set(7, 1, 0, 0, 0);
    picture.Set(4, 1, 200, 0, 0);
    WritePNG(PictureFile(folder, 202, ".png"), picture);
    SDL_Surface* mask = LoadPICTAsSurface(202, 1);
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 10; x++)
            EXPECT_EQ(MaskBit(mask, x, y), (x == 2 && y == 0) || (x == 7 && y == 1)) << x << "," << y;
    SDL_FreeSurface(mask);
}

TEST_F(Pictures, DrawingCopiesTheOverlapDitheredAndMissingDrawsNothing)
{
    // The 6 by 4 target reads 0x7FFF wherever nothing was drawn. Drawing number 1000 while it has
    // no file leaves it unchanged.
    SDL_Rect size = {0, 0, 6, 4};
    SDL_Surface* target = SDLU_InitSurface(&size, 16);
    DrawPICTInSurface(target, 1000);
    EXPECT_EQ(WordAt(target, 0, 0), 0x7FFF);

    // (12, 12, 12) alternates between 2 and 1 per channel from the first pixel.
    RGBPicture picture = Solid(4, 8, 12, 12, 12);
    // The colour (248,0,8) maps to 31, 0 and 1 per channel, giving 0x7C01. The grey pixels are 12,
    // which is 1.5 steps of a 5-bit level. They give 0x0842 (2,2,2) where x + y is even and 0x0421
    // (1,1,1) where it is odd.
    picture.Set(1, 1, 248, 0, 8);
    WritePNG(PictureFile(folder, 1000, ".png"), picture);
    DrawPICTInSurface(target, 1000);
    EXPECT_EQ(WordAt(target, 0, 0), 0x0842);
    EXPECT_EQ(WordAt(target, 1, 0), 0x0421);
    EXPECT_EQ(WordAt(target, 0, 1), 0x0421);
    EXPECT_EQ(WordAt(target, 1, 1), 0x7C01);
    EXPECT_EQ(WordAt(target, 3, 2), 0x0421);
    // The 4-wide picture covers only columns 0 to 3, and its 8 rows are cut to the target's 4.
    // Everything outside keeps 0x7FFF.
    EXPECT_EQ(WordAt(target, 4, 0), 0x7FFF);  // beyond the picture's width
    EXPECT_EQ(WordAt(target, 5, 3), 0x7FFF);
    SDL_FreeSurface(target);
}

// Reuses the picture fixture for the tests of GetBlobGraphics.
class StartupGraphics : public Pictures {};

TEST_F(StartupGraphics, RightBoardHasItsOwnPictureOnlyWhenThereIsOne)
{
    // Without a picture of its own, the right board is a separate surface holding the same 144 by
    // 288 pixels as the left.
    WriteStartupPictures(folder, false);
    GetBlobGraphics();
    ASSERT_NE(boardSurface[0], nullptr);
    ASSERT_NE(boardSurface[1], boardSurface[0]);
    int differing = 0;
    for (int y = 0; y < 288; y++)
        for (int x = 0; x < 144; x++)
            differing += WordAt(boardSurface[0], x, y) != WordAt(boardSurface[1], x, y);
    EXPECT_EQ(differing, 0);

    // With its own picture, more than 20,736 of the 41,472 pixels must differ.
    WriteStartupPictures(folder, true);
    GetBlobGraphics();
    differing = 0;
    for (int y = 0; y < 288; y++)
        for (int x = 0; x < 144; x++)
            differing += WordAt(boardSurface[0], x, y) != WordAt(boardSurface[1], x, y);
    EXPECT_GT(differing, 144 * 288 / 2);
}

TEST_F(StartupGraphics, SurfacesComeInTheDepthsTheDrawingNeeds)
{
    WriteStartupPictures(folder, false);
    GetBlobGraphics();
    // GetBlobGraphics loads the pictures and InitPlayerWorlds makes the player surfaces. Each row
    // of the table gives a surface's expected bits, width and height. blastMaskSurface is 15 bits,
    // while the other two masks are 1.
    InitPlayerWorlds();
    struct Case {
        SDL_Surface* surface;
        int bits, width, height;
    };
    const Case cases[] = {
        {boardSurface[0], 15, 144, 288}, {boardSurface[1], 15, 144, 288}, {blobSurface, 15, 672, 264},
        {maskSurface, 1, 672, 264},      {charMaskSurface, 1, 672, 264},  {blastSurface, 15, 72, 1008},
        {blastMaskSurface, 15, 72, 1008}, {playerSurface[0], 15, 144, 312}, {playerSpriteSurface[1], 15, 144, 312},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.surface, nullptr);
        EXPECT_EQ(c.surface->format->BitsPerPixel, c.bits);
        EXPECT_EQ(c.surface->w, c.width);
        EXPECT_EQ(c.surface->h, c.height);
    }
    // The player's surface and its sprite surface are distinct, and both hold 0x7FFF at the
    // corners checked.
    EXPECT_NE(playerSurface[0], playerSpriteSurface[0]);
    EXPECT_EQ(WordAt(playerSurface[1], 143, 311), 0x7FFF);
    EXPECT_EQ(WordAt(playerSpriteSurface[0], 0, 0), 0x7FFF);
}

// Parameterised by picture number. Each run deletes that one file from an otherwise complete set.
class MissingStartupPicture : public Pictures, public ::testing::WithParamInterface<int> {};

TEST_P(MissingStartupPicture, EndsThroughErrorNamingThePicture)
{
    WriteStartupPictures(folder, false);
    const int picture = GetParam();
    std::remove(PictureFile(folder, picture, ".png").c_str());
    // EXPECT_EXIT treats the text as a regular expression, so the parentheses are escaped. For 200
    // it matches "Picture 200 (PICT_200) is missing or corrupt".
    const std::string message = "Picture " + std::to_string(picture) + " \\(PICT_" + std::to_string(picture) +
                                "\\) is missing or corrupt";
    // GetBlobGraphics runs in a child process, which must exit with code 1.
    EXPECT_EXIT(GetBlobGraphics(), ::testing::ExitedWithCode(1), message);
}

// Runs the missing-picture test once for each of these six picture numbers.
INSTANTIATE_TEST_SUITE_P(GetBlobGraphics, MissingStartupPicture, ::testing::Values(1000, 200, 201, 202, 205, 206));

TEST_F(StartupGraphics, ShortPictureIsFatalButAShortRightBoardFallsBack)
{
    WriteStartupPictures(folder, false);
    // A right-board picture only 100 rows tall is not fatal, and the right board still ends up 288
    // rows tall.
    WritePNG(PictureFile(folder, 1005, ".png"), Solid(144, 100, 0, 0, 0));
    GetBlobGraphics();
    EXPECT_EQ(boardSurface[1]->h, 288);

    // A 24 by 24 picture 200 is smaller than the 672 by 264 that GetBlobGraphics requires, and the
    // program ends.
    WritePNG(PictureFile(folder, 200, ".png"), Solid(24, 24, 0, 0, 0));
    EXPECT_EXIT(GetBlobGraphics(), ::testing::ExitedWithCode(1), "Picture 200 \\(PICT_200\\) is smaller than 672 x 264");
}

// What a picture's header declares is read before anything is decoded, so a
// damaged file claiming a huge picture is refused at once rather than after
// the image library has made a surface that size. Real files come from the
// project's own writers; the damaged ones are their first bytes by hand.
TEST_F(Pictures, DeclaredSizeIsReadFromTheHeader)
{
    const std::string real = PictureFile(folder, 1006, ".png"), realJpeg = PictureFile(folder, 1006, ".jpg");
    // Real files of 17 by 5 and 9 by 6 come from the same writers the other tests use.
    WritePNG(real, Solid(17, 5, 0, 0, 0));
    WriteJPEG(realJpeg, Solid(9, 6, 0, 0, 0));
    const std::vector<unsigned char> pngHead = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                                'I',  'H', 'D', 'R', 0,    0,    0x13, 0x88, 0, 0, 0, 7};
    // A JFIF segment, then a baseline frame 3,072 wide and 63,238 tall.
    const std::vector<unsigned char> tallJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4,    'J',  'F',  0xFF, 0xC0, 0, 11,
                                                 8,    0xF7, 0x06, 0x0C, 0, 1,    1,    0x11, 0};
    // A progressive frame after fill bytes and a restart marker.
    const std::vector<unsigned char> progressive = {0xFF, 0xD8, 0xFF, 0xFF, 0xD0, 0xFF, 0xC2, 0, 11, 8, 0, 3, 0, 4, 1, 1, 0x11, 0};
    // The tables' markers share the frames' range and are no frame.
    const std::vector<unsigned char> tablesOnly = {0xFF, 0xD8, 0xFF, 0xC4, 0, 7, 0, 0, 9, 0, 9, 0xFF, 0xDA, 0, 2};
    // A case with bytes is written to the scratch file first. A case without bytes uses its own
    // path, which for the last case names no file.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes; // empty: the real file above
        std::string path;
        bool known;
        long width, height;
    } cases[] = {
        {"a PNG as written", {}, real, true, 17, 5},
        {"a JPEG as written", {}, realJpeg, true, 9, 6},
        {"a PNG's header claiming 5,000 wide", pngHead, "", true, 5000, 7},
        {"a JPEG's frame claiming 63,238 tall", tallJpeg, "", true, 3072, 63238},
        {"a progressive JPEG", progressive, "", true, 4, 3},
        {"a JPEG whose scan comes before any frame", tablesOnly, "", false, 0, 0},
        {"a JPEG cut inside its frame", std::vector<unsigned char>(tallJpeg.begin(), tallJpeg.end() - 7), "", false, 0, 0},
        {"a segment length below its own two bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0, 1}, "", false, 0, 0},
        {"a bitmap", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, "", false, 0, 0},
        {"nothing at all", {}, folder + "/absent.png", false, 0, 0},
    };
    // Every case with bytes reuses this one file, overwriting it each time.
    const std::string scratch = folder + "/declared.bin";
    for (const auto& c : cases) {
        std::string path = c.path;
        if (!c.bytes.empty()) {
            std::FILE* file = std::fopen(scratch.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
            std::fclose(file);
            path = scratch;
        }
        long width = 0, height = 0;
        // DeclaredPictureSize returns whether it found a size. Width and height are compared only
        // when it did.
        EXPECT_EQ(DeclaredPictureSize(path.c_str(), &width, &height), c.known) << c.what;
        if (c.known) {
            EXPECT_EQ(width, c.width) << c.what;
            EXPECT_EQ(height, c.height) << c.what;
        }
    }
}

// The game's own pictures are read a row at a time; what comes out must be
// what the image library and the whole-picture conversion give, pixel for
// pixel (odd sizes, so the checkerboard of rounding shows), and a file whose
// pixels break off must load as nothing.
TEST_F(Pictures, PicturesReadRowByRowMatchTheWholePictureConversion)
{
    RGBPicture colour = MakeRGBPicture(37, 7);
    GreyPicture grey = MakeGreyPicture(13, 5);
    // The casts wrap values above 255; for example x * 7 + y * 3 at (36,6) is 270, which stores
    // 14. Because every pixel differs, a shifted or misplaced row changes the result.
    for (int y = 0; y < colour.height; y++)
        for (int x = 0; x < colour.width; x++)
            colour.Set(x, y, static_cast<uint8_t>(x * 7 + y * 3), static_cast<uint8_t>(255 - x * 5), static_cast<uint8_t>(y * 36 + x));
    for (int y = 0; y < grey.height; y++)
        for (int x = 0; x < grey.width; x++)
            grey.Set(x, y, static_cast<uint8_t>(x * 19 + y * 5));
    WritePNG(PictureFile(folder, 1001, ".png"), colour);
    WritePNG(PictureFile(folder, 1002, ".png"), grey);

    for (const int n : {1001, 1002}) {
        // The reference is the image library's own decode, converted to depth 16 by
        // SDLU_ChangeSurfaceDepth.
        SDL_Surface* reference = IMG_Load(PictureFile(folder, n, ".png").c_str());
        ASSERT_NE(reference, nullptr);
        SDLU_ChangeSurfaceDepth(&reference, 16);
        SDL_Surface* loaded = LoadPICTAsSurface(n, 16);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->w, reference->w);
        ASSERT_EQ(loaded->h, reference->h);
        // Drawn into a surface larger on one side and smaller on the other.
        SDL_Rect size = {0, 0, static_cast<Uint16>(reference->w + 3), static_cast<Uint16>(reference->h - 2)};
        SDL_Surface* drawn = SDLU_InitSurface(&size, 16);
        DrawPICTInSurface(drawn, n);
        for (int y = 0; y < reference->h; y++) {
            for (int x = 0; x < reference->w; x++) {
                ASSERT_EQ(WordAt(loaded, x, y), WordAt(reference, x, y)) << "picture " << n << " at " << x << "," << y;
                // Rows past the target's height are clipped, so only the first h - 2 rows are
                // compared.
                if (y < drawn->h) {
                    ASSERT_EQ(WordAt(drawn, x, y), WordAt(reference, x, y)) << "drawn " << n << " at " << x << "," << y;
                }
            }
        }
        // Column reference->w lies in the three extra columns, which drawing must leave at 0x7FFF.
        EXPECT_EQ(WordAt(drawn, reference->w, 0), 0x7FFF);
        SDL_FreeSurface(drawn);
        SDL_FreeSurface(loaded);
        SDL_FreeSurface(reference);
    }

    // The compressed pixels spoiled, every chunk still whole: libpng stops at
    // the first bad byte (its checksum), part way into the picture.
    const std::string path = PictureFile(folder, 1001, ".png");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<unsigned char> bytes;
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    const std::string idat = "IDAT";
    // at points to the 'I' of the first IDAT chunk's type. Its data starts four bytes later, so
    // at[30] lies 26 bytes into that data.
    const auto at = std::search(bytes.begin(), bytes.end(), idat.begin(), idat.end());
    ASSERT_NE(at, bytes.end());
    at[30] ^= 0x55;
    file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // Both the 16-bit load and the as-is load must refuse the spoiled file.
    EXPECT_EQ(LoadPICTAsSurface(1001, 16), nullptr);
    EXPECT_EQ(LoadPICTAsSurface(1001, 0), nullptr);
}
