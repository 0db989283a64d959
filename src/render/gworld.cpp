#include "render/gworld.h"

#include <SDL_image.h>
#include <algorithm>
#include <png.h>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/SDLU.h"
#include "platform/folders.h"
#include "render/picture_numbers.h"
#include "rules/players.h"

SDL_Surface* boardSurface[2];
SDL_Surface* blobSurface;
SDL_Surface* maskSurface;
SDL_Surface* charMaskSurface;
SDL_Surface* blastSurface;
SDL_Surface* blastMaskSurface;
SDL_Surface* playerSurface[2];
SDL_Surface* playerSpriteSurface[2];

// The candy sheet reaches column 27 and row 10 (the garbage alphas).
static const int kSheetWidth = 28 * 24;
static const int kSheetHeight = 11 * 24;
static const int kBoardPictureWidth = 144;
static const int kBoardPictureHeight = 288;
static const int kBlastFrames = 14;
static const int kLargestPicture = 4096;

// The file that holds picture n: its JPEG when there is one, else its PNG.
static const char* PICTFileName(int n)
{
    const char* jpeg = QuickResourceName("PICT", n, ".jpg");
    if (FileExists(jpeg))
        return jpeg;
    return QuickResourceName("PICT", n, ".png");
}

bool PICTExists(int n)
{
    return FileExists(QuickResourceName("PICT", n, ".jpg")) || FileExists(QuickResourceName("PICT", n, ".png"));
}

// SDL_image ignores short reads from a PNG file, so a file whose chunks run
// past its end can keep libpng reading forever. Such a file is refused here
// by walking its chunk lengths first; anything that is not a PNG passes.
static bool PNGChunksAreWhole(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return true;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[8];
    bool whole = true;
    if (std::fread(header, 1, 8, file) == 8 && std::memcmp(header, kSignature, 8) == 0) {
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        long at = 8;
        whole = false;
        while (at + 12 <= size) {
            std::fseek(file, at, SEEK_SET);
            if (std::fread(header, 1, 8, file) != 8)
                break;
            const unsigned long length = static_cast<unsigned long>(header[0]) << 24 | header[1] << 16 |
                                         header[2] << 8 | header[3];
            if (length > 0x7FFFFFFFUL || at + 12 + static_cast<long>(length) > size)
                break;
            at += 12 + static_cast<long>(length);
            if (std::memcmp(header + 4, "IEND", 4) == 0) {
                whole = true;
                break;
            }
        }
    }
    std::fclose(file);
    return whole;
}

static unsigned long BigEndian(const unsigned char* bytes, int count)
{
    unsigned long value = 0;
    for (int i = 0; i < count; i++)
        value = value << 8 | bytes[i];
    return value;
}

// The frame header of a JPEG: the first start-of-frame segment before the
// scan, whichever coding it names (not the tables that share its range).
static bool IsStartOfFrame(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

static bool DeclaredJPEGSize(FILE* file, long* width, long* height)
{
    std::fseek(file, 2, SEEK_SET);
    // Every segment moves the reader on, so a file of a few kilobytes cannot
    // hold more segments than this.
    for (int segment = 0; segment < 4096; segment++) {
        int marker = std::fgetc(file);
        if (marker != 0xFF)
            return false;
        while (marker == 0xFF)
            marker = std::fgetc(file);
        if (marker == EOF || marker == 0xD9 || marker == 0xDA)
            return false;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        unsigned char length[2];
        if (std::fread(length, 1, 2, file) != 2 || BigEndian(length, 2) < 2)
            return false;
        if (IsStartOfFrame(marker)) {
            unsigned char frame[5];
            if (std::fread(frame, 1, 5, file) != 5)
                return false;
            *height = static_cast<long>(BigEndian(frame + 1, 2));
            *width = static_cast<long>(BigEndian(frame + 3, 2));
            return true;
        }
        if (std::fseek(file, static_cast<long>(BigEndian(length, 2)) - 2, SEEK_CUR) != 0)
            return false;
    }
    return false;
}

bool DeclaredPictureSize(const char* path, long* width, long* height)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    static const unsigned char kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[24];
    const size_t got = std::fread(head, 1, sizeof head, file);
    bool known = false;
    if (got == sizeof head && std::memcmp(head, kPNGSignature, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
        *width = static_cast<long>(BigEndian(head + 16, 4));
        *height = static_cast<long>(BigEndian(head + 20, 4));
        known = true;
    } else if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        known = DeclaredJPEGSize(file, width, height);
    }
    std::fclose(file);
    return known;
}

