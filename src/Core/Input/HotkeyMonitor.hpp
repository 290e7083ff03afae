#pragma once

#include "Base/Support/Signal.hpp"
#include "Core/Ring/KeyChord.hpp"
#include "Platform/HotkeyService.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// The one global toggle hot key. The key stays registered for as long as the monitor lives. Main thread.
class HotkeyMonitor {
public:
    // Each monitor registers one key under the program's signature with this number.
    static constexpr std::uint32_t hotkeyNumber = 1;

    // Nothing when the press handler cannot be installed or the system refuses the combination.
    static std::unique_ptr<HotkeyMonitor> create(HotkeyService& service, const KeyChord& chord,
                                                 std::function<void()> action);

    // The hot-key service's modifier bits for a chord's modifiers.
    static std::uint32_t hotkeyModifiers(KeyChord::Modifiers modifiers);

    HotkeyMonitor(const HotkeyMonitor&) = delete;
    HotkeyMonitor& operator=(const HotkeyMonitor&) = delete;

private:
    explicit HotkeyMonitor(std::function<void()> action) : action_(std::move(action)) {}

    // Declared in this order so that the key is unregistered before the handler goes, and the action outlives both.
    std::function<void()> action_;
    std::optional<Connection> handler_;
    std::optional<Connection> hotKey_;
};

} // namespace orvane
