#include "Platform/Linux/UnavailableHotkeyService.hpp"

namespace orvane::linux_platform {

std::optional<Connection> UnavailableHotkeyService::installPressedHandler(PressedHandler) { return std::nullopt; }

std::optional<Connection> UnavailableHotkeyService::registerHotkey(std::uint32_t, std::uint32_t, HotkeyID) {
    return std::nullopt;
}

bool UnavailableHotkeyService::heldElsewhere(std::uint32_t, std::uint32_t) { return false; }

bool UnavailableHotkeyService::heldElsewhere(MediaKey) { return false; }

} // namespace orvane::linux_platform
