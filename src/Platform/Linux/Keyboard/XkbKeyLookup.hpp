#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct xkb_keymap;
struct xkb_state;

namespace orvane::linux_platform {

// What the keys of one keymap type with no modifier held, in one layout group. Keypad keys are named by the digits
// printed on them, so Num Lock counts as on.
class XkbKeyLookup {
public:
    XkbKeyLookup() = default;
    ~XkbKeyLookup();
    XkbKeyLookup(const XkbKeyLookup&) = delete;
    XkbKeyLookup& operator=(const XkbKeyLookup&) = delete;

    // Takes over `keymap` (nothing is answered while it is null).
    void setKeymap(xkb_keymap* keymap);
    // The layout group the keys are looked up in, as the session's locked group.
    void setGroup(std::uint32_t group);
    bool loaded() const { return state_ != nullptr; }

    // The key's text for a canonical key code; for a dead key, its spacing accent. Nothing for keys that type no
    // visible text.
    std::optional<std::string> keyText(std::uint16_t keyCode) const;

private:
    void applyGroup();

    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    std::uint32_t group_ = 0;
};

} // namespace orvane::linux_platform
