#include "Platform/Linux/X11/X11SyntheticInputPoster.hpp"

#include "Platform/Linux/X11/X11Coordinates.hpp"
#include "Platform/Linux/X11/X11KeyTranslation.hpp"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvane::linux_platform {

namespace {

// The modifiers a held key adds to what XTest posts; Caps Lock and Num Lock are locks, not held keys.
constexpr unsigned kHeldModifiers = ShiftMask | ControlMask | Mod1Mask | Mod3Mask | Mod4Mask | Mod5Mask;

} // namespace

X11SyntheticInputPoster::X11SyntheticInputPoster(std::shared_ptr<X11Connection> connection,
                                                 std::shared_ptr<X11SyntheticEventLedger> ledger,
                                                 std::shared_ptr<Scheduler> scheduler,
                                                 std::shared_ptr<X11InputCapture> capture)
    : connection_(std::move(connection)),
      ledger_(std::move(ledger)),
      scheduler_(std::move(scheduler)),
      capture_(std::move(capture)),
      self_(std::make_shared<X11SyntheticInputPoster*>(this)) {
    Display* display = connection_->display();
    int event = 0, error = 0, major = 0, minor = 0;
    hasXTest_ = XTestQueryExtension(display, &event, &error, &major, &minor);
    if (!XQueryExtension(display, "XInputExtension", &xiOpcode_, &event, &error)) xiOpcode_ = -1;
    int count = 0;
    XIDeviceInfo* devices = xiOpcode_ < 0 ? nullptr : XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XISlaveKeyboard && devices[i].name && std::strstr(devices[i].name, "XTEST"))
            testKeyboard_ = devices[i].deviceid;
    }
    if (devices) XIFreeDeviceInfo(devices);
    // The taps select raw input on this connection; the poster reads the keys of it too.
    xHandler_ = connection_->addHandler([this, opcode = xiOpcode_](const XEvent& e) {
        if (e.type != GenericEvent || e.xcookie.extension != opcode || !e.xcookie.data) return;
        if (e.xcookie.evtype != XI_RawKeyPress && e.xcookie.evtype != XI_RawKeyRelease) return;
        const auto& raw = *static_cast<const XIRawEvent*>(e.xcookie.data);
        onRawKey(e.xcookie.evtype == XI_RawKeyPress, static_cast<unsigned>(raw.detail), raw.sourceid);
    });
}

X11SyntheticInputPoster::~X11SyntheticInputPoster() {
    connection_->removeHandler(xHandler_);
    std::set<unsigned> held;
    {
        std::lock_guard lock(mutex_);
        held.swap(heldForUser_);
        for (const auto& [key, lifted] : putBack_) held.insert(key);
    }
    // Nothing the program put down stays down on the test device after it.
    for (const unsigned key : held) fakeKey(key, false);
    connection_->flush();
}

bool X11SyntheticInputPoster::postKeyChord(std::uint16_t keyCode, std::uint64_t flags) {
    const auto key = X11KeyTranslation::xKeyCode(keyCode);
    if (!hasXTest_ || !key) return false;
    const std::vector<unsigned> modifiers = X11KeyTranslation::xModifierKeyCodes(flags);
    return postForTheApp(modifiers, [this, modifiers, key = *key] {
        bool posted = true;
        for (const unsigned modifier : modifiers) posted = fakeKey(modifier, true) && posted;
        posted = fakeKey(key, true) && posted;
        posted = fakeKey(key, false) && posted;
        // Always let go of every modifier, even after a failure, so that none stays held.
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) posted = fakeKey(*it, false) && posted;
        return posted;
    });
}

bool X11SyntheticInputPoster::postForTheApp(std::vector<unsigned> ownModifiers, std::function<bool()> input) {
    // A post that waits for the user to let go of a key the capture took counts as posted: XTest, which is there,
    // refuses nothing. The modifiers it lifts are those held when it goes out.
    const auto posted = std::make_shared<bool>(true);
    auto post = [weak = std::weak_ptr(self_), ownModifiers = std::move(ownModifiers), input = std::move(input),
                 posted] {
        const auto self = weak.lock();
        if (!self) return;
        X11SyntheticInputPoster& poster = **self;
        const std::vector<unsigned> lifted = poster.strayModifierKeys(ownModifiers);
        {
            std::lock_guard lock(poster.mutex_);
            for (const unsigned key : lifted) {
                Lifted& waiting = poster.putBack_[key];
                ++waiting.liftsUnseen;
                ++waiting.putBacksUnseen;
            }
        }
        for (const unsigned key : lifted) poster.fakeKey(key, false);
        *posted = input();
        for (const unsigned key : lifted) poster.fakeKey(key, true);
    };
    if (capture_) {
        capture_->postPast(std::move(post));
    } else {
        connection_->checked(post);
    }
    return *posted;
}

