#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Rect.hpp"
#include "Base/Support/Signal.hpp"

#include <cstdint>
#include <functional>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One display as the desktop arranges it, in the model's global space (points, y up, origin at the bottom-left of
// the main screen).
struct ScreenInfo {
    // Stable while the display stays connected; 0 is never used.
    std::uint32_t displayID = 0;
    // The connector's name ("HDMI-1"); may be empty.
    std::string name;
    // The whole display.
    Rect frame;
    // The part that windows may use: the frame without panels and docks.
    Rect visibleFrame;
    // The display's identification block as it reported it; empty when unknown.
    std::vector<std::uint8_t> edid;

    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

// The displays of the desktop. Main thread only.
class ScreenService {
public:
    virtual ~ScreenService() = default;

    // The main screen first, then the others in the desktop's order; empty when there is no display.
    virtual std::vector<ScreenInfo> screens() const = 0;
    // The handler runs on the main thread after displays are added, removed, moved or resized, or their usable
    // area changes, for as long as the connection lives.
    [[nodiscard]] virtual Connection observe(std::function<void()> handler) = 0;
};

// The screen under a point: the first screen that contains it, else the main screen; none without screens. A
// screen holds its left and top edges but not its right and bottom ones, so each pixel row of the pointer (whose
// hot spot is a pixel's top-left corner) belongs to exactly one screen.
inline std::optional<ScreenInfo> screenUnder(const std::vector<ScreenInfo>& screens, Point point) {
    for (const ScreenInfo& screen : screens) {
        const Rect& f = screen.frame;
        if (point.x >= f.minX() && point.x < f.maxX() && point.y > f.minY() && point.y <= f.maxY()) return screen;
    }
    if (screens.empty()) return std::nullopt;
    return screens.front();
}

// The screen whose frame overlaps `frame` most; ties, and a frame that overlaps no screen, go to the earlier screen
// in the list (the main screen first). None without screens.
inline std::optional<ScreenInfo> screenOverlapping(const std::vector<ScreenInfo>& screens, const Rect& frame) {
    const ScreenInfo* best = nullptr;
    double bestArea = -1;
    for (const ScreenInfo& screen : screens) {
        const double area = screen.frame.intersection(frame).area();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

// The origin of a `width` × `height` window centred in `area`. Window positions are whole points counted down from
// the top of the main screen (`mainHeight` high), so the centre is rounded there, halves away from zero: an odd
// spare height leaves the extra point above the window.
inline Point centredWindowOrigin(const Rect& area, double width, double height, double mainHeight) {
    const double top = std::round(mainHeight - area.maxY() + (area.height - height) * 0.5);
    return {std::round(area.midX() - width * 0.5), mainHeight - top - height};
}

} // namespace orvane
