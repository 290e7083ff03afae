#pragma once

#include "Base/Math/Rect.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A window's frame kept in the preferences between runs, as the text "x y width height" in whole screen pixels
// (y growing downwards). A saved frame is only used while it is whole and enough of it lies on a screen to grab
// and move the window; anything else leaves the window where it would open without one.
struct SavedWindowFrame {
    // The smallest part of the frame, on one visible area, that still counts as on screen.
    static constexpr double kMinimumVisibleWidth = 100;
    static constexpr double kMinimumVisibleHeight = 50;

    // The preferences key of a window's frame.
    static std::string key(const std::string& frameName);
    static std::string encode(const Rect& frame);
    // The frame in a stored value; none for anything but four finite numbers with a positive size.
    static std::optional<Rect> decode(const std::optional<nlohmann::json>& value);
    // A stored frame that can be used, and the visible area it lies on.
    struct Usable {
        Rect frame;
        Rect area;
    };
    // The stored frame when it decodes and is on one of the screens' visible areas.
    static std::optional<Usable> usable(const std::optional<nlohmann::json>& value,
                                        const std::vector<Rect>& visibleAreas);
};

} // namespace orvane
