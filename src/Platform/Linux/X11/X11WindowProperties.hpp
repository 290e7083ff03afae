#pragma once

#include "Platform/Linux/X11/X11Connection.hpp"
#include "Platform/Linux/X11/X11Coordinates.hpp"

#include <X11/Xatom.h>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::linux_platform {

// Reading and asking for the window-manager properties of top-level windows (EWMH and ICCCM). Every read copes
// with a window that vanished: it answers nothing rather than failing. Safe from any thread.
class X11WindowProperties {
public:
    explicit X11WindowProperties(std::shared_ptr<X11Connection> connection);

    X11Connection& connection() const { return *connection_; }
    Display* display() const { return connection_->display(); }
    ::Window root() const { return connection_->root(); }

    // The atom of this name, interned once.
    Atom atom(const char* name);

    // 32-bit items of a property (CARDINAL, WINDOW, ATOM …); empty when absent or the window is gone.
    std::vector<unsigned long> longs(::Window window, Atom property, Atom type);
    std::optional<unsigned long> cardinal(::Window window, const char* property);
    std::vector<::Window> windowList(::Window window, const char* property);
    std::vector<Atom> atomList(::Window window, const char* property);
    // A UTF8_STRING or STRING property.
    std::string text(::Window window, const char* property);
    // WM_CLASS: instance and class.
    std::pair<std::string, std::string> windowClass(::Window window);
    // The instance and class of a WM_CLASS value as read.
    static std::pair<std::string, std::string> splitWindowClass(std::string_view raw);
    bool hasAtom(::Window window, const char* property, const char* value);

    // The client area in root coordinates; none when the window is gone.
    std::optional<XRect> clientGeometry(::Window window);
    // The outer frame (client area plus the decorations the window manager reports) in root coordinates.
    std::optional<XRect> outerFrame(::Window window);
    // Left, right, top and bottom decoration sizes, each at most the largest span X can draw.
    std::array<long, 4> frameExtents(::Window window);
    // Mapped and viewable.
    bool isViewable(::Window window);
    bool exists(::Window window);

    // Adds to the events this connection hears on the root window, keeping those others asked for.
    void addRootEvents(long mask);

    // The source a request names when it comes from a pager or task switcher: window managers honour these without
    // focus-stealing checks.
    static constexpr long kSourcePager = 2;
    // Sends a window-manager request (a client message to the root window) about `window`.
    void sendToWindowManager(::Window window, const char* type, std::array<long, 5> data);

private:
    std::shared_ptr<X11Connection> connection_;
    std::mutex atomsMutex_;
    std::map<std::string, Atom> atoms_;
};

} // namespace orvane::linux_platform
