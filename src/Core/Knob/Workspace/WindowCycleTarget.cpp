/*
 * Steps through a window list that is fixed when the Knob is read. `read()` collects the front
 * app's windows that are not minimized and notes where the focused one stands; `write()` counts
 * from that place, not from the window raised last, so a value of 0 leads back to the start.
 */
#include "Core/Knob/Workspace/WindowCycleTarget.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

WindowCycleTarget::WindowCycleTarget(std::shared_ptr<Workspace> workspace, std::shared_ptr<WindowService> windows)
    : front_(std::move(workspace)), windows_(std::move(windows)) {}

KnobReadback WindowCycleTarget::read(Point) {
    list_.clear();
    start_ = 0;
    const auto& app = front_.capture();
    if (!app) return KnobReadback::unavailable("No active app");
    for (const WindowInfo& window : windows_->windows(app->pid)) {
        if (!window.isMinimized) list_.push_back(window.id);
    }
    if (const auto focused = windows_->focusedWindow(app->pid)) {
        const auto it = std::find(list_.begin(), list_.end(), *focused);
        // A focused window missing from the list, such as a minimized one, leaves the start at the
        // first entry.
        if (it != list_.end()) start_ = std::size_t(it - list_.begin());
    }
    if (list_.size() < 2) return KnobReadback::unavailable("Needs two open windows");
    return KnobReadback::value(0);
}

std::optional<double> WindowCycleTarget::write(double value) {
    // The detent count is small; anything beyond a window list's length only goes round.
    if (!front_.activePID() || list_.empty() || !std::isfinite(value) || std::abs(value) > 1e9) return std::nullopt;
    const auto count = static_cast<long long>(list_.size());
    const long long steps = std::llround(value);
    // The remainder of a negative number is negative in C++, hence the second step: from 0 with -1
    // step and 3 windows, -1 becomes 2, the last window.
    const long long index = ((static_cast<long long>(start_) + steps) % count + count) % count;
    if (!windows_->raise(list_[std::size_t(index)])) return std::nullopt;
    return value;
}

} // namespace orvane
