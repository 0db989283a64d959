#include "platform/SDLU.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>

#include "platform/display.h"
#include "platform/framelog.h"
#include "platform/gameticks.h"
#include "platform/pad.h"

SDL_Surface* frontSurface = nullptr;
SDL_Surface* s_acquireList[k_acquireMax];
int s_acquireHead = -1;
bool s_isForeground = true;
int s_mouseButton = 0;
MPoint s_mousePosition = {0, 0};
bool s_interestedInTyping = false;
char s_keyBufferASCII[k_keyBufferSize];
SDLKey s_keyBufferSDL[k_keyBufferSize];
int s_keyBufferPutAt = 0;
int s_keyBufferPullFrom = 0;
int s_keyBufferFilled = 0;

float s_brightness = 1.0f;
Uint16 s_brightnessRamp[256];
SDL_Surface* s_videoSurface = nullptr;
Placement s_placement = {1, 0, 0};

// Each 5-6-5 pixel of the picture as the real screen shows it at the current
// brightness; not looked at while the screen shows every pixel as it is.
static ScreenPixels s_screenPixel;
static bool s_screenShowsPixelsAsTheyAre = false;
static bool s_toggleRequested = false;

static void NothingHappens()
{
}

static void WriteFatalError(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
}

void (*quitHook)() = NothingHappens;
void (*focusLostHook)() = NothingHappens;
void (*focusRegainedHook)() = NothingHappens;
void (*fatalErrorHook)(const char* message) = WriteFatalError;

void SDLU_Fatal(const char* message)
{
    fatalErrorHook(message);
    std::exit(1);
}

SDL_Rect* SDLU_MRectToSDLRect(const MRect* in, SDL_Rect* out)
{
    out->x = in->left;
    out->y = in->top;
    out->w = static_cast<Uint16>(in->right - in->left);
    out->h = static_cast<Uint16>(in->bottom - in->top);
    return out;
}

void SDLUi_SetGrayscaleColors(SDL_Surface* surface)
{
    SDL_Color colors[256];
    for (int i = 0; i < 256; i++) {
        const Uint8 grey = static_cast<Uint8>(255 - i);
        colors[i].r = colors[i].g = colors[i].b = grey;
        colors[i].unused = 0;
    }
    SDL_SetColors(surface, colors, 0, 256);
}

SDL_Surface* SDLU_InitSurface(SDL_Rect* rect, int depth)
{
    SDL_Surface* surface = nullptr;
    switch (depth) {
    case 16:
        surface = SDL_CreateRGBSurface(SDL_SWSURFACE, rect->w, rect->h, 15, 0x7C00, 0x03E0, 0x001F, 0);
        if (surface != nullptr)
            SDL_FillRect(surface, rect, SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF));
        break;
    case 8:
        surface = SDL_CreateRGBSurface(SDL_SWSURFACE, rect->w, rect->h, 8, 0, 0, 0, 0);
        if (surface != nullptr) {
            SDLUi_SetGrayscaleColors(surface);
            SDL_FillRect(surface, rect, 0);
        }
        break;
    case 1:
        surface = SDL_CreateRGBSurface(SDL_SWSURFACE, rect->w, rect->h, 1, 0, 0, 0, 0);
        if (surface != nullptr) {
            SDL_Color colors[2] = {{0xFF, 0xFF, 0xFF, 0}, {0, 0, 0, 0}};
            SDL_SetColors(surface, colors, 0, 2);
        }
        break;
    default:
        break;
    }
    if (surface == nullptr)
        SDLU_Fatal("SDLU_InitSurface: SDL_CreateRGBSurface");
    return surface;
}

