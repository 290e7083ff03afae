#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

// Qt before the X headers: X11 defines names (Status, None) that Qt's own headers use.
#include <QImage>

#include "Platform/Linux/X11/X11TestClients.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>
#include <iterator>
#include <utility>

namespace orvane::testing {

// The test's user at the X server: windows showing a picture, and the pointer and keys moved through XTest.
class XTestUser {
public:
    explicit XTestUser(X11TestClients& clients) : clients_(clients), display_(clients.display()) {}

    // A managed window that shows `picture` (drawn by the server itself, so it needs no client to paint it); its
    // top-left corner on the root window is `origin(window)`.
    Window showPicture(const QImage& picture) {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        const Window window = clients_.open({clients_.spawnProcess(), "picture", "Picture", 60, 60, image.width(),
                                             image.height(), true});
        const int screen = DefaultScreen(display_);
        const Pixmap pixmap = XCreatePixmap(display_, window, unsigned(image.width()), unsigned(image.height()),
                                            unsigned(DefaultDepth(display_, screen)));
        XImage* xImage = XCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                                      ZPixmap, 0, const_cast<char*>(reinterpret_cast<const char*>(image.constBits())),
                                      unsigned(image.width()), unsigned(image.height()), 32, int(image.bytesPerLine()));
        XPutImage(display_, pixmap, DefaultGC(display_, screen), xImage, 0, 0, 0, 0, unsigned(image.width()),
                  unsigned(image.height()));
        xImage->data = nullptr; // the picture's own pixels
        XDestroyImage(xImage);
        XSetWindowBackgroundPixmap(display_, window, pixmap);
        XFreePixmap(display_, pixmap);
        XClearWindow(display_, window);
        XSync(display_, False);
        return window;
    }

    std::pair<int, int> origin(Window window) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y};
    }

    Window inputFocus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus;
    }

    // Whether another program could take the keyboard and the pointer now (they are given back at once).
    bool canGrabInput() {
        const Window root = DefaultRootWindow(display_);
        const bool keyboard = XGrabKeyboard(display_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        const bool pointer = XGrabPointer(display_, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                                          CurrentTime) == GrabSuccess;
        XUngrabKeyboard(display_, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
        XSync(display_, False);
        return keyboard && pointer;
    }

    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(display_, 1, down, CurrentTime);
        XSync(display_, False);
    }
    void click() {
        button(true);
        button(false);
    }
    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    // Holds the modifiers down in order, taps `symbol`, and lets them go in reverse.
    void chord(std::initializer_list<KeySym> held, KeySym symbol) {
        for (const KeySym modifier : held) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
        key(symbol);
        for (auto it = std::rbegin(held); it != std::rend(held); ++it) {
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
        }
        XSync(display_, False);
    }

private:
    X11TestClients& clients_;
    Display* display_;
};

} // namespace orvane::testing
