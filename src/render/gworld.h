#pragma once
// Numbered pictures from the resource folder, and the long-lived surfaces of
// the boards and the candy sheet.
#include <SDL.h>

extern SDL_Surface* boardSurface[2];
extern SDL_Surface* blobSurface;
extern SDL_Surface* maskSurface;
extern SDL_Surface* charMaskSurface;
extern SDL_Surface* blastSurface;
extern SDL_Surface* blastMaskSurface;
extern SDL_Surface* playerSurface[2];
extern SDL_Surface* playerSpriteSurface[2];

bool PICTExists(int n);
// The width and height a PNG's or a JPEG's header declares, read before any
// decoding; false for a file that is neither or whose header is cut short.
bool DeclaredPictureSize(const char* path, long* width, long* height);
SDL_Surface* LoadPICTAsSurface(int n, int depth);
void DrawPICTInSurface(SDL_Surface* target, int n);
void GetBlobGraphics();
void InitPlayerWorlds();

// For pictures the game cannot start without: a missing or undersized one ends
// the program through Error, naming the picture.
SDL_Surface* LoadRequiredPICT(int n, int depth, int minimumWidth, int minimumHeight);
