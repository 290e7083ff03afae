#include "Platform/Linux/X11/X11HotkeyService.hpp"

#include "Platform/Linux/X11/X11KeyTranslation.hpp"
#include "Platform/Linux/X11/X11ModifierMap.hpp"

#include <X11/extensions/XInput2.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace orvane::linux_platform {

struct X11HotkeyService::Core : std::enable_shared_from_this<Core> {
    struct Registration {
        int token = 0;
        unsigned xKeyCode = 0;
        unsigned mask = 0;
        HotkeyID id;
        bool isDown = false; // held keys repeat; a hot key fires once per press
    };
    struct Handler {
        int token = 0;
        std::shared_ptr<PressedHandler> fn;
    };

    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<Scheduler> scheduler;
    int xiOpcode = -1;
    int xHandler = 0;
    int nextToken = 1;
    std::vector<Handler> handlers; // main thread; oldest first

    std::mutex mutex; // registrations are read on X's thread
    std::vector<Registration> registrations;

    // The lock-key combinations a hot key is grabbed under.
    std::array<unsigned, 4> lockMasks() const {
        const auto locks = X11ModifierMap::read(connection->display()).lockCombinations();
        connection->flush(); // the round trip may have queued events for the reader
        return locks;
    }

    bool registered(unsigned xKeyCode, unsigned mask) {
        std::lock_guard lock(mutex);
        return std::any_of(registrations.begin(), registrations.end(),
                           [&](const auto& r) { return r.xKeyCode == xKeyCode && r.mask == mask; });
    }

    // Grabs the combination under every lock state. BadAccess: another client already holds it under one of them;
    // our own grabs of the other lock states are let go again, another client's grab is untouched. The server weighs
    // a grab only against grabs of its own kind, and a desktop's shortcut daemon may hold its keys through XInput 2:
    // the same states are also grabbed that way on the master keyboards, only to ask, and let go at once.
    int grab(unsigned xKeyCode, unsigned mask) {
        const auto locks = lockMasks();
        std::vector<std::uint32_t> states;
        for (const unsigned lock : locks) states.push_back(mask | lock);
        const auto root = static_cast<xcb_window_t>(connection->root());
        const auto count = static_cast<std::uint16_t>(states.size());
        int error = Success;
        connection->together([&](xcb_connection_t* xcb) {
            std::vector<xcb_void_cookie_t> grabs;
            for (const std::uint32_t state : states) {
                grabs.push_back(xcb_grab_key_checked(xcb, 0, root, static_cast<std::uint16_t>(state),
                                                     static_cast<xcb_keycode_t>(xKeyCode), XCB_GRAB_MODE_ASYNC,
                                                     XCB_GRAB_MODE_ASYNC));
            }
            std::optional<xcb_input_xi_passive_grab_device_cookie_t> asked;
            if (xiOpcode >= 0) {
                std::uint32_t events = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
                asked = xcb_input_xi_passive_grab_device(
                    xcb, XCB_CURRENT_TIME, root, XCB_NONE, xKeyCode, XCB_INPUT_DEVICE_ALL_MASTER, count, 1,
                    XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                    XCB_INPUT_GRAB_OWNER_NO_OWNER, &events, states.data());
                xcb_input_xi_passive_ungrab_device(xcb, root, xKeyCode, XCB_INPUT_DEVICE_ALL_MASTER, count,
                                                   XCB_INPUT_GRAB_TYPE_KEYCODE, states.data());
            }
            for (const xcb_void_cookie_t cookie : grabs) {
                if (xcb_generic_error_t* refused = xcb_request_check(xcb, cookie)) {
                    if (error == Success) error = refused->error_code;
                    std::free(refused);
                }
            }
            if (!asked) return;
            // The reply lists the states another client's grab kept; an error or a lost reply tells nothing.
            xcb_generic_error_t* failed = nullptr;
            auto* reply = xcb_input_xi_passive_grab_device_reply(xcb, *asked, &failed);
            if (reply && reply->num_modifiers > 0 && error == Success) error = BadAccess;
            std::free(reply);
            std::free(failed);
        });
        if (error != Success) ungrab(xKeyCode, mask);
        return error;
    }

    // Whether another client holds the combination: tries the grab and lets go of it at once. The ungrab is waited
    // for: a client that grabs the combination right after must not find it taken.
    bool heldElsewhere(unsigned xKeyCode, unsigned mask) {
        if (registered(xKeyCode, mask)) return false;
        const int error = grab(xKeyCode, mask);
        if (error == Success) ungrab(xKeyCode, mask);
        return error == BadAccess;
    }

    void ungrab(unsigned xKeyCode, unsigned mask) {
        const auto locks = lockMasks();
        connection->checked([&] {
            for (const unsigned lock : locks) {
                XUngrabKey(connection->display(), static_cast<int>(xKeyCode), mask | lock, connection->root());
            }
        });
    }

