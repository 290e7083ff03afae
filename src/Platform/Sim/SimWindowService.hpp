#pragma once

#include "Platform/WindowService.hpp"

#include <map>
#include <memory>
#include <set>

namespace orvane::sim {

// The simulated desktop's windows, kept front to back. A test opens, focuses, minimizes and closes windows, makes
// one fixed-size or immovable, and reads back every frame the program set.
class SimWindowService final : public WindowService {
public:
    std::vector<WindowInfo> onScreenWindows() const override;
    std::vector<WindowInfo> windows(std::int32_t pid) const override;
    std::optional<WindowID> focusedWindow(std::int32_t pid) const override;
    bool isMovableAndResizable(WindowID window) const override;
    std::optional<Rect> frame(WindowID window) const override;
    bool setFrame(WindowID window, const Rect& frame) override;
    bool raise(WindowID window) override;
    bool orderBelow(WindowID window, WindowID sibling, std::function<void(bool placed)> placed) override;
    Connection observe(std::int32_t pid, std::function<void(WindowEvent)> handler) override;

    // Scripting. A new window opens in front and takes its app's focus; its id is chosen when 0.
    WindowID open(WindowInfo window);
    void close(WindowID window);
    // The user focuses a window: it comes to the front and its app's observers hear of it.
    void focus(WindowID window);
    void setMinimized(WindowID window, bool minimized);
    // A window whose size cannot change (a fixed-size panel): setFrame() still moves it.
    void setFixedSize(WindowID window, bool fixed = true);
    // A window that cannot be moved or resized at all: setFrame() refuses.
    void setImmovable(WindowID window, bool immovable = true);
    // A window that says it may be moved and resized but stays where it is (an app that refuses every request).
    void setStubborn(WindowID window, bool stubborn = true) {
        if (stubborn) {
            stubborn_.insert(window);
        } else {
            stubborn_.erase(window);
        }
    }
    // orderBelow() refuses from now on, as a desktop that ignores stacking requests.
    void refuseStacking(bool refuse = true) { refuseStacking_ = refuse; }
    // Places `window` at the front of the stack without telling anyone (the program's own panels).
    void putInFront(WindowID window);
    // Takes a window off the stack and out of the lists without closing its record (an ordered-out panel).
    void setShown(WindowID window, bool shown);

    std::optional<WindowInfo> info(WindowID window) const;
    // Every frame the program asked for, in order.
    const std::vector<std::pair<WindowID, Rect>>& frameRequests() const { return frameRequests_; }
    const std::vector<WindowID>& raises() const { return raises_; }
    std::size_t observerCount(std::int32_t pid) const;

private:
    WindowInfo* find(WindowID window);
    const WindowInfo* find(WindowID window) const;
    void bringToFront(WindowID window);
    void notify(std::int32_t pid, WindowEvent event);

    std::vector<WindowInfo> stack_; // front to back
    std::vector<WindowID> creationOrder_;
    std::map<std::int32_t, WindowID> focused_;
    std::set<WindowID> fixedSize_;
    std::set<WindowID> immovable_;
    std::set<WindowID> stubborn_;
    std::set<WindowID> hidden_;
    bool refuseStacking_ = false;
    WindowID nextID_ = 1000;
    std::vector<std::pair<WindowID, Rect>> frameRequests_;
    std::vector<WindowID> raises_;
    std::map<std::int32_t, std::shared_ptr<Signal<WindowEvent>>> observers_;
};

} // namespace orvane::sim
