/*
 * Shows a picture in a borderless, centred X11 window before the game opens its own screen, and on
 * the very first start keeps it up for its full time. The picture is loaded through SDL and
 * converted to a packed 24-bit RGB copy. ShowSplash paints that copy into a server-side pixmap
 * that becomes the window's background, so no event handling is needed. A transparent colour, when
 * one is set and the server has the Shape extension, becomes a one-bit mask that cuts matching
 * pixels out of the window. The display connection and the window live in the object from
 * RegAndCreateWindow until CloseSplash.
 */
#include "shell/splash.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cstdlib>
#include <thread>
#include <vector>

bool splashSeen = false;

void KeepSplashUp(std::chrono::steady_clock::time_point shown)
{
    // Later starts return at once, and sleep_until also returns at once when loading has already
    // taken longer than kSplashMilliseconds.
    if (splashSeen)
        return;
    std::this_thread::sleep_until(shown + std::chrono::milliseconds(kSplashMilliseconds));
    splashSeen = true;
}

CSplash::CSplash()
{
    Init();
}

CSplash::CSplash(const char* bitmapFile, unsigned long colour)
{
    Init();
    // No window exists yet, so this only stores the colour; the cut is made once
    // RegAndCreateWindow has built the window.
    SetBitmap(bitmapFile);
    SetTransparentColor(colour);
}

CSplash::~CSplash()
{
    FreeResources();
}

void CSplash::Init()
{
    display = nullptr;
    window = 0;
    transparentColor = 0;
    bitmapWidth = 0;
    bitmapHeight = 0;
    bitmap = nullptr;
    className = "SPLASH";
}

bool CSplash::SetBitmap(const char* file)
{
    return SetBitmap(SDL_LoadBMP(file));
}

bool CSplash::SetBitmap(SDL_Surface* newBitmap)
{
    // Any earlier picture is freed first. A null surface, which SDL_LoadBMP gives when it cannot
    // read the file, leaves no picture and still reports success.
    FreeResources();
    if (newBitmap == nullptr)
        return true;
    // The target format packs red, green and blue into three bytes with red in the low bits, which
    // PixelAt and the colour-key test rely on.
    SDL_PixelFormat rgb = {};
    rgb.BitsPerPixel = 24;
    rgb.BytesPerPixel = 3;
    rgb.Rmask = 0x0000FF;
    rgb.Gmask = 0x00FF00;
    rgb.Bmask = 0xFF0000;
    rgb.Rshift = 0;
    rgb.Gshift = 8;
    rgb.Bshift = 16;
    SDL_Surface* converted = SDL_ConvertSurface(newBitmap, &rgb, SDL_SWSURFACE);
    // The loaded surface is freed whether or not the conversion worked, so the caller gives up
    // ownership of it.
    SDL_FreeSurface(newBitmap);
    if (converted == nullptr)
        return false;
    bitmap = converted;
    bitmapWidth = converted->w;
    bitmapHeight = converted->h;
    return true;
}

bool CSplash::SetTransparentColor(unsigned long colour)
{
    transparentColor = colour;
    return MakeTransparent();
}

static const Uint8* PixelAt(const SDL_Surface* surface, int x, int y)
{
    // Three bytes a pixel and rows pitch bytes apart, the layout of the converted copy.
    return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
}

bool CSplash::MakeTransparent()
{
    // There is nothing to cut without a window, a colour or a picture, and a colour of 0 means
    // none. Without the Shape extension the window stays rectangular; both cases still report
    // success.
    if (window == 0 || transparentColor == 0 || bitmap == nullptr)
        return true;
    int eventBase, errorBase;
    if (!XShapeQueryExtension(display, &eventBase, &errorBase))
        return true;

    const Uint8 keyRed = transparentColor & 0xFF;
    const Uint8 keyGreen = (transparentColor >> 8) & 0xFF;
    const Uint8 keyBlue = (transparentColor >> 16) & 0xFF;
    // Mask rows are padded to whole bytes, and bit x%8 of byte x/8 stands for column x, lowest bit
    // first as XBM data is laid out; a 100-pixel row takes 13 bytes.
    const int rowBytes = (bitmapWidth + 7) / 8;
    std::vector<char> bits(static_cast<size_t>(rowBytes) * bitmapHeight, 0);
    for (int y = 0; y < bitmapHeight; y++) {
        for (int x = 0; x < bitmapWidth; x++) {
            const Uint8* p = PixelAt(bitmap, x, y);
            // Set bits are kept, while pixels equal to the key colour stay 0 and are cut out of
            // the window's bounding shape.
            if (p[0] != keyRed || p[1] != keyGreen || p[2] != keyBlue)
                bits[y * rowBytes + x / 8] |= static_cast<char>(1 << (x % 8));
        }
    }
    Pixmap shape = XCreateBitmapFromData(display, window, bits.data(), bitmapWidth, bitmapHeight);
    XShapeCombineMask(display, window, ShapeBounding, 0, 0, shape, ShapeSet);
    // The mask is copied into the window's shape, so the pixmap can be freed at once.
    XFreePixmap(display, shape);
    return true;
}

