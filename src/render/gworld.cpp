#include "render/gworld.h"

#include <SDL_image.h>
#include <cstdio>
#include <cstring>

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

SDL_Surface* LoadPICTAsSurface(int n, int depth)
{
    const char* path = PICTFileName(n);
    if (!PNGChunksAreWhole(path))
        return nullptr;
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
