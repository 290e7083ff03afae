/*
 * Dims the desktop around the front window by keeping one translucent panel per screen ordered
 * just below it. Level, screen and compositor changes go through sync(), which matches the panels
 * to the screens and ends in reorder(); focus changes go straight to reorder(), now and once more
 * after a delay. Each re-order is checked against the real window list after the desktop has
 * answered, tried once more if it did not hold, and then given up by hiding the panels. The
 * reorders_ counter ties those late answers to the re-order they belong to.
 */
#include "Core/Knob/Display/RoomDimmer.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

std::shared_ptr<RoomDimmer> RoomDimmer::create(Services services, bool presents) {
    auto dimmer = std::shared_ptr<RoomDimmer>(new RoomDimmer(std::move(services), presents));
    // Set up here and not in the constructor, because a weak pointer needs the finished
    // shared_ptr. This watch outlives tearDown(), so a compositor that comes back brings the
    // panels back at the kept level.
    if (const auto& compositor = dimmer->services_.compositor) {
        dimmer->compositorWatch_ = compositor->observe([weak = std::weak_ptr<RoomDimmer>(dimmer)](bool) {
            if (auto self = weak.lock()) self->sync();
        });
    }
    return dimmer;
}

std::string RoomDimmer::unavailableReason() const {
    if (services_.compositor && !services_.compositor->isCompositing()) return withoutCompositorReason;
    return {};
}

RoomDimmer::RoomDimmer(Services services, bool presents) : services_(std::move(services)), presents_(presents) {}

RoomDimmer::~RoomDimmer() { tearDown(); }

const ClickThroughPanel* RoomDimmer::panel(std::uint32_t display) const {
    const auto it = panels_.find(display);
    return it == panels_.end() ? nullptr : it->second.get();
}

void RoomDimmer::set(double level) {
    // Infinities count as 0 like not-a-number does, so a bad value clears the dimming instead of
    // setting it to the maximum.
    const double clamped = std::isfinite(level) ? std::clamp(level, 0.0, maxLevel) : 0.0;
    if (level_.set(clamped)) sync();
}

void RoomDimmer::sync() {
    if (!presents_) return;
    if (level_.get() <= 0 || !unavailableReason().empty()) {
        tearDown();
        return;
    }
    std::map<std::uint32_t, Rect> connected;
    for (const auto& screen : services_.screens->screens())
        if (screen.displayID != 0) connected.emplace(screen.displayID, screen.frame);
    for (auto it = panels_.begin(); it != panels_.end();) {
        if (connected.contains(it->first)) {
            ++it;
            continue;
        }
        // A panel is taken off the screen before it is destroyed.
        it->second->orderOut();
        it = panels_.erase(it);
    }
    for (const auto& [display, frame] : connected) {
        auto& panel = panels_[display];
        if (!panel) panel = services_.panels->makePanel(frame, OverlayPanels::Level::normal);
        if (!panel) {
            // The lookup above has already put an empty entry in the map. It must go, because the
            // other methods use every panel in panels_ without a null check.
            panels_.erase(display);
            continue;
        }
        if (panel->frame() != frame) panel->setFrame(frame);
        // The level is a percentage and the alpha a fraction: 45 becomes 0.45, and the highest
        // level, 90, becomes 0.9.
        panel->setAlpha(level_.get() / 100);
    }
    // The desktop is observed only while the dimmer is showing. tearDown() empties the list, so
    // the next sync() that shows panels fills it again.
    if (observers_.empty()) observeDesktop();
    reorder();
}

std::set<WindowID> RoomDimmer::ownWindows() const {
    std::set<WindowID> own;
    for (const auto& [display, panel] : panels_) own.insert(panel->windowID());
    return own;
}

void RoomDimmer::orderBelow(WindowID target, bool again) {
    // The desktop places the panels on its own time: the order is checked once it has answered for all of them.
    auto waiting = std::make_shared<std::size_t>(panels_.size());
    const auto answered = [weak = weak_from_this(), reorder = reorders_, waiting, target, again](bool) {
        const auto self = weak.lock();
        if (!self || self->reorders_ != reorder || --*waiting > 0) return;
        self->verifyOrder(target, again);
    };
    for (auto& [display, panel] : panels_)
        if (!panel->orderBelow(target, answered)) answered(false);
}

void RoomDimmer::orderFront() {
    for (auto& [display, panel] : panels_) panel->orderFront();
}

