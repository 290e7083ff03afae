#include "Platform/Linux/Keyboard/XkbKeyLookup.hpp"

#include "Platform/Linux/Keyboard/EvdevKeyCodes.hpp"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

namespace orvane::linux_platform {
namespace {

constexpr xkb_keycode_t kEvdevOffset = 8;

// A dead key types nothing by itself; show the accent it puts on the next letter, as a key cap does.
constexpr std::array<std::pair<xkb_keysym_t, const char*>, 13> kDeadKeyAccents{{
    {XKB_KEY_dead_grave, "`"},      {XKB_KEY_dead_acute, "´"},    {XKB_KEY_dead_circumflex, "^"},
    {XKB_KEY_dead_tilde, "~"},      {XKB_KEY_dead_macron, "¯"},   {XKB_KEY_dead_breve, "˘"},
    {XKB_KEY_dead_abovedot, "˙"},   {XKB_KEY_dead_diaeresis, "¨"}, {XKB_KEY_dead_abovering, "˚"},
    {XKB_KEY_dead_doubleacute, "˝"}, {XKB_KEY_dead_caron, "ˇ"},   {XKB_KEY_dead_cedilla, "¸"},
    {XKB_KEY_dead_ogonek, "˛"},
}};

} // namespace

XkbKeyLookup::~XkbKeyLookup() { setKeymap(nullptr); }

void XkbKeyLookup::setKeymap(xkb_keymap* keymap) {
    if (state_) xkb_state_unref(std::exchange(state_, nullptr));
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    if (!keymap_) return;
    state_ = xkb_state_new(keymap_);
    applyGroup();
}

void XkbKeyLookup::setGroup(std::uint32_t group) {
    group_ = group;
    applyGroup();
}

void XkbKeyLookup::applyGroup() {
    if (!state_) return;
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_NUM);
    const xkb_mod_mask_t locked = numLock != XKB_MOD_INVALID ? 1u << numLock : 0;
    // A group past the keymap's last one wraps round, as the server itself does.
    xkb_state_update_mask(state_, 0, 0, locked, 0, 0, group_);
}

std::optional<std::string> XkbKeyLookup::keyText(std::uint16_t keyCode) const {
    if (!state_) return std::nullopt;
    const auto evdev = evdevKeyCode(keyCode);
    if (!evdev) return std::nullopt;
    const xkb_keycode_t key = *evdev + kEvdevOffset;
    // The state is never fed key events, so it stays in its group with no modifier held.
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, key);
    for (const auto& [dead, accent] : kDeadKeyAccents) {
        if (sym == dead) return accent;
    }
    std::array<char, 64> buffer{};
    const int length = xkb_state_key_get_utf8(state_, key, buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
    // Return, Tab, Escape, Backspace and Delete type control characters, which no key cap shows.
    const auto first = static_cast<unsigned char>(buffer[0]);
    if (first < 0x20 || first == 0x7F) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace orvane::linux_platform
