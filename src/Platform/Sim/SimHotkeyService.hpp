#pragma once

#include "Platform/HotkeyService.hpp"

#include <memory>

namespace orvane::sim {

// The session's hot keys. A test presses a combination and switches the system's refusals.
class SimHotkeyService final : public HotkeyService {
public:
    SimHotkeyService();

    std::optional<Connection> installPressedHandler(PressedHandler handler) override;
    std::optional<Connection> registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers, HotkeyID id) override;
    bool heldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) override;
    bool heldElsewhere(MediaKey key) override;

    // Faults: handlers cannot be installed; a combination, or a media key, is already taken by another program.
    void failHandlerInstallation(bool fail = true);
    void takeCombination(std::uint32_t keyCode, std::uint32_t modifiers);
    void takeMediaKey(MediaKey key);

    // The user presses a combination: when it is registered, the newest handler hears of it. Answers whether a
    // handler did.
    bool press(std::uint32_t keyCode, std::uint32_t modifiers);

    std::size_t registrationCount() const;
    std::size_t handlerCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace orvane::sim
