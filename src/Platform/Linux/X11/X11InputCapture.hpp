#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/EmergencyRelease.hpp"
#include "Platform/InputCapture.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"
#include "Platform/Linux/X11/X11Coordinates.hpp"

#include <functional>
#include <memory>

namespace orvane::linux_platform {

// Grabs on an X server: a synchronous passive grab of the Ring mouse button (a press the program does not take is
// replayed to the app), an active pointer grab for a capture, and for its keys either synchronous passive grabs of
// just those keys (a key the program does not take is replayed to the app) or an active keyboard grab (keys the
// program does not take are handed on through XTest, as the user's), the pointer through XQueryPointer and the
// cursor through XFixes. Every grab is released when its connection ends and when this object goes, and so is every
// key a hand-on holds down. Nothing waits on the main thread for long: a press or a captured input it has not taken
// up within the watchdog's patience goes to the app, and a capture then lets go of the keyboard and the pointer.
// A key whose press came to the program (taken by a capture, or the hot key's) keeps its repeats and its release
// with the program until it goes up, however the grab that took it ends: the keyboard stays held meanwhile, and any
// other key typed goes on to the app.
class X11InputCapture final : public InputCapture {
public:
    // `emergency` (optional) gets the release of what this holds when the program is ended by force. `coordinates`
    // (optional) tells the conversion to the model's space as the screen service keeps it; without it the monitors
    // are asked for each time.
    X11InputCapture(std::shared_ptr<X11Connection> connection, std::shared_ptr<Scheduler> scheduler,
                    const std::shared_ptr<EmergencyRelease>& emergency = nullptr,
                    std::function<X11Coordinates()> coordinates = nullptr);
    ~X11InputCapture() override;
    X11InputCapture(const X11InputCapture&) = delete;
    X11InputCapture& operator=(const X11InputCapture&) = delete;

    // Where the input being handled on this thread put the pointer (a hot key's press), else where it is now.
    std::optional<Point> pointerLocation() override;
    X11Coordinates coordinates() const;
    void setCursorHidden(bool hidden) override;
    std::optional<Connection> grabButton(int button, ButtonHandler handler) override;
    Capture capture(KeyHandler keys, ButtonHandler buttons,
                    std::optional<std::vector<KeyCombination>> onlyKeys = std::nullopt) override;
    Connection observeCaptureLost(std::function<void()> handler) override;

    // Runs `post` (XTest requests for input the program makes for the app in front, or for the desktop's own
    // bindings) with the capture's grabs let go, and takes them back after: X hands the input of a test device to
    // the client holding the grab, which would take the program's own keystrokes and drags for the user's. While a
    // key the capture took is still down, its grab holds the whole keyboard, and nothing but a replay could hand a
    // key on to the app (never to another client's grab on the root window, and the taken key's release would
    // follow it there): `post` then waits, in order with any other, until the user lets go of that key. Main thread.
    void postPast(std::function<void()> post);

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace orvane::linux_platform