static SDL_Rect WholeSurface(const SDL_Surface* surface)
{
    SDL_Rect rect = {0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
    return rect;
}

// The clipping shared by the 15/16-bit converters: the source position and the
// destination surface's size limit the copy; the clip rectangle is not used.
// Returns false (and empties the destination rectangle) when nothing is left.
static bool ClipWordBlit(SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect, int* sx, int* sy)
{
    int dx = dstRect->x, dy = dstRect->y, w = dstRect->w, h = dstRect->h;
    *sx = srcRect->x;
    *sy = srcRect->y;
    if (*sx < 0) { w += *sx; dx -= *sx; *sx = 0; }
    if (dx < 0) { w += dx; *sx -= dx; dx = 0; }
    if (dx + w > dst->w) w = dst->w - dx;
    if (*sy < 0) { h += *sy; dy -= *sy; *sy = 0; }
    if (dy < 0) { h += dy; *sy -= dy; dy = 0; }
    if (dy + h > dst->h) h = dst->h - dy;
    if (w < 1 || h < 1) {
        dstRect->w = dstRect->h = 0;
        return false;
    }
    dstRect->x = static_cast<Sint16>(dx);
    dstRect->y = static_cast<Sint16>(dy);
    dstRect->w = static_cast<Uint16>(w);
    dstRect->h = static_cast<Uint16>(h);
    return true;
}

template <typename Convert>
static void BlitWords(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect, Convert convert)
{
    SDL_Rect wholeSrc = WholeSurface(src), wholeDst = WholeSurface(dst);
    if (srcRect == nullptr) srcRect = &wholeSrc;
    if (dstRect == nullptr) dstRect = &wholeDst;
    int sx, sy;
    if (!ClipWordBlit(srcRect, dst, dstRect, &sx, &sy))
        return;
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    // Read once: a word written to the surface might, as far as the compiler
    // knows, be the rectangle's own width, which would keep the row's loop
    // from converting several words at once.
    const int width = dstRect->w, height = dstRect->h, dx = dstRect->x, dy = dstRect->y;
    for (int row = 0; row < height; row++) {
        const Uint16* in = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(src->pixels) +
                                                           (sy + row) * src->pitch) + sx;
        Uint16* out = reinterpret_cast<Uint16*>(static_cast<Uint8*>(dst->pixels) + (dy + row) * dst->pitch) + dx;
        for (int column = 0; column < width; column++)
            out[column] = convert(in[column]);
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

void SDLUi_Blit15BitTo16Bit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect)
{
    BlitWords(src, srcRect, dst, dstRect, [](Uint16 c) {
        return static_cast<Uint16>((c & 0x1F) | ((c << 1) & 0xFFC0) | ((c >> 4) & 0x0020));
    });
}

void SDLUi_Blit16BitTo15Bit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect)
{
    BlitWords(src, srcRect, dst, dstRect, [](Uint16 c) {
        return static_cast<Uint16>((c & 0x1F) | ((c >> 1) & 0x7FE0));
    });
}