std::vector<unsigned> X11SyntheticInputPoster::strayModifierKeys(const std::vector<unsigned>& ownModifiers) const {
    Display* display = connection_->display();
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    bool isDown[256] = {};
    X11KeyTranslation::keysDown(keymap, isDown);
    std::vector<unsigned> keys;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return keys;
    const auto keyAt = [map](int modifier, int i) {
        return unsigned(map->modifiermap[modifier * map->max_keypermod + i]);
    };
    unsigned own = 0;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const unsigned key = keyAt(modifier, i);
            if (std::find(ownModifiers.begin(), ownModifiers.end(), key) != ownModifiers.end()) own |= 1u << modifier;
        }
    }
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (!((1u << modifier) & kHeldModifiers & ~own)) continue;
        for (int i = 0; i < map->max_keypermod; ++i) {
            const unsigned key = keyAt(modifier, i);
            if (key != 0 && isDown[key] && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    }
    XFreeModifiermap(map);
    return keys;
}

void X11SyntheticInputPoster::onRawKey(bool isPress, unsigned xKey, int sourceDevice) {
    const bool fromTest = sourceDevice == testKeyboard_;
    bool letGo = false;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = putBack_.find(xKey); found != putBack_.end()) {
            Lifted& lifted = found->second;
            if (!isPress) {
                // The first releases through the test device are the lifts'; any other is the user's.
                if (fromTest && lifted.liftsUnseen > 0) {
                    --lifted.liftsUnseen;
                } else {
                    lifted.letGo = true;
                }
                return;
            }
            // The user's press, on a keyboard or made before the lift (a put-back follows the lift's release).
            if (!fromTest || lifted.liftsUnseen > 0) {
                lifted.letGo = false;
                return;
            }
            // X handled a press that put the key back: after the last, a release is the user's. One the user made
            // while the key was up lets go of it now.
            if (--lifted.putBacksUnseen > 0) return;
            letGo = lifted.letGo;
            putBack_.erase(found);
            if (letGo) {
                heldForUser_.erase(xKey);
            } else {
                heldForUser_.insert(xKey);
            }
        } else {
            if (isPress) return;
            // Let go through the test device (the capture's hand-on of the user's release, another XTest client): it
            // is up there already. Let go on a real keyboard: the test device still holds it.
            letGo = heldForUser_.erase(xKey) && !fromTest;
        }
    }
    if (!letGo) return;
    scheduler_->post([weak = std::weak_ptr(self_), xKey] {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->fakeKey(xKey, false);
        (*self)->connection_->flush();
    });
}

bool X11SyntheticInputPoster::postMediaKey(MediaKey key) {
    if (!hasXTest_) return false;
    const unsigned xKey = XKeysymToKeycode(connection_->display(), X11KeyTranslation::mediaKeySymbol(key));
    if (xKey == 0) return false; // the keyboard map has no such key
    // The desktop's media-key bindings take the bare key only.
    return postForTheApp({}, [this, xKey] {
        const bool pressed = fakeKey(xKey, true);
        return fakeKey(xKey, false) && pressed;
    });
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
    const X11Coordinates coordinates = capture_ ? capture_->coordinates() : X11Coordinates::current(display, connection_->root());
    const Point start = coordinates.toX(from);
    const Point end = coordinates.toX(to);
    // The pointer stays where the drag ends: a window manager's click binding may hold the press and what follows
    // until it replays them to the app, and X would then see any later move before the drag's own.
    return postForTheApp({}, [this, display, start, end] {
        const auto moveTo = [&](Point p) {
            ledger_->record(X11SyntheticEventLedger::Source::motion, 0, true);
            return XTestFakeMotionEvent(display, -1, int(std::lround(p.x)), int(std::lround(p.y)), CurrentTime) != 0;
        };
        bool posted = moveTo(start);
        ledger_->record(X11SyntheticEventLedger::Source::button, 1, true);
        posted = XTestFakeButtonEvent(display, 1, True, CurrentTime) != 0 && posted;
        posted = moveTo(end) && posted;
        // The button always goes up again, even after a failure, so that it never stays held.
        ledger_->record(X11SyntheticEventLedger::Source::button, 1, false);
        return XTestFakeButtonEvent(display, 1, False, CurrentTime) != 0 && posted;
    });
}

bool X11SyntheticInputPoster::fakeKey(unsigned xKeyCode, bool isDown) {
    // Noted before it is sent: the tap may see the event before this call returns.
    ledger_->record(X11SyntheticEventLedger::Source::key, xKeyCode, isDown);
    return XTestFakeKeyEvent(connection_->display(), xKeyCode, isDown, CurrentTime) != 0;
}

} // namespace orvane::linux_platform
