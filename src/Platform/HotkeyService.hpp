#pragma once

#include "Base/Support/Signal.hpp"
#include "Platform/SyntheticInputPoster.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace orvane {

// Modifier bits of a registered hot key.
namespace hotkey_modifiers {
inline constexpr std::uint32_t command = 0x0100;
inline constexpr std::uint32_t shift = 0x0200;
inline constexpr std::uint32_t option = 0x0800;
inline constexpr std::uint32_t control = 0x1000;
} // namespace hotkey_modifiers

// Names a registered hot key: the registering program's signature and its own number.
struct HotkeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const HotkeyID&) const = default;
};

// System-wide hot keys of this application. Main thread only. Each registration and handler lasts as long as
// the returned connection.
class HotkeyService {
public:
    using PressedHandler = std::function<void(const HotkeyID&)>;

    virtual ~HotkeyService() = default;

    // Receives every press of one of the application's hot keys; the most recently installed handler gets it.
    // Nothing when the handler cannot be installed.
    virtual std::optional<Connection> installPressedHandler(PressedHandler handler) = 0;
    // Claims a key code with modifier bits for the whole session. Nothing when the system refuses (another
    // program holds the combination, or hot keys are unavailable).
    virtual std::optional<Connection> registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers, HotkeyID id) = 0;
    // Whether another program is known to hold the combination, so that pressing it reaches that program and not
    // the app in front. False when nobody holds it, when only this application does, and when it can't be told.
    virtual bool heldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) = 0;
    // Whether another program holds the media key pressed alone (the desktop's media-key handler), so that pressing
    // it reaches that program. False when nobody holds it and when it can't be told.
    virtual bool heldElsewhere(MediaKey key) = 0;
};

} // namespace orvane
