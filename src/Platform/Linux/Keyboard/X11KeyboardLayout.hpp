#pragma once

#include "Platform/KeyboardLayout.hpp"
#include "Platform/Linux/Keyboard/XkbKeyLookup.hpp"

#include <cstdint>
#include <memory>

struct xcb_connection_t;
struct xkb_context;

namespace orvane::linux_platform {

// Key texts from the keymap of the X session, read from the X server, and following it: a new layout, a new
// keyboard or a switch to another layout group takes effect at the next question. Main thread only.
class X11KeyboardLayout final : public KeyboardLayout {
public:
    // Nothing when the display cannot be reached or its server has no keyboard extension. A null display name
    // means $DISPLAY.
    static std::unique_ptr<X11KeyboardLayout> connect(const char* display);
    ~X11KeyboardLayout() override;
    X11KeyboardLayout(const X11KeyboardLayout&) = delete;
    X11KeyboardLayout& operator=(const X11KeyboardLayout&) = delete;

    std::optional<std::string> keyText(std::uint16_t keyCode) const override;

private:
    X11KeyboardLayout(xcb_connection_t* connection, xkb_context* context, std::int32_t device, std::uint8_t eventBase);

    // Reads what the server announced since the last question, without waiting.
    void followChanges() const;
    void reloadKeymap() const;

    xcb_connection_t* connection_;
    xkb_context* context_;
    std::int32_t device_;
    std::uint8_t eventBase_;
    mutable XkbKeyLookup lookup_;
};

} // namespace orvane::linux_platform
