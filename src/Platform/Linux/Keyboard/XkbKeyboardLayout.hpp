#pragma once

#include "Platform/KeyboardLayout.hpp"
#include "Platform/Linux/Keyboard/KeyboardNames.hpp"
#include "Platform/Linux/Keyboard/XkbKeyLookup.hpp"

struct xkb_context;

namespace orvane::linux_platform {

// Key texts from a keymap that xkbcommon compiles from keyboard names, without a display server. The keymap is
// compiled once; when it cannot be compiled the layout answers nothing for every key.
class XkbKeyboardLayout final : public KeyboardLayout {
public:
    explicit XkbKeyboardLayout(const KeyboardNames& names = KeyboardNames::fromSystem());
    ~XkbKeyboardLayout() override;

    std::optional<std::string> keyText(std::uint16_t keyCode) const override { return lookup_.keyText(keyCode); }

    // Whether a keymap could be compiled.
    bool loaded() const { return lookup_.loaded(); }

private:
    xkb_context* context_ = nullptr;
    XkbKeyLookup lookup_;
};

} // namespace orvane::linux_platform
