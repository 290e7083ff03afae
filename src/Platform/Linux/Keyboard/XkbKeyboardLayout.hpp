#pragma once

#include "Platform/KeyboardLayout.hpp"
#include "Platform/Linux/Keyboard/KeyboardNames.hpp"

#include <memory>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace orvane::linux_platform {

// Key texts from a keymap that xkbcommon compiles from keyboard names, without a display server. The keymap is
// compiled once; when it cannot be compiled the layout answers nothing for every key.
class XkbKeyboardLayout final : public KeyboardLayout {
public:
    explicit XkbKeyboardLayout(const KeyboardNames& names = KeyboardNames::fromSystem());
    ~XkbKeyboardLayout() override;

    std::optional<std::string> keyText(std::uint16_t keyCode) const override;

    // Whether a keymap could be compiled.
    bool loaded() const { return state_ != nullptr; }

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

} // namespace orvane::linux_platform
