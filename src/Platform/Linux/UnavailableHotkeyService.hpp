#pragma once

#include "Platform/HotkeyService.hpp"

namespace orvane::linux_platform {

// Stands in where this desktop offers no system-wide hot keys: every registration is refused, so the toggle hot
// key reports that it could not be claimed.
class UnavailableHotkeyService final : public HotkeyService {
public:
    std::optional<Connection> installPressedHandler(PressedHandler handler) override;
    std::optional<Connection> registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers, HotkeyID id) override;
    bool heldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) override;
    bool heldElsewhere(MediaKey key) override;
};

} // namespace orvane::linux_platform