void SDLUi_Blit8BitTo1Bit(SDL_Surface* src, SDL_Rect*, SDL_Surface* dst, SDL_Rect* dstRect)
{
    SDL_Rect wholeDst = WholeSurface(dst);
    if (dstRect == nullptr) dstRect = &wholeDst;
    const SDL_Color* palette = src->format->palette != nullptr ? src->format->palette->colors : nullptr;
    const int rows = std::min<int>(dstRect->h, dst->h);
    const int bytesPerRow = std::min<int>((dstRect->w + 7) / 8, dst->pitch);
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int y = 0; y < rows; y++) {
        const Uint8* in = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
        Uint8* out = static_cast<Uint8*>(dst->pixels) + y * dst->pitch;
        for (int byte = 0; byte < bytesPerRow; byte++) {
            Uint8 bits = 0;
            for (int bit = 0; bit < 8; bit++) {
                const int x = byte * 8 + bit;
                const bool black = y < src->h && x < src->w && palette != nullptr && palette[in[x]].r == 0;
                if (black)
                    bits |= static_cast<Uint8>(0x80 >> bit);
            }
            out[byte] = bits;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

void SDLU_Convert24To15Row(const Uint8* in, Uint16* out, int width, int row)
{
    static Uint8 truncating[256], rounding[256];
    static bool tablesReady = false;
    if (!tablesReady) {
        for (int v = 0; v < 256; v++) {
            truncating[v] = static_cast<Uint8>(v >> 3);
            rounding[v] = static_cast<Uint8>(std::min(31, (v + 4) >> 3));
        }
        tablesReady = true;
    }
    for (int column = 0; column < width; column++, in += 3) {
        const Uint8* table = ((row + column) & 1) == 0 ? rounding : truncating;
        out[column] = static_cast<Uint16>((table[in[0]] << 10) | (table[in[1]] << 5) | table[in[2]]);
    }
}

void SDLUi_Blit24BitTo15BitHQ(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect)
{
    SDL_Rect wholeSrc = WholeSurface(src), wholeDst = WholeSurface(dst);
    if (srcRect == nullptr) srcRect = &wholeSrc;
    if (dstRect == nullptr) dstRect = &wholeDst;
    int sx = srcRect->x, sy = srcRect->y, sw = srcRect->w, sh = srcRect->h;
    int dx = dstRect->x, dy = dstRect->y, dw = dstRect->w, dh = dstRect->h;
    if (dx < 0) { dw += dx; sw += dx; sx -= dx; dx = 0; }
    if (dy < 0) { dh += dy; sh += dy; sy -= dy; dy = 0; }
    if (dx + dw > dst->w) dw = dst->w - dx;
    if (dy + dh > dst->h) dh = dst->h - dy;
    if (sx < 0) { sw += sx; dw += sx; dx -= sx; sx = 0; }
    if (sy < 0) { sh += sy; dh += sy; dy -= sy; sy = 0; }
    if (sx + sw > src->w) sw = src->w - sx;
    if (sy + sh > src->h) sh = src->h - sy;
    const int w = std::min(dw, sw), h = std::min(dh, sh);
    if (w < 1 || h < 1) {
        dstRect->w = dstRect->h = 0;
        return;
    }
    dstRect->x = static_cast<Sint16>(dx);
    dstRect->y = static_cast<Sint16>(dy);
    dstRect->w = static_cast<Uint16>(w);
    dstRect->h = static_cast<Uint16>(h);

    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int row = 0; row < h; row++) {
        const Uint8* in = static_cast<const Uint8*>(src->pixels) + (sy + row) * src->pitch + sx * 3;
        Uint16* out = reinterpret_cast<Uint16*>(static_cast<Uint8*>(dst->pixels) + (dy + row) * dst->pitch) + dx;
        SDLU_Convert24To15Row(in, out, w, row);
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

int SDLU_BlitSurface(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect)
{
    const int from = src->format->BitsPerPixel, to = dst->format->BitsPerPixel;
    if (from == 8 && to == 1)
        SDLUi_Blit8BitTo1Bit(src, srcRect, dst, dstRect);
    else if (from == 15 && to == 16)
        SDLUi_Blit15BitTo16Bit(src, srcRect, dst, dstRect);
    else if (from == 16 && to == 15)
        SDLUi_Blit16BitTo15Bit(src, srcRect, dst, dstRect);
    else
        return SDL_UpperBlit(src, srcRect, dst, dstRect);
    return 0;
}

int SDLU_BlitSurfaceHQ(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect)
{
    if (src->format->BitsPerPixel == 24 && dst->format->BitsPerPixel == 15) {
        SDLUi_Blit24BitTo15BitHQ(src, srcRect, dst, dstRect);
        return 0;
    }
    return SDLU_BlitSurface(src, srcRect, dst, dstRect);
}

void SDLU_ChangeSurfaceDepth(SDL_Surface** surface, int depth)
{
    SDL_Rect rect = WholeSurface(*surface);
    SDL_Surface* converted = SDLU_InitSurface(&rect, depth);
    SDL_Rect srcRect = rect, dstRect = rect;
    SDLU_BlitSurfaceHQ(*surface, &srcRect, converted, &dstRect);
    SDL_FreeSurface(*surface);
    *surface = converted;
}

void SDLU_GetPixel(SDL_Surface* surface, int x, int y, SDL_Color* out)
{
    const int bytes = surface->format->BytesPerPixel;
    const Uint8* at = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    Uint32 pixel = 0;
    switch (bytes) {
    case 1: pixel = *at; break;
    case 2: pixel = *reinterpret_cast<const Uint16*>(at); break;
    case 4: pixel = *reinterpret_cast<const Uint32*>(at); break;
    default: break;
    }
    SDL_GetRGB(pixel, surface->format, &out->r, &out->g, &out->b);
}

void SDLU_BlitFrontSurface(SDL_Surface* src, SDL_Rect* srcRect, SDL_Rect* dstRect)
{
    SDLU_BlitSurface(src, srcRect, frontSurface, dstRect);
    SDLU_UpdateRect(frontSurface, dstRect->x, dstRect->y, dstRect->w, dstRect->h);
}

void SDLU_AcquireSurface(SDL_Surface* surface)
{
    if (s_acquireHead + 1 >= k_acquireMax)
        SDLU_Fatal("SDLU_AcquireSurface: overflow");
    s_acquireList[++s_acquireHead] = surface;
}

SDL_Surface* SDLU_GetCurrentSurface()
{
    return s_acquireList[s_acquireHead];
}

void SDLU_ReleaseSurface(SDL_Surface* surface)
{
    if (s_acquireHead < 0)
        SDLU_Fatal("SDLU_ReleaseSurface: underflow");
    if (s_acquireList[s_acquireHead] != surface)
        SDLU_Fatal("SDLU_ReleaseSurface: out of order");
    s_acquireHead--;
}

// Brightness ---------------------------------------------------------------

void SDLU_SetBrightness(float b)
{
    s_brightness = b;
    for (int i = 0; i < 256; i++)
        s_brightnessRamp[i] = static_cast<Uint16>(i * b * 257.0);
    if (s_videoSurface != nullptr)
        s_screenShowsPixelsAsTheyAre = BuildScreenPixels(&s_screenPixel, s_videoSurface->format, s_brightnessRamp);
    if (frontSurface != nullptr)
        SDLU_Flip(frontSurface);
}

// The screen ---------------------------------------------------------------

static bool StoreMouse(Uint16 x, Uint16 y);

// SDL learns where the pointer is only when it moves, and a new mode starts
// it at the top left corner; a screen just opened asks the X server, so the
// game's arrow stands under the pointer from the first frame.
static void ReadPointerNow()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
        return;
    Window root, child;
    int rootX, rootY, x, y;
    unsigned int buttons;
    info.info.x11.lock_func();
    const Bool sameScreen =
        XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y, &buttons);
    info.info.x11.unlock_func();
    if (sameScreen && x >= 0 && y >= 0 && x < s_videoSurface->w && y < s_videoSurface->h)
        StoreMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
}

// The screen rectangles changed since the last frame was shown. X shows a
// frame's changes in one request, and waits for the server once.
static const int kUnshownMax = 64;
static SDL_Rect s_unshown[kUnshownMax];
static int s_unshownCount = 0;

// Opens the real screen and centres the picture on it at the largest factor
// that fits (or at most the given one). The picture itself stays in frontSurface.
static bool OpenVideo(int width, int height, int depth, Uint32 flags, int scale)
{
    // Asynchronous: a frame sent to the X server is not waited for.
    s_videoSurface = SDL_SetVideoMode(width, height, depth, flags | SDL_ASYNCBLIT);
    if (s_videoSurface == nullptr)
        return false;
    s_placement = CentrePicture(s_videoSurface->w, s_videoSurface->h,
                                std::min(scale, FittingScale(s_videoSurface->w, s_videoSurface->h)));
    s_screenShowsPixelsAsTheyAre = BuildScreenPixels(&s_screenPixel, s_videoSurface->format, s_brightnessRamp);
    SDL_FillRect(s_videoSurface, nullptr, 0);
    ReadPointerNow();
    s_unshownCount = 0;
    return true;
}

// The game draws in 5-6-5, whatever the real screen's format.
static SDL_Surface* NewPictureSurface(int width, int height)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
}

