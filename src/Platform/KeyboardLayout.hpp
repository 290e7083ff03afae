#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

// The user's current keyboard layout, asked what a key shows. Key codes are the program's canonical key codes
// (the positional virtual key codes the model stores: 0 is the A key, 49 Space, 123 Left Arrow); each back-end
// maps them to its own codes.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // The text the key types on the current layout with no modifier held, as UTF-8; for a dead key, its spacing
    // accent. Nothing when there is no current layout or the key types no visible text.
    virtual std::optional<std::string> keyText(std::uint16_t keyCode) const = 0;
};

} // namespace orvane
