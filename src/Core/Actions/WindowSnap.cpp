#include "Core/Actions/WindowSnap.hpp"

#include <cmath>

namespace orvane {

std::string_view rawValue(WindowSnap::Mode mode) {
    switch (mode) {
    case WindowSnap::Mode::left: return "left";
    case WindowSnap::Mode::right: return "right";
    case WindowSnap::Mode::maximize: return "maximize";
    case WindowSnap::Mode::center: return "center";
    }
    return {};
}

std::optional<WindowSnap::Mode> windowSnapModeFromRaw(std::string_view raw) {
    return enumFromRaw<WindowSnap::Mode>(raw);
}

std::optional<WindowID> WindowSnap::focusedWindow(std::int32_t pid) const {
    const auto window = windows_->focusedWindow(pid);
    if (!window || !windows_->isMovableAndResizable(*window)) return std::nullopt;
    return window;
}

Rect WindowSnap::frame(Mode mode, const Rect& current, const Rect& visible, double mainHeight) {
    // Halves are whole points wide; an odd width leaves one column between them uncovered.
    const double half = std::floor(visible.width * 0.5);
    switch (mode) {
    case Mode::left: return {visible.origin, half, visible.height};
    case Mode::right: return {{visible.maxX() - half, visible.minY()}, half, visible.height};
    case Mode::maximize: return visible;
    case Mode::center: {
        const double width = std::min(visible.width, current.width);
        const double height = std::min(visible.height, current.height);
        return {centredWindowOrigin(visible, width, height, mainHeight), width, height};
    }
    }
    return current;
}

bool WindowSnap::snap(Mode mode, std::int32_t pid) {
    const auto window = focusedWindow(pid);
    if (!window) return false;
    const auto current = windows_->frame(*window);
    if (!current) return false;
    const auto screens = screens_->screens();
    const auto screen = screenOverlapping(screens, *current);
    if (!screen) return false;
    const Rect target = frame(mode, *current, screen->visibleFrame, screens.front().frame.height);
    // The desktop may round the frame to the app's size steps or keep it from shrinking; whatever it took counts.
    (void)windows_->setFrame(*window, target);
    const auto reached = windows_->frame(*window);
    if (!reached) return false;
    if (!(*reached == *current)) return true;
    return *current == target;
}

} // namespace orvane