SDL_Surface* SDLU_SetVideoMode(int width, int height, int depth, Uint32 flags)
{
    if (!OpenVideo(width, height, depth, flags, 1))
        return nullptr;
    return NewPictureSurface(width, height);
}

// The desktop's own size, read before the first mode is set: fullscreen uses
// it as it is, so the monitor never changes mode.
static int s_desktopWidth = 0, s_desktopHeight = 0;

static bool OpenChosenScreen()
{
    const int scale = ScaleFor(displayChoice, s_desktopWidth, s_desktopHeight);
    if (displayChoice.windowed != 0)
        return OpenVideo(kPictureWidth * scale, kPictureHeight * scale, 0, SDL_SWSURFACE, scale);
    return OpenVideo(s_desktopWidth, s_desktopHeight, 0, SDL_SWSURFACE | SDL_FULLSCREEN, scale);
}

SDL_Surface* SDLU_OpenScreen()
{
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    s_desktopWidth = desktop != nullptr && desktop->current_w > 0 ? desktop->current_w : kPictureWidth;
    s_desktopHeight = desktop != nullptr && desktop->current_h > 0 ? desktop->current_h : kPictureHeight;
    // A window opens in the middle of the desktop unless the player says otherwise.
    setenv("SDL_VIDEO_CENTERED", "1", 0);
    // Fullscreen grabs the pointer, and SDL turns a hidden pointer that is
    // grabbed into relative motion once the window has every kind of focus,
    // which depends on where the pointer happened to be as the window came
    // up: the game's arrow then starts at the corner and follows sums of
    // moves (or, through DGA, nothing) instead of the pointer. The game
    // points at things, so the pointer's own position is what it needs.
    setenv("SDL_MOUSE_RELATIVE", "0", 0);
    const int asked = displayChoice.scale;
    if (FitChoiceToDesktop(&displayChoice, s_desktopWidth, s_desktopHeight))
        std::fprintf(stderr, "sugarquake: a scale of %d does not fit the %d x %d desktop; using %d\n", asked,
                     s_desktopWidth, s_desktopHeight, displayChoice.scale);
    if (!OpenChosenScreen())
        return nullptr;
    return NewPictureSurface(kPictureWidth, kPictureHeight);
}

