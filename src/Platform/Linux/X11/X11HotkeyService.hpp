#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/HotkeyService.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"

#include <memory>

namespace orvane::linux_platform {

// Hot keys as passive key grabs on the root window. Each is grabbed under every combination of Caps Lock and Num
// Lock, so it fires whatever their state; a combination another client holds, by a core grab or an XInput 2 one,
// is refused as a whole.
class X11HotkeyService final : public HotkeyService {
public:
    X11HotkeyService(std::shared_ptr<X11Connection> connection, std::shared_ptr<Scheduler> scheduler);
    ~X11HotkeyService() override;
    X11HotkeyService(const X11HotkeyService&) = delete;
    X11HotkeyService& operator=(const X11HotkeyService&) = delete;

    std::optional<Connection> installPressedHandler(PressedHandler handler) override;
    std::optional<Connection> registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers, HotkeyID id) override;
    // Each tries the grab and lets it go at once: only another client's grab makes it fail.
    bool heldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) override;
    bool heldElsewhere(MediaKey key) override;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace orvane::linux_platform
