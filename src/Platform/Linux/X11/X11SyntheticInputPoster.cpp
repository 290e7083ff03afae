#include "Platform/Linux/X11/X11SyntheticInputPoster.hpp"

#include "Core/Support/Log.hpp"
#include "Platform/Linux/X11/X11Coordinates.hpp"
#include "Platform/Linux/X11/X11KeyTranslation.hpp"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>

namespace orvane::linux_platform {

namespace {

// The modifiers a held key adds to what XTest posts; Caps Lock and Num Lock are locks, not held keys.
constexpr unsigned kHeldModifiers = ShiftMask | ControlMask | Mod1Mask | Mod3Mask | Mod4Mask | Mod5Mask;

} // namespace

X11SyntheticInputPoster::X11SyntheticInputPoster(std::shared_ptr<X11Connection> connection,
                                                 std::shared_ptr<X11SyntheticEventLedger> ledger,
                                                 std::shared_ptr<Scheduler> scheduler)
    : connection_(std::move(connection)),
      ledger_(std::move(ledger)),
      scheduler_(std::move(scheduler)),
      self_(std::make_shared<X11SyntheticInputPoster*>(this)) {
    Display* display = connection_->display();
    int event = 0, error = 0, major = 0, minor = 0;
    hasXTest_ = XTestQueryExtension(display, &event, &error, &major, &minor);
    int opcode = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &xkbEventBase_, &error, &xkbMajor, &xkbMinor)) xkbEventBase_ = -1;
    // A change of the held modifiers only matters while a chord waits for them (then it is watched).
    xHandler_ = connection_->addHandler([base = xkbEventBase_, scheduler = scheduler_,
                                         weak = std::weak_ptr(self_)](const XEvent& e) {
        if (base < 0 || e.type != base || reinterpret_cast<const XkbEvent&>(e).any.xkb_type != XkbStateNotify) return;
        scheduler->post([weak] {
            if (const auto self = weak.lock()) (*self)->sendWaiting();
        });
    });
}

X11SyntheticInputPoster::~X11SyntheticInputPoster() {
    connection_->removeHandler(xHandler_);
    watchModifiers(false);
}

bool X11SyntheticInputPoster::postKeyChord(std::uint16_t keyCode, std::uint64_t flags) {
    const auto key = X11KeyTranslation::xKeyCode(keyCode);
    if (!hasXTest_ || !key) return false;
    waiting_.push_back({X11KeyTranslation::xModifierKeyCodes(flags), *key});
    const bool sent = sendWaiting();
    if (!waiting_.empty() && !patience_.isActive()) {
        patience_ = scheduler_->after(heldModifierPatience, [weak = std::weak_ptr(self_)] {
            if (const auto self = weak.lock()) (*self)->dropWaiting();
        });
    }
    return sent;
}

bool X11SyntheticInputPoster::sendWaiting() {
    bool sent = true;
    for (;;) {
        while (!waiting_.empty() && strayModifiers(waiting_.front()) == 0) {
            sent = send(waiting_.front()) && sent;
            waiting_.pop_front();
        }
        if (waiting_.empty() || watching_) break;
        // Watch first, then look again: a modifier let go between the first look and the watch is not missed.
        watchModifiers(true);
    }
    if (waiting_.empty()) {
        watchModifiers(false);
        patience_.cancel();
    }
    return sent;
}

bool X11SyntheticInputPoster::send(const Chord& chord) {
    bool posted = true;
    for (const unsigned modifier : chord.modifiers) posted = fakeKey(modifier, true) && posted;
    posted = fakeKey(chord.key, true) && posted;
    posted = fakeKey(chord.key, false) && posted;
    // Always let go of every modifier, even after a failure, so that none stays held.
    for (auto it = chord.modifiers.rbegin(); it != chord.modifiers.rend(); ++it) posted = fakeKey(*it, false) && posted;
    connection_->flush();
    return posted;
}

unsigned X11SyntheticInputPoster::strayModifiers(const Chord& chord) const {
    if (xkbEventBase_ < 0) return 0; // nothing to tell: the chord goes as it is
    Display* display = connection_->display();
    XkbStateRec state{};
    int status = BadImplementation;
    connection_->checked([&] { status = XkbGetState(display, XkbUseCoreKbd, &state); });
    if (status != Success) return 0;
    unsigned own = 0;
    for (const unsigned modifier : chord.modifiers)
        own |= XkbKeysymToModifiers(display, XkbKeycodeToKeysym(display, KeyCode(modifier), 0, 0));
    return state.base_mods & kHeldModifiers & ~own;
}

void X11SyntheticInputPoster::watchModifiers(bool watch) {
    if (xkbEventBase_ < 0 || watch == watching_) return;
    watching_ = watch;
    const unsigned long mask = watch ? XkbModifierBaseMask : 0;
    XkbSelectEventDetails(connection_->display(), XkbUseCoreKbd, XkbStateNotify, XkbModifierBaseMask, mask);
    connection_->flush();
}

void X11SyntheticInputPoster::dropWaiting() {
    if (waiting_.empty()) return;
    logLine("Orvane: keystroke not sent: other modifier keys were still held " +
            std::to_string(int(heldModifierPatience)) + " s later and would have changed it");
    waiting_.clear();
    watchModifiers(false);
    patience_.cancel();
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
