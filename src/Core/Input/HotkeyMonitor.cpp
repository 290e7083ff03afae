#include "Core/Input/HotkeyMonitor.hpp"

#include "Core/Actions/SyntheticInput.hpp"

namespace orvane {

std::unique_ptr<HotkeyMonitor> HotkeyMonitor::create(HotkeyService& service, const KeyChord& chord,
                                                     std::function<void()> action) {
    std::unique_ptr<HotkeyMonitor> monitor(new HotkeyMonitor(std::move(action)));
    // The handler goes with the monitor, so it never runs on a monitor that is gone. Each monitor registers one
    // key, so which key fired needs no look.
    monitor->handler_ = service.installPressedHandler([self = monitor.get()](const HotkeyID&) {
        if (self->action_) self->action_();
    });
    if (!monitor->handler_) return nullptr;
    monitor->hotKey_ = service.registerHotkey(chord.keyCode, hotkeyModifiers(chord.modifiers),
                                              HotkeyID{static_cast<std::uint32_t>(SyntheticInput::marker), hotkeyNumber});
    if (!monitor->hotKey_) return nullptr; // releasing the monitor removes the handler
    return monitor;
}

std::uint32_t HotkeyMonitor::hotkeyModifiers(KeyChord::Modifiers modifiers) {
    std::uint32_t result = 0;
    if (modifiers.contains(KeyChord::Modifiers::command)) result |= hotkey_modifiers::command;
    if (modifiers.contains(KeyChord::Modifiers::shift)) result |= hotkey_modifiers::shift;
    if (modifiers.contains(KeyChord::Modifiers::option)) result |= hotkey_modifiers::option;
    if (modifiers.contains(KeyChord::Modifiers::control)) result |= hotkey_modifiers::control;
    return result;
}

} // namespace orvane
