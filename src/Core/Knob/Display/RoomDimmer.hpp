#pragma once

#include "Base/Support/Observable.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/CompositorWatch.hpp"
#include "Platform/OverlayPanels.hpp"
#include "Platform/PowerEvents.hpp"
#include "Platform/ScreenService.hpp"
#include "Platform/WindowService.hpp"
#include "Platform/Workspace.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane {

// Darkens everything but the window the user works in: a black click-through panel over every screen, kept
// directly below the front window of the frontmost app, and moved along on every focus change. Main thread only.
class RoomDimmer : public std::enable_shared_from_this<RoomDimmer> {
public:
    static constexpr double maxLevel = 90;
    // The second re-order after a focus change catches windows the app finishes raising or creating late.
    static constexpr double settleDelay = 0.12;
    // How long after the desktop answered a re-order the order is checked.
    static constexpr double verifyDelay = 0.15;
    // Without a compositing manager a panel cannot be see-through: it would black out the desktop.
    static constexpr const char* withoutCompositorReason = "Needs a compositing manager";

    struct Services {
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<ScreenService> screens;
        std::shared_ptr<OverlayPanels> panels;
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<WindowService> windows;
        std::shared_ptr<PowerEvents> power;
        // Whether panels can be see-through; taken as always when left out.
        std::shared_ptr<CompositorWatch> compositor;
    };
    // `presents` false keeps the level but never shows a panel (for scenes and tests without a desktop).
    static std::shared_ptr<RoomDimmer> create(Services services, bool presents = true);
    ~RoomDimmer();
    RoomDimmer(const RoomDimmer&) = delete;
    RoomDimmer& operator=(const RoomDimmer&) = delete;

    // Percent, 0…90.
    double level() const { return level_.get(); }
    [[nodiscard]] Connection observe(std::function<void(const double&)> slot) { return level_.observe(std::move(slot)); }
    // Empty when the dimmer can show; otherwise why not. The level is kept meanwhile and shows once it can.
    std::string unavailableReason() const;
    // Clamps into 0…90 (not a number counts as 0) and, when the level changes, shows, fades or removes the panels.
    void set(double level);
    // Creates, resizes, fades or removes panels to match the screens, then re-orders them; tears down at level 0.
    void sync();
    // Orders the panels directly below the frontmost app's front window.
    void reorder();
    // Re-orders now and once more after the settle delay.
    void focusChanged();

    // The first window in `windows` (front to back) of one of `pids` that counts as a front window: a normal-layer,
    // visible window of at least 2 × 2 points that is not one of `own`.
    static std::optional<WindowID> frontWindow(const std::vector<WindowInfo>& windows, const std::set<std::int32_t>& pids,
                                               const std::set<WindowID>& own);
    // Whether no window of `own` is listed before `target` (true when `target` is not listed).
    static bool isOrdered(const std::set<WindowID>& own, WindowID target, const std::vector<WindowInfo>& windows);

    // The panel over a display, for tests and the tools window.
    const ClickThroughPanel* panel(std::uint32_t display) const;

private:
    RoomDimmer(Services services, bool presents);
    std::set<WindowID> ownWindows() const;
    void orderBelow(WindowID target, bool again = false);
    void orderFront();
    void verifyOrder(WindowID target, bool again);
    void observeDesktop();
    void watchFocus(std::int32_t pid);
    void unwatchFocus();
    void tearDown();

    Services services_;
    bool presents_;
    Observable<double> level_{0.0};
    std::map<std::uint32_t, std::unique_ptr<ClickThroughPanel>> panels_;
    std::vector<Connection> observers_;
    Connection focusWatch_;
    Connection compositorWatch_;
    std::optional<std::int32_t> watchedPID_;
    ScopedTask settleTask_;
    ScopedTask verifyTask_;
    // Counts re-orders and tear-downs: a desktop's answer to an earlier re-order is passed over.
    std::uint64_t reorders_ = 0;
};

} // namespace orvane