void SDLU_ToggleFullscreen()
{
    if (s_videoSurface == nullptr)
        return;
    displayChoice.windowed = displayChoice.windowed != 0 ? 0 : 1;
    if (!OpenChosenScreen()) {
        displayChoice.windowed = displayChoice.windowed != 0 ? 0 : 1;
        if (!OpenChosenScreen())
            SDLU_Fatal("SDLU_ToggleFullscreen: SDL_SetVideoMode");
    }
    if (frontSurface != nullptr)
        SDLU_Flip(frontSurface);
}

void SDLU_ReopenScreen()
{
    if (s_videoSurface == nullptr)
        return;
    if (!OpenChosenScreen())
        SDLU_Fatal("SDLU_ReopenScreen: SDL_SetVideoMode");
    if (frontSurface != nullptr)
        SDLU_Flip(frontSurface);
}

int SDLU_LargestScale()
{
    return FittingScale(s_desktopWidth, s_desktopHeight);
}

static bool ClipToScreen(SDL_Surface* screen, Sint32* x, Sint32* y, Sint32* w, Sint32* h)
{
    if (*w == 0 && *h == 0 && *x == 0 && *y == 0) {
        *w = screen->w;
        *h = screen->h;
    }
    if (*x < 0) { *w += *x; *x = 0; }
    if (*y < 0) { *h += *y; *y = 0; }
    *w = std::min<Sint32>(*w, screen->w - *x);
    *h = std::min<Sint32>(*h, screen->h - *y);
    return *w > 0 && *h > 0;
}

// Copies a rectangle of what the game drew to the real screen, magnified and
// at the current brightness, and returns the screen rectangle it covered.
static SDL_Rect Present(SDL_Surface* screen, Sint32 x, Sint32 y, Sint32 w, Sint32 h)
{
    const SDL_Rect area = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                           static_cast<Uint16>(h)};
    PresentScaled(screen, area, s_videoSurface, s_placement, s_screenShowsPixelsAsTheyAre ? nullptr : &s_screenPixel);
    return PictureToScreen(s_placement, area);
}

void SDLU_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    if (s_videoSurface == nullptr || screen == nullptr)
        return;
    Sint32 width = static_cast<Sint32>(w), height = static_cast<Sint32>(h);
    if (!ClipToScreen(screen, &x, &y, &width, &height))
        return;
    if (s_unshownCount == kUnshownMax)
        SDLU_ShowFrame();
    s_unshown[s_unshownCount++] = Present(screen, x, y, width, height);
}

