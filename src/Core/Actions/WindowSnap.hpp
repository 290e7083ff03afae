#pragma once

#include "Base/Math/Rect.hpp"
#include "Core/Models/EnumCases.hpp"
#include "Platform/ScreenService.hpp"
#include "Platform/WindowService.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace orvane {

// Moves and resizes the focused window of an app to a half of its screen, the whole screen, or the screen's centre.
// Frames are in the model's global space (y up); the window service converts at the desktop's edge. Main thread only.
class WindowSnap {
public:
    enum class Mode { left, right, maximize, center };

    WindowSnap(std::shared_ptr<WindowService> windows, std::shared_ptr<ScreenService> screens)
        : windows_(std::move(windows)), screens_(std::move(screens)) {}

    // The app's focused window, only when it may be both moved and resized.
    std::optional<WindowID> focusedWindow(std::int32_t pid) const;
    // True when the window ended up changed, or already was where it should be; false when there is no such window,
    // no screen, or the window stayed put away from its target.
    bool snap(Mode mode, std::int32_t pid);

    // Where the window goes, on a screen whose usable area is `visible`, with a main screen `mainHeight` high.
    static Rect frame(Mode mode, const Rect& current, const Rect& visible, double mainHeight);

private:
    std::shared_ptr<WindowService> windows_;
    std::shared_ptr<ScreenService> screens_;
};

template <>
struct EnumCases<WindowSnap::Mode> {
    static constexpr std::array values{WindowSnap::Mode::left, WindowSnap::Mode::right, WindowSnap::Mode::maximize,
                                       WindowSnap::Mode::center};
};

std::string_view rawValue(WindowSnap::Mode mode);
std::optional<WindowSnap::Mode> windowSnapModeFromRaw(std::string_view raw);

} // namespace orvane
