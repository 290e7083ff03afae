/*
 * Scales the focused window against its screen's visible frame and reads the frame back to see
 * whether the size was taken. A successful read() stores the window, its frame and the visible
 * area; write(), restore() and commit() work from that snapshot, so they change nothing until a
 * reading succeeds.
 */
#include "Core/Knob/Workspace/WindowScaleTarget.hpp"

#include <cmath>

namespace orvane {

namespace {

constexpr const char* noWindow = "No resizable window";

} // namespace

WindowScaleTarget::WindowScaleTarget(std::shared_ptr<Workspace> workspace, std::shared_ptr<WindowService> windows,
                                     std::shared_ptr<ScreenService> screens)
    : front_(std::move(workspace)), windows_(std::move(windows)), screens_(std::move(screens)) {}

KnobReadback WindowScaleTarget::read(Point) {
    // Cleared first, so an early return below leaves no window for write() or restore() to act on.
    applied_.reset();
    window_.reset();
    const auto& app = front_.capture();
    if (!app) return KnobReadback::unavailable(noWindow);
    const auto focused = windows_->focusedWindow(app->pid);
    if (!focused || !windows_->isMovableAndResizable(*focused)) return KnobReadback::unavailable(noWindow);
    const auto frame = windows_->frame(*focused);
    if (!frame) return KnobReadback::unavailable(noWindow);
    const auto screens = screens_->screens();
    const auto screen = screenOverlapping(screens, *frame);
    if (!screen || screen->visibleFrame.isEmpty()) return KnobReadback::unavailable(noWindow);
    // Set only once the checks have passed: a set window_ means that original_, visible_ and
    // mainHeight_ come from the same reading.
    window_ = focused;
    original_ = *frame;
    visible_ = screen->visibleFrame;
    mainHeight_ = screens.front().frame.height;
    // A window 900 wide on 1200 usable reads 75; the result is not clamped, so one 480 wide reads
    // 40.
    return KnobReadback::value(frame->width * 100 / visible_.width);
}

std::optional<double> WindowScaleTarget::write(double value) {
    // The range test is negated so that NaN, which fails both comparisons, is refused too.
    if (!window_ || !front_.activePID() || !(value >= smallest && value <= largest) || visible_.isEmpty()) {
        return std::nullopt;
    }
    const double width = std::round(value * visible_.width / 100);
    const double height = std::round(value * visible_.height / 100);
    (void)windows_->setFrame(*window_, Rect{centredWindowOrigin(visible_, width, height, mainHeight_), width, height});
    const auto reached = windows_->frame(*window_);
    if (reached && std::abs(reached->width - width) <= tolerance && std::abs(reached->height - height) <= tolerance) {
        // A window that rounds its size (to its character cells, say) is centred with the size it took.
        const Point origin = centredWindowOrigin(visible_, reached->width, reached->height, mainHeight_);
        if (reached->origin != origin) (void)windows_->setFrame(*window_, Rect{origin, reached->width, reached->height});
        applied_ = value;
        // The answer is the share reached, while applied_ keeps the one asked for, which commit()
        // compares: asked 75 of 1200, a window that settles at 899 answers about 74.9.
        return reached->width * 100 / visible_.width;
    }
    (void)windows_->setFrame(*window_, original_);
    return std::nullopt;
}

void WindowScaleTarget::restore(double) {
    // Forgetting the applied value makes a later commit() resize again instead of returning early.
    applied_.reset();
    if (window_) (void)windows_->setFrame(*window_, original_);
}

bool WindowScaleTarget::commit(double value) {
    if (applied_ == value) return true;
    return write(value).has_value();
}

} // namespace orvane