void CSplash::ShowSplash()
{
    // Any window shown earlier is closed first, so a second call leaves one window and one display
    // connection.
    CloseSplash();
    RegAndCreateWindow();
}

static unsigned long PackPixel(const Visual* visual, const Uint8* rgb)
{
    // Fits each 8-bit channel into the visual's mask by finding the mask's shift and width and
    // scaling the channel down or up to that width. On a 5-6-5 visual the red mask 0xF800 has
    // shift 11 and width 5, so red 255 becomes 31 and lands as 0xF800.
    unsigned long pixel = 0;
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    for (int channel = 0; channel < 3; channel++) {
        unsigned long mask = masks[channel];
        if (mask == 0)
            continue;
        int shift = 0;
        while (!((mask >> shift) & 1))
            shift++;
        int width = 0;
        while ((mask >> (shift + width)) & 1)
            width++;
        const unsigned long value = width >= 8 ? static_cast<unsigned long>(rgb[channel]) << (width - 8)
                                               : static_cast<unsigned long>(rgb[channel]) >> (8 - width);
        pixel |= (value << shift) & mask;
    }
    return pixel;
}

Window CSplash::RegAndCreateWindow()
{
    // Returns 0, with no window, when there is no usable picture, no display, or a default visual
    // that is not TrueColor; of these, only the last had opened a connection, and it closes it
    // again.
    if (bitmap == nullptr || bitmapWidth <= 0 || bitmapHeight <= 0)
        return 0;
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (visual->c_class != TrueColor) {
        XCloseDisplay(display);
        display = nullptr;
        return 0;
    }

    // Centred on the screen: a 400-pixel picture on a 1920-pixel screen starts at x 760.
    const int x = (DisplayWidth(display, screen) - bitmapWidth) >> 1;
    const int y = (DisplayHeight(display, screen) - bitmapHeight) >> 1;
    XSetWindowAttributes attributes = {};
    // Override-redirect keeps the window manager from framing or moving the window.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    window = XCreateWindow(display, RootWindow(display, screen), x, y, bitmapWidth, bitmapHeight, 0, depth,
                           InputOutput, visual, CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display, window, "Banner");

    // The picture becomes the window's background, so the server paints it
    // without a message loop on our side.
    XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, bitmapWidth, bitmapHeight, 32, 0);
    // XDestroyImage below frees this buffer together with the image.
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * bitmapHeight));
    for (int row = 0; row < bitmapHeight; row++)
        for (int column = 0; column < bitmapWidth; column++)
            XPutPixel(image, column, row, PackPixel(visual, PixelAt(bitmap, column, row)));
    Pixmap picture = XCreatePixmap(display, window, bitmapWidth, bitmapHeight, depth);
    GC gc = XCreateGC(display, picture, 0, nullptr);
    XPutImage(display, picture, gc, image, 0, 0, 0, 0, bitmapWidth, bitmapHeight);
    XFreeGC(display, gc);
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display, window, picture);
    // The window keeps its background after the pixmap's id is freed.
    XFreePixmap(display, picture);

    // A window exists only from here on, so this is where the stored transparent colour takes
    // effect.
    MakeTransparent();
    XMapRaised(display, window);
    XClearWindow(display, window);
    // The flush sends the queued requests now, since nothing on this side reads events afterwards.
    XFlush(display);
    return window;
}

bool CSplash::CloseSplash()
{
    // Reports false when no window is up, and leaves the display untouched.
    if (window == 0)
        return false;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    window = 0;
    display = nullptr;
    return true;
}

void CSplash::FreeResources()
{
    // Frees only the picture; the window, if any, is left to CloseSplash.
    if (bitmap != nullptr) {
        SDL_FreeSurface(bitmap);
        bitmap = nullptr;
    }
}
