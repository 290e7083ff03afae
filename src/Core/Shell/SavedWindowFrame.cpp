/*
 * Writes a window's frame as text for the preferences and reads it back, refusing any value that
 * is damaged. usable() decodes first and only then looks for a visible area showing enough of the
 * frame; if either fails the result is none.
 */
#include "Core/Shell/SavedWindowFrame.hpp"

#include <cmath>
#include <sstream>

namespace orvane {

namespace {

// Larger than any desktop; a bigger number is damage, not a frame.
constexpr double kLargestCoordinate = 1e6;

} // namespace

std::string SavedWindowFrame::key(const std::string& frameName) { return "orvane.windowFrame." + frameName; }

std::string SavedWindowFrame::encode(const Rect& frame) {
    std::ostringstream text;
    text << std::lround(frame.origin.x) << ' ' << std::lround(frame.origin.y) << ' ' << std::lround(frame.width)
         << ' ' << std::lround(frame.height);
    return text.str();
}

std::optional<Rect> SavedWindowFrame::decode(const std::optional<nlohmann::json>& value) {
    if (!value || !value->is_string()) return std::nullopt;
    std::istringstream text(value->get<std::string>());
    double numbers[4];
    for (double& number : numbers) {
        // Text with fewer than four numbers fails here, at the first one missing.
        if (!(text >> number) || !std::isfinite(number) || std::abs(number) > kLargestCoordinate) return std::nullopt;
    }
    // Only blanks may follow the fourth number: "0 0 800 600 1" is refused as a whole.
    std::string rest;
    if (text >> rest) return std::nullopt;
    const Rect frame{{numbers[0], numbers[1]}, numbers[2], numbers[3]};
    if (frame.isEmpty()) return std::nullopt;
    return frame;
}

std::optional<SavedWindowFrame::Usable> SavedWindowFrame::usable(const std::optional<nlohmann::json>& value,
                                                                 const std::vector<Rect>& visibleAreas) {
    const auto frame = decode(value);
    if (!frame) return std::nullopt;
    // Each area is judged alone and the first that passes wins, even if a later one shows more. A
    // frame with 60 pixels of its width on each of two screens is refused.
    for (const Rect& area : visibleAreas) {
        const Rect shown = frame->intersection(area);
        if (shown.width >= kMinimumVisibleWidth && shown.height >= kMinimumVisibleHeight) return Usable{*frame, area};
    }
    return std::nullopt;
}

} // namespace orvane