void SDLU_Flip(SDL_Surface* screen)
{
    if (s_videoSurface == nullptr || screen == nullptr)
        return;
    Present(screen, 0, 0, screen->w, screen->h);
    SDL_Flip(s_videoSurface);
    s_unshownCount = 0;
    LogShownFrame(1);
}

void SDLU_ShowFrame()
{
    if (s_unshownCount == 0)
        return;
    // Rectangles left over from a screen closed since are not shown.
    if (SDL_GetVideoSurface() == s_videoSurface) {
        SDL_UpdateRects(s_videoSurface, s_unshownCount, s_unshown);
        LogShownFrame(s_unshownCount);
    }
    s_unshownCount = 0;
}

void SDLU_WaitForTick(uint32_t tick)
{
    // SDL's clock only ever sleeps past the time asked for. The bound keeps a
    // tick out of reach (the clock wraps after 49 days) from stopping the game.
    const Uint32 kLongestWait = 100;
    SDLU_ShowFrame();
    const Uint32 wait = std::min<Uint32>(MillisecondsUntilTick(tick), kLongestWait);
    if (wait > 0)
        SDL_Delay(wait);
}

// Events -------------------------------------------------------------------

static volatile std::sig_atomic_t s_quitSignalled = 0;

static void NoteQuitSignal(int)
{
    s_quitSignalled = 1;
}

void SDLU_CatchQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = NoteQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // A closed terminal (SIGHUP) ends the game as a kill does, through the
    // orderly quit that closes the replay and tells the other player.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A write to a peer or a pipe that went away fails with EPIPE instead of
    // killing the game mid-write.
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

static void TakeQuitSignal()
{
    if (s_quitSignalled != 0)
        quitHook();
}

static Uint32 s_pressCount = 0;

// The modules see the mouse in the picture's own coordinates, whatever the scale.
static bool StoreMouse(Uint16 x, Uint16 y)
{
    return ScreenToPicture(s_placement, x, y, &s_mousePosition);
}

static void BufferTyped(char ascii, SDLKey key)
{
    if (!s_interestedInTyping || s_keyBufferFilled >= k_keyBufferSize)
        return;
    s_keyBufferASCII[s_keyBufferPutAt] = ascii;
    s_keyBufferSDL[s_keyBufferPutAt] = key;
    s_keyBufferPutAt = (s_keyBufferPutAt + 1) & (k_keyBufferSize - 1);
    s_keyBufferFilled++;
}

// A pad in a menu types the keys the keyboard would: arrows, Return, Escape.
static void TakePadEvent(const SDL_Event& event)
{
    if (event.type == SDL_JOYBUTTONDOWN)
        s_pressCount++;
    const SDLKey key = PadTakeEvent(event);
    if (key == SDLK_UNKNOWN)
        return;
    BufferTyped(key == SDLK_RETURN ? '\r' : key == SDLK_ESCAPE ? '\x1B' : '\0', key);
}

static bool IsAltEnter(const SDL_keysym& key)
{
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & (KMOD_LALT | KMOD_RALT));
}

