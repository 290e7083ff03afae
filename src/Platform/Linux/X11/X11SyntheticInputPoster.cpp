#include "Platform/Linux/X11/X11SyntheticInputPoster.hpp"

#include "Platform/Linux/X11/X11Coordinates.hpp"
#include "Platform/Linux/X11/X11KeyTranslation.hpp"

#include <X11/XF86keysym.h>
#include <X11/extensions/XTest.h>

#include <cmath>

namespace orvane::linux_platform {

X11SyntheticInputPoster::X11SyntheticInputPoster(std::shared_ptr<X11Connection> connection,
                                                 std::shared_ptr<X11SyntheticEventLedger> ledger)
    : connection_(std::move(connection)), ledger_(std::move(ledger)) {
    int event = 0, error = 0, major = 0, minor = 0;
    hasXTest_ = XTestQueryExtension(connection_->display(), &event, &error, &major, &minor);
}

bool X11SyntheticInputPoster::postKeyChord(std::uint16_t keyCode, std::uint64_t flags) {
    const auto key = X11KeyTranslation::xKeyCode(keyCode);
    if (!hasXTest_ || !key) return false;
    const auto modifiers = X11KeyTranslation::xModifierKeyCodes(flags);
    bool posted = true;
    for (const unsigned modifier : modifiers) posted = fakeKey(modifier, true) && posted;
    posted = fakeKey(*key, true) && posted;
    posted = fakeKey(*key, false) && posted;
    // Always let go of every modifier, even after a failure, so that none stays held.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) posted = fakeKey(*it, false) && posted;
    connection_->flush();
    return posted;
}

bool X11SyntheticInputPoster::postMediaKey(MediaKey key) {
    if (!hasXTest_) return false;
    KeySym symbol = XF86XK_AudioPlay;
    if (key == MediaKey::next) symbol = XF86XK_AudioNext;
    if (key == MediaKey::previous) symbol = XF86XK_AudioPrev;
    const unsigned xKey = XKeysymToKeycode(connection_->display(), symbol);
    if (xKey == 0) return false; // the keyboard map has no such key
    const bool pressed = fakeKey(xKey, true);
    const bool posted = fakeKey(xKey, false) && pressed;
    connection_->flush();
    return posted;
}

bool X11SyntheticInputPoster::postKey(std::uint16_t keyCode, bool isDown) {
    const auto key = X11KeyTranslation::xKeyCode(keyCode);
    if (!hasXTest_ || !key) return false;
    const bool posted = fakeKey(*key, isDown);
    connection_->flush();
    return posted;
}

bool X11SyntheticInputPoster::postMouseButton(int button, bool isDown) {
    const auto xButton = X11KeyTranslation::xButton(button);
    if (!hasXTest_ || !xButton) return false;
    ledger_->record(X11SyntheticEventLedger::Source::button, *xButton, isDown);
    const bool posted = XTestFakeButtonEvent(connection_->display(), *xButton, isDown, CurrentTime) != 0;
    connection_->flush();
    return posted;
}

bool X11SyntheticInputPoster::postDrag(Point from, Point to) {
    if (!hasXTest_) return false;
    Display* display = connection_->display();
    const X11Coordinates coordinates = X11Coordinates::current(display, connection_->root());
    const Point start = coordinates.toX(from);
    const Point end = coordinates.toX(to);
    const auto moveTo = [display](Point p) {
        return XTestFakeMotionEvent(display, -1, int(std::lround(p.x)), int(std::lround(p.y)), CurrentTime) != 0;
    };
    bool posted = moveTo(start);
    ledger_->record(X11SyntheticEventLedger::Source::button, 1, true);
    posted = XTestFakeButtonEvent(display, 1, True, CurrentTime) != 0 && posted;
    posted = moveTo(end) && posted;
    // The button always goes up again, even after a failure, so that it never stays held.
    ledger_->record(X11SyntheticEventLedger::Source::button, 1, false);
    posted = XTestFakeButtonEvent(display, 1, False, CurrentTime) != 0 && posted;
    connection_->flush();
    return posted;
}

bool X11SyntheticInputPoster::fakeKey(unsigned xKeyCode, bool isDown) {
    // Noted before it is sent: the tap may see the event before this call returns.
    ledger_->record(X11SyntheticEventLedger::Source::key, xKeyCode, isDown);
    return XTestFakeKeyEvent(connection_->display(), xKeyCode, isDown, CurrentTime) != 0;
}

} // namespace orvane::linux_platform