namespace {

void StopOnPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnorePNGWarning(png_structp, png_const_charp) {}

// Reads a plain 8-bit RGB PNG (the generator's kind) into a 5-5-5 surface a
// row at a time, converting each row as a whole picture would be: the
// picture in true colour never stands in memory beside the surface. The
// answer is kNotPlain, with nothing read into the surface, for any other
// kind of file (the image library reads those), and kDamaged for a plain
// one that breaks off, whose rows read so far stay drawn.
enum class RowRead { kRead, kNotPlain, kDamaged };

RowRead ReadPlainPNGRows(const char* path, SDL_Surface* target)
{
    if (target->format->BitsPerPixel != 15)
        return RowRead::kNotPlain;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return RowRead::kNotPlain;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnPNGError, IgnorePNGWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Sized before the jump point: libpng's errors leave the function by a
    // long jump, and an object changed after it would be left unknown.
    std::vector<Uint8> row(static_cast<size_t>(kLargestPicture) * 3);
    volatile RowRead result = RowRead::kNotPlain;
    volatile bool reading = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        const bool plain = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
                           png_get_bit_depth(png, info) == 8 &&
                           png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
                           !png_get_valid(png, info, PNG_INFO_tRNS) &&
                           png_get_image_width(png, info) <= static_cast<png_uint_32>(kLargestPicture);
        const int width = static_cast<int>(png_get_image_width(png, info));
        const int height = static_cast<int>(png_get_image_height(png, info));
        if (plain) {
            reading = true;
            const int columns = std::min(width, target->w);
            SDL_LockSurface(target);
            for (int y = 0; y < height; y++) {
                png_read_row(png, row.data(), nullptr);
                if (y < target->h) {
                    Uint16* out = reinterpret_cast<Uint16*>(static_cast<Uint8*>(target->pixels) + y * target->pitch);
                    SDLU_Convert24To15Row(row.data(), out, columns, y);
                }
            }
            SDL_UnlockSurface(target);
            result = RowRead::kRead;
        }
    } else if (reading) {
        SDL_UnlockSurface(target);
        result = RowRead::kDamaged;
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    std::fclose(file);
    return result;
}

}  // namespace

// Whether the file's chunks are whole and its header claims a size the game
// can hold, with that size. The image library makes a surface as large as
// the header claims before it reads a pixel: a damaged file claiming a huge
// picture would take seconds and hundreds of megabytes only to be refused.
static bool ReadablePicture(const char* path, long* width, long* height)
{
    return PNGChunksAreWhole(path) && DeclaredPictureSize(path, width, height) && *width >= 1 && *height >= 1 &&
           *width <= kLargestPicture && *height <= kLargestPicture;
}