int SDLU_EventFilter(const SDL_Event* event)
{
    switch (event->type) {
    case SDL_KEYDOWN: {
        const SDL_keysym& key = event->key.keysym;
        // The mode cannot change inside SDL's own event handling; the pump does it after.
        if (IsAltEnter(key)) {
            s_toggleRequested = true;
            break;
        }
        if (key.unicode <= 127)
            BufferTyped(static_cast<char>(key.unicode & 0xFF), key.sym);
        if (key.sym == SDLK_F4 && (key.mod & (KMOD_LALT | KMOD_RALT)))
            quitHook();
        s_pressCount++;
        break;
    }
    case SDL_MOUSEMOTION:
        StoreMouse(event->motion.x, event->motion.y);
        // Motion can end a press whose release was missed, never start one:
        // a press on the black bars stays ignored when dragged onto the picture.
        if ((event->motion.state & SDL_BUTTON(SDL_BUTTON_LEFT)) == 0)
            s_mouseButton = 0;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (StoreMouse(event->button.x, event->button.y) && event->button.button == SDL_BUTTON_LEFT) {
            s_mouseButton = 1;
            s_pressCount++;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event->button.button == SDL_BUTTON_LEFT)
            s_mouseButton = 0;
        StoreMouse(event->button.x, event->button.y);
        break;
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        TakePadEvent(*event);
        break;
    case SDL_QUIT:
        quitHook();
        break;
    case SDL_ACTIVEEVENT:
        if (event->active.state & SDL_APPINPUTFOCUS) {
            if (!event->active.gain && s_isForeground) {
                s_isForeground = false;
                focusLostHook();
            } else if (event->active.gain && !s_isForeground) {
                s_isForeground = true;
                focusRegainedHook();
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

void SDLU_PumpEvents()
{
    // What was drawn before the game looks at its input is on screen by then.
    SDLU_ShowFrame();
    TakeQuitSignal();
    static uint32_t lastPump = 0;
    const uint32_t now = MTickCount();
    if (now != lastPump) {
        // The filter has already seen what the devices sent; what is left was pushed.
        SDL_Event event;
        while (SDL_PollEvent(&event))
            SDLU_EventFilter(&event);
        lastPump = now;
    }
    SDLU_ToggleIfRequested();
}

void SDLU_ToggleIfRequested()
{
    if (!s_toggleRequested)
        return;
    s_toggleRequested = false;
    SDLU_ToggleFullscreen();
}

// Sleeps until the next tick, or until the X server sends the window
// something (a key, the mouse, the focus), whichever comes first: a loop that
// yields wakes once a tick while nothing happens, and at once for the player.
// SDL reads the pads only as it pumps, so while one is open the nap stays as
// short as it always was; so it does without an X screen (the tests' dummy).
static void WaitForTickOrInput()
{
    const Uint32 kNapMs = 2;
    const Uint32 kLongestWait = 100;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) {
        SDL_Delay(kNapMs);
        return;
    }
    Uint32 wait = std::min<Uint32>(MillisecondsUntilTick(MTickCount() + 1), kLongestWait);
    if (PadCount() > 0)
        wait = std::min(wait, kNapMs);
    if (wait == 0)
        return;
    Display* display = info.info.x11.display;
    // Sends what was drawn and reads what has come, without waiting.
    info.info.x11.lock_func();
    const int queued = XEventsQueued(display, QueuedAfterFlush);
    info.info.x11.unlock_func();
    if (queued > 0)
        return;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(wait));
}

void SDLU_Yield()
{
    SDLU_ShowFrame();
    WaitForTickOrInput();
    SDL_PumpEvents();
    SDLU_ToggleIfRequested();
    TakeQuitSignal();
}

bool SDLU_IsForeground()
{
    return s_isForeground;
}

// Typing -------------------------------------------------------------------

void SDLU_StartWatchingTyping()
{
    s_keyBufferPutAt = s_keyBufferPullFrom = s_keyBufferFilled = 0;
    s_interestedInTyping = true;
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
}

void SDLU_StopWatchingTyping()
{
    s_interestedInTyping = false;
    SDL_EnableUNICODE(0);
    SDL_EnableKeyRepeat(0, 0);
}

bool SDLU_CheckTyping(char* ascii, SDLKey* key)
{
    if (s_keyBufferFilled == 0) {
        *ascii = 0;
        *key = SDLK_UNKNOWN;
        return false;
    }
    *ascii = s_keyBufferASCII[s_keyBufferPullFrom];
    *key = s_keyBufferSDL[s_keyBufferPullFrom];
    s_keyBufferPullFrom = (s_keyBufferPullFrom + 1) & (k_keyBufferSize - 1);
    s_keyBufferFilled--;
    return true;
}

// Mouse --------------------------------------------------------------------

void SDLU_GetMouse(MPoint* point)
{
    SDLU_PumpEvents();
    *point = s_mousePosition;
}

int SDLU_Button()
{
    SDLU_PumpEvents();
    return s_mouseButton;
}

// Presses -------------------------------------------------------------------

Uint32 SDLU_PressCount()
{
    SDLU_PumpEvents();
    return s_pressCount;
}

bool SDLU_FreshPress(Uint32 countWhenShown)
{
    return SDLU_PressCount() != countWhenShown;
}
