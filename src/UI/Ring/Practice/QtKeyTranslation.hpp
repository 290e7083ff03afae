#pragma once

#include <QKeyEvent>

#include <cstdint>
#include <optional>

namespace orvane {

// Qt's key events in the program's canonical key codes and flags, for the keys a Ring listens to while a window
// of ours has the keyboard: Escape, Return and Enter, Tab, Space, the digits 1–8, the arrows and the page keys.
// Reads the key Qt reports rather than a scan code, so it works on every windowing back-end Qt runs on.
struct QtKeyTranslation {
    static std::optional<std::int64_t> keyCode(const QKeyEvent& event);
    // Ctrl reads as Control, Super as Command, Alt as Option; the turning keys carry the Function flag.
    static std::uint64_t flags(const QKeyEvent& event);
};

} // namespace orvane