void RoomDimmer::reorder() {
    // The new number and the cancelled check come before the early returns, so an earlier re-order
    // can no longer act on its old target, even when nothing is ordered this time.
    ++reorders_;
    verifyTask_.cancel();
    if (level_.get() <= 0 || panels_.empty()) return;
    const auto front = services_.workspace->frontmostApp();
    if (!front) return;
    const std::int32_t pid = front->pid;
    const auto own = ownWindows();
    const auto windows = services_.windows->onScreenWindows();
    const std::int32_t ownPID = services_.workspace->ownPID();

    if (const auto target = frontWindow(windows, {pid}, own)) {
        // The app in front has a window that counts, whether it is another app or this program, so
        // the panels go directly below it.
        orderBelow(*target);
    } else if (pid != ownPID) {
        // The app in front shows no window that counts: dim everything.
        orderFront();
    } else if (!std::all_of(panels_.begin(), panels_.end(), [](const auto& p) { return p.second->isVisible(); })) {
        // This program in front (its popover, say): keep the room as it was, below the other apps' front window.
        std::set<std::int32_t> others;
        for (const auto& app : services_.workspace->runningApps())
            if (app.policy == AppActivationPolicy::regular && app.pid != pid) others.insert(app.pid);
        if (const auto target = frontWindow(windows, others, own)) {
            orderBelow(*target);
        } else {
            orderFront();
        }
    }
    // Follows the front app even when no window of it was found, so that a window it opens later
    // leads to another re-order.
    watchFocus(pid);
}

void RoomDimmer::focusChanged() {
    reorder();
    settleTask_ = services_.scheduler->after(settleDelay, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->reorder();
    });
}

std::optional<WindowID> RoomDimmer::frontWindow(const std::vector<WindowInfo>& windows,
                                                const std::set<std::int32_t>& pids, const std::set<WindowID>& own) {
    if (pids.empty()) return std::nullopt;
    for (const auto& w : windows) {
        if (!pids.contains(w.pid) || w.layer != 0 || w.id == 0 || own.contains(w.id)) continue;
        // Written as a negated comparison so that an alpha that is not a number is skipped as
        // well.
        if (!(w.alpha > 0.01)) continue;
        if (w.frame.width < 2 || w.frame.height < 2) continue;
        return w.id;
    }
    return std::nullopt;
}

bool RoomDimmer::isOrdered(const std::set<WindowID>& own, WindowID target, const std::vector<WindowInfo>& windows) {
    const auto t = std::find_if(windows.begin(), windows.end(), [&](const WindowInfo& w) { return w.id == target; });
    // A target that has left the list since the order was given leaves nothing to correct.
    if (t == windows.end()) return true;
    // The list runs front to back: with panel 7 and target 4, the order 4, 7 passes and 7, 4 fails
    // because the panel covers the target.
    return std::none_of(windows.begin(), t, [&](const WindowInfo& w) { return own.contains(w.id); });
}

void RoomDimmer::verifyOrder(WindowID target, bool again) {
    verifyTask_ = services_.scheduler->after(verifyDelay, [weak = weak_from_this(), target, again] {
        auto self = weak.lock();
        if (!self || self->level_.get() <= 0) return;
        if (isOrdered(self->ownWindows(), target, self->services_.windows->onScreenWindows())) return;
        // A window manager that takes a new panel on after it was first ordered raises it then: it is ordered once
        // more. A desktop that did not take the order again would leave the focused window dimmed: hide the panels
        // instead. The next re-order shows them again.
        if (!again) {
            self->orderBelow(target, true);
            return;
        }
        // The panels are hidden but stay in panels_, which is why reorder() tests isVisible() when
        // this program is in front.
        for (auto& [display, panel] : self->panels_) panel->orderOut();
    });
}

void RoomDimmer::observeDesktop() {
    const std::weak_ptr<RoomDimmer> weak = weak_from_this();
    observers_.push_back(services_.workspace->observe([weak](const WorkspaceEvent& event) {
        if (event.kind == WorkspaceEvent::Kind::appTerminated) return;
        if (auto self = weak.lock()) self->focusChanged();
    }));
    observers_.push_back(services_.power->observe([weak](PowerEvents::Event event) {
        if (event != PowerEvents::Event::didWake) return;
        if (auto self = weak.lock()) self->focusChanged();
    }));
    observers_.push_back(services_.screens->observe([weak] {
        if (auto self = weak.lock()) self->sync();
    }));
}

void RoomDimmer::watchFocus(std::int32_t pid) {
    if (watchedPID_ == pid) return;
    unwatchFocus();
    // This program's own windows are not watched. watchedPID_ stays empty, so the next app to come
    // to the front is watched afresh.
    if (pid == services_.workspace->ownPID()) return;
    // Focus moving between the app's own windows, new, minimized and restored windows all move the bright spot.
    focusWatch_ = services_.windows->observe(pid, [weak = weak_from_this()](WindowEvent) {
        if (auto self = weak.lock()) self->focusChanged();
    });
    watchedPID_ = pid;
}

void RoomDimmer::unwatchFocus() {
    focusWatch_.disconnect();
    watchedPID_.reset();
}

void RoomDimmer::tearDown() {
    // Makes answers still on their way from orderBelow() stale, so they cannot schedule a check
    // after the panels are gone.
    ++reorders_;
    settleTask_.cancel();
    verifyTask_.cancel();
    for (auto& [display, panel] : panels_) panel->orderOut();
    panels_.clear();
    observers_.clear();
    unwatchFocus();
}

} // namespace orvane