    // X's thread.
    void onEvent(const XEvent& event) {
        // A hot key's release reaches this client as a core event only while one of its grabs holds the keyboard.
        // When nothing of the program's holds it as the key goes up (another program took the keyboard meanwhile),
        // the release goes elsewhere, and only the raw input the tap service selects on this connection tells of
        // it; without it the next press would count as a repeat and open nothing.
        if (event.type == GenericEvent && event.xcookie.extension == xiOpcode && event.xcookie.data &&
            event.xcookie.evtype == XI_RawKeyRelease) {
            const auto xKey = static_cast<unsigned>(static_cast<const XIRawEvent*>(event.xcookie.data)->detail);
            std::lock_guard lock(mutex);
            for (auto& registration : registrations) {
                if (registration.xKeyCode == xKey) registration.isDown = false;
            }
            return;
        }
        if (event.type != KeyPress && event.type != KeyRelease) return;
        const unsigned state = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
        std::optional<HotkeyID> fired;
        {
            std::lock_guard lock(mutex);
            for (auto& registration : registrations) {
                if (registration.xKeyCode != event.xkey.keycode) continue;
                if (event.type == KeyRelease) {
                    registration.isDown = false;
                } else if (registration.mask == state && !registration.isDown) {
                    registration.isDown = true;
                    fired = registration.id;
                }
            }
        }
        if (!fired) return;
        // Where the pointer was at the press: what the hot key opens stands there, without asking the server.
        const bool onRoot = event.xkey.same_screen && event.xkey.root == connection->root();
        scheduler->post([weak = weak_from_this(), id = *fired, onRoot, x = event.xkey.x_root, y = event.xkey.y_root] {
            auto core = weak.lock();
            if (!core || core->handlers.empty()) return;
            const auto handler = core->handlers.back().fn; // alive while it runs, even if it removes itself
            if (onRoot) {
                core->connection->whilePointerAt(x, y, [&] { (*handler)(id); });
            } else {
                (*handler)(id);
            }
        });
    }
};

X11HotkeyService::X11HotkeyService(std::shared_ptr<X11Connection> connection, std::shared_ptr<Scheduler> scheduler)
    : core_(std::make_shared<Core>()) {
    core_->connection = std::move(connection);
    core_->scheduler = std::move(scheduler);
    int event = 0, error = 0;
    if (!XQueryExtension(core_->connection->display(), "XInputExtension", &core_->xiOpcode, &event, &error))
        core_->xiOpcode = -1;
    core_->xHandler = core_->connection->addHandler([core = core_](const XEvent& event) { core->onEvent(event); });
}

X11HotkeyService::~X11HotkeyService() {
    core_->connection->removeHandler(core_->xHandler);
    std::lock_guard lock(core_->mutex);
    for (const auto& registration : core_->registrations) core_->ungrab(registration.xKeyCode, registration.mask);
    core_->registrations.clear();
}

std::optional<Connection> X11HotkeyService::installPressedHandler(PressedHandler handler) {
    if (!handler) return std::nullopt;
    const int token = core_->nextToken++;
    core_->handlers.push_back({token, std::make_shared<PressedHandler>(std::move(handler))});
    return Connection([weak = std::weak_ptr<Core>(core_), token] {
        if (auto core = weak.lock()) {
            std::erase_if(core->handlers, [token](const Core::Handler& h) { return h.token == token; });
        }
    });
}

std::optional<Connection> X11HotkeyService::registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                           HotkeyID id) {
    const auto xKeyCode = X11KeyTranslation::xKeyCode(static_cast<std::uint16_t>(keyCode));
    if (!xKeyCode || keyCode > 0xFFFF) return std::nullopt;
    const unsigned mask = X11KeyTranslation::xModifierMask(modifiers);
    if (core_->registered(*xKeyCode, mask) || core_->grab(*xKeyCode, mask) != Success) return std::nullopt;
    const int token = core_->nextToken++;
    {
        std::lock_guard lock(core_->mutex);
        core_->registrations.push_back({token, *xKeyCode, mask, id, false});
    }
    return Connection([weak = std::weak_ptr<Core>(core_), token] {
        auto core = weak.lock();
        if (!core) return;
        std::lock_guard lock(core->mutex);
        const auto it = std::find_if(core->registrations.begin(), core->registrations.end(),
                                     [token](const Core::Registration& r) { return r.token == token; });
        if (it == core->registrations.end()) return;
        core->ungrab(it->xKeyCode, it->mask);
        core->registrations.erase(it);
    });
}

bool X11HotkeyService::heldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto xKeyCode = X11KeyTranslation::xKeyCode(static_cast<std::uint16_t>(keyCode));
    if (!xKeyCode || keyCode > 0xFFFF) return false;
    return core_->heldElsewhere(*xKeyCode, X11KeyTranslation::xModifierMask(modifiers));
}

bool X11HotkeyService::heldElsewhere(MediaKey key) {
    const unsigned xKeyCode = XKeysymToKeycode(core_->connection->display(), X11KeyTranslation::mediaKeySymbol(key));
    core_->connection->flush();
    return xKeyCode != 0 && core_->heldElsewhere(xKeyCode, 0);
}

} // namespace orvane::linux_platform