SDL_Surface* LoadPICTAsSurface(int n, int depth)
{
    const char* path = PICTFileName(n);
    long width = 0, height = 0;
    if (!ReadablePicture(path, &width, &height))
        return nullptr;
    if (depth == 16) {
        SDL_Rect whole = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
        SDL_Surface* surface = SDLU_InitSurface(&whole, 16);
        const RowRead read = ReadPlainPNGRows(path, surface);
        if (read == RowRead::kRead)
            return surface;
        SDL_FreeSurface(surface);
        if (read == RowRead::kDamaged)
            return nullptr;
    }
    SDL_Surface* surface = IMG_Load(path);
    if (surface == nullptr)
        return nullptr;
    // The game's largest picture is well inside this; a file claiming more is
    // damaged, and converting it would stall start-up for seconds.
    if (surface->w > kLargestPicture || surface->h > kLargestPicture) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    if (depth == 0)
        return surface;
    // SDL cannot blit into a 1-bit surface; a true-colour mask picture goes
    // through grey first, where black stays black.
    if (depth == 1 && surface->format->BitsPerPixel != 8)
        SDLU_ChangeSurfaceDepth(&surface, 8);
    SDLU_ChangeSurfaceDepth(&surface, depth);
    return surface;
}

void DrawPICTInSurface(SDL_Surface* target, int n)
{
    const char* path = PICTFileName(n);
    long width = 0, height = 0;
    if (ReadablePicture(path, &width, &height) && ReadPlainPNGRows(path, target) != RowRead::kNotPlain)
        return;
    SDL_Surface* picture = LoadPICTAsSurface(n, 0);
    if (picture == nullptr)
        return;
    SDL_Rect from = {0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
    SDL_Rect to = {0, 0, static_cast<Uint16>(target->w), static_cast<Uint16>(target->h)};
    SDLU_BlitSurfaceHQ(picture, &from, target, &to);
    SDL_FreeSurface(picture);
}

SDL_Surface* LoadRequiredPICT(int n, int depth, int minimumWidth, int minimumHeight)
{
    char message[96];
    SDL_Surface* surface = LoadPICTAsSurface(n, depth);
    if (surface == nullptr) {
        std::snprintf(message, sizeof message, "Picture %d (PICT_%d) is missing or corrupt", n, n);
        SDLU_Fatal(message);
    }
    // The drawing trusts these sizes, so a short picture must not get past here.
    if (surface->w < minimumWidth || surface->h < minimumHeight) {
        std::snprintf(message, sizeof message, "Picture %d (PICT_%d) is smaller than %d x %d", n, n,
                      minimumWidth, minimumHeight);
        SDLU_Fatal(message);
    }
    return surface;
}

void GetBlobGraphics()
{
    boardSurface[0] = LoadRequiredPICT(BoardPicture(0), 16, kBoardPictureWidth, kBoardPictureHeight);
    // The right board has a picture of its own only where the artwork wants one.
    boardSurface[1] = LoadPICTAsSurface(RightBoardPicture(0), 16);
    if (boardSurface[1] != nullptr && (boardSurface[1]->w < kBoardPictureWidth || boardSurface[1]->h < kBoardPictureHeight)) {
        SDL_FreeSurface(boardSurface[1]);
        boardSurface[1] = nullptr;
    }
    if (boardSurface[1] == nullptr)
        boardSurface[1] = LoadRequiredPICT(BoardPicture(0), 16, kBoardPictureWidth, kBoardPictureHeight);
    blobSurface = LoadRequiredPICT(kCandySheetPicture, 16, kSheetWidth, kSheetHeight);
    maskSurface = LoadRequiredPICT(kCandyMaskPicture, 1, kSheetWidth, kSheetHeight);
    charMaskSurface = LoadRequiredPICT(kCandyCharMaskPicture, 1, kSheetWidth, kSheetHeight);
    blastSurface = LoadRequiredPICT(kBlastPicture, 16, kBlastSize, kBlastSize * kBlastFrames);
    blastMaskSurface = LoadRequiredPICT(kBlastAlphaPicture, 16, kBlastSize, kBlastSize * kBlastFrames);
}

void InitPlayerWorlds()
{
    SDL_Rect board = {0, 0, kBoardWidth, kBoardHeight};
    for (int player = 0; player < 2; player++) {
        playerSurface[player] = SDLU_InitSurface(&board, 16);
        playerSpriteSurface[player] = SDLU_InitSurface(&board, 16);
    }
}
