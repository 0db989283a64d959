/*
 * Shows a fixed-size X11 window with the message lines and an OK button, drawn in the "fixed"
 * font, and blocks until it is dismissed by OK, Enter, keypad Enter, space, Escape or the window
 * manager's close. The layout is computed once from the widest line, and every Expose redraws it
 * all. NextEvent limits the wait only until the window is mapped; after MapNotify, waiting is
 * unbounded. The function opens its own display connection and frees the window, font, GC and
 * connection before returning.
 */
#include "platform/messagebox.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

// A box the display never shows cannot be answered: past this, the caller
// goes on without the answer (the message is on stderr already).
static const int kMapDeadlineMs = 10000;

// Waits for the next event, but only until the deadline when `bounded`; false when it passed.
static bool NextEvent(Display* display, bool bounded, std::chrono::steady_clock::time_point deadline,
                      XEvent* event)
{
    // The deadline is checked only while nothing is queued; poll wakes on activity on the
    // connection, and the loop then asks XPending again.
    while (bounded && XPending(display) == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display, event);
    return true;
}

// A trailing newline yields an empty last line, and empty text yields one empty line: "a\nb\n"
// gives "a", "b", "".
static std::vector<std::string> SplitLines(const char* text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* c = text; *c != '\0'; c++) {
        if (*c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *c;
        }
    }
    lines.push_back(line);
    return lines;
}

void ShowMessageBox(const char* caption, const char* text)
{
    Display* display = XOpenDisplay(nullptr);
    // Without a display or the font, the function returns at once and shows nothing.
    if (display == nullptr)
        return;
    const int screen = DefaultScreen(display);
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr) {
        XCloseDisplay(display);
        return;
    }

    const std::vector<std::string> lines = SplitLines(text);
    const int lineHeight = font->ascent + font->descent + 2;
    int textWidth = 0;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
    const int margin = 16;
    const int buttonWidth = 80, buttonHeight = 24;
    const int width = textWidth + 2 * margin;
    // Three margins, above the text, between text and button, and below the button: three lines of
    // height 15 give 45 + 48 + 24 = 117.
    const int height = static_cast<int>(lines.size()) * lineHeight + 3 * margin + buttonHeight;
    const int buttonX = (width - buttonWidth) / 2;
    const int buttonY = height - margin - buttonHeight;

    Window window = XCreateSimpleWindow(display, RootWindow(display, screen),
                                        (DisplayWidth(display, screen) - width) / 2,
                                        (DisplayHeight(display, screen) - height) / 2, width, height, 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, caption);
    // Equal minimum and maximum sizes ask the window manager not to resize the box, whose layout
    // is fixed.
    XSizeHints hints = {};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
    // Registering WM_DELETE_WINDOW makes the close button arrive as a ClientMessage, handled
    // below.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask | ButtonPressMask | KeyPressMask | StructureNotifyMask);
    XMapRaised(display, window);
    const auto mapDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapDeadlineMs);
    bool mapped = false;

    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetFont(display, gc, font->fid);
    XSetForeground(display, gc, BlackPixel(display, screen));

    bool open = true;
    while (open) {
        XEvent event;
        // Once MapNotify has been seen, the wait is unbounded and only a dismissal ends the loop.
        if (!NextEvent(display, !mapped, mapDeadline, &event))
            break;
        switch (event.type) {
        case MapNotify:
            mapped = true;
            break;
        case Expose:
            // Without a window manager nobody else hands the box the keyboard.
            if (event.xexpose.count == 0)
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
            for (size_t i = 0; i < lines.size(); i++)
                XDrawString(display, window, gc, margin,
                            margin + static_cast<int>(i) * lineHeight + font->ascent, lines[i].c_str(),
                            static_cast<int>(lines[i].size()));
            XDrawRectangle(display, window, gc, buttonX, buttonY, buttonWidth, buttonHeight);
            // The baseline places the label's ascent and descent evenly around the button's
            // middle.
            XDrawString(display, window, gc, buttonX + (buttonWidth - XTextWidth(font, "OK", 2)) / 2,
                        buttonY + (buttonHeight + font->ascent - font->descent) / 2, "OK", 2);
            break;
        case ButtonPress:
            // A click anywhere outside the button leaves the box open.
            open = !(event.xbutton.x >= buttonX && event.xbutton.x < buttonX + buttonWidth &&
                     event.xbutton.y >= buttonY && event.xbutton.y < buttonY + buttonHeight);
            break;
        case KeyPress: {
            // Index 0 is the unshifted keysym, so Shift or Caps Lock does not change which keys
            // dismiss.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            open = !(key == XK_Return || key == XK_KP_Enter || key == XK_space || key == XK_Escape);
            break;
        }
        case ClientMessage:
            open = static_cast<Atom>(event.xclient.data.l[0]) != deleteWindow;
            break;
        default:
            break;
        }
    }
    XFreeGC(display, gc);
    XFreeFont(display, font);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
