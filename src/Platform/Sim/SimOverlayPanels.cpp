/*
 * Backs each overlay panel with a window in the shared simulated window service, so tests see
 * panels among the other windows. The factory hands out IDs and the program's own pid; the panel
 * opens its window when built and closes it when destroyed. Showing, hiding and ordering change
 * the panel's own flag first and then pass it on to the service.
 */
#include "Platform/Sim/SimOverlayPanels.hpp"

namespace orvane::sim {

SimClickThroughPanel::SimClickThroughPanel(std::shared_ptr<SimWindowService> windows, WindowID id, Rect frame,
                                           OverlayPanels::Level level, std::int32_t pid)
    : windows_(std::move(windows)), id_(id), frame_(frame), level_(level) {
    WindowInfo info;
    info.id = id;
    info.pid = pid;
    info.frame = frame;
    // Shade panels sit on layer 1, panels of another level on layer 0.
    info.layer = level == OverlayPanels::Level::shade ? 1 : 0;
    info.alpha = alpha_;
    info.isMinimized = true; // opened off screen; it never takes the focus
    windows_->open(info);
    windows_->setShown(id_, false);
}

SimClickThroughPanel::~SimClickThroughPanel() { windows_->close(id_); }

// Minimized and shown are set as opposites from visible_, so callers must update visible_ before
// calling this.
void SimClickThroughPanel::sync() {
    windows_->setMinimized(id_, !visible_);
    windows_->setShown(id_, visible_);
}

void SimClickThroughPanel::setFrame(const Rect& frame) {
    frame_ = frame;
    windows_->setFrame(id_, frame);
}

// Changes only the panel's own field, which alpha() reads back; the window service is not told.
void SimClickThroughPanel::setAlpha(double alpha) { alpha_ = alpha; }

void SimClickThroughPanel::orderFront() {
    visible_ = true;
    sync();
    windows_->putInFront(id_);
}

bool SimClickThroughPanel::orderBelow(WindowID window, std::function<void(bool placed)> placed) {
    // Checked before anything changes: with an unknown target, a hidden panel stays hidden and
    // `placed` is not called here.
    if (!windows_->info(window)) return false;
    visible_ = true;
    sync();
    if (windows_->orderBelow(id_, window, std::move(placed))) return true;
    // A desktop that refuses the request leaves the panel where showing it put it: in front.
    windows_->putInFront(id_);
    return false;
}

void SimClickThroughPanel::orderOut() {
    visible_ = false;
    sync();
}

SimOverlayPanels::SimOverlayPanels(std::shared_ptr<SimWindowService> windows, std::int32_t ownPID)
    : windows_(std::move(windows)), ownPID_(ownPID) {}

std::unique_ptr<ClickThroughPanel> SimOverlayPanels::makePanel(const Rect& frame, Level level) {
    // A refusal uses up no ID and is not counted; otherwise the first panel gets 900000, the next
    // 900001.
    if (!unavailable_.empty()) return nullptr;
    ++made_;
    return std::make_unique<SimClickThroughPanel>(windows_, nextID_++, frame, level, ownPID_);
}

} // namespace orvane::sim
