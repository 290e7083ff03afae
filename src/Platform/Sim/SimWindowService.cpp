#include "Platform/Sim/SimWindowService.hpp"

#include <algorithm>

namespace orvane::sim {

WindowInfo* SimWindowService::find(WindowID window) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const WindowInfo& w) { return w.id == window; });
    return it == stack_.end() ? nullptr : &*it;
}

const WindowInfo* SimWindowService::find(WindowID window) const {
    return const_cast<SimWindowService*>(this)->find(window);
}

std::optional<WindowInfo> SimWindowService::info(WindowID window) const {
    if (const WindowInfo* w = find(window)) return *w;
    return std::nullopt;
}

std::vector<WindowInfo> SimWindowService::onScreenWindows() const {
    std::vector<WindowInfo> shown;
    for (const WindowInfo& w : stack_) {
        if (w.isOnScreen && !hidden_.count(w.id)) shown.push_back(w);
    }
    return shown;
}

std::vector<WindowInfo> SimWindowService::windows(std::int32_t pid) const {
    std::vector<WindowInfo> result;
    for (WindowID id : creationOrder_) {
        const WindowInfo* w = find(id);
        if (w && w->pid == pid && !hidden_.count(id)) result.push_back(*w);
    }
    return result;
}

std::optional<WindowID> SimWindowService::focusedWindow(std::int32_t pid) const {
    auto it = focused_.find(pid);
    if (it == focused_.end() || !find(it->second)) return std::nullopt;
    return it->second;
}

bool SimWindowService::isMovableAndResizable(WindowID window) const {
    return find(window) && !fixedSize_.count(window) && !immovable_.count(window);
}

std::optional<Rect> SimWindowService::frame(WindowID window) const {
    if (const WindowInfo* w = find(window)) return w->frame;
    return std::nullopt;
}

bool SimWindowService::setFrame(WindowID window, const Rect& frame) {
    frameRequests_.push_back({window, frame});
    WindowInfo* w = find(window);
    if (!w || immovable_.count(window) || stubborn_.count(window)) return false;
    if (fixedSize_.count(window)) {
        w->frame.origin = {frame.origin.x, frame.maxY() - w->frame.height};
    } else {
        w->frame = frame;
    }
    return true;
}

bool SimWindowService::raise(WindowID window) {
    raises_.push_back(window);
    WindowInfo* w = find(window);
    if (!w) return false;
    w->isMinimized = false;
    w->isOnScreen = true;
    focus(window);
    return true;
}

bool SimWindowService::orderBelow(WindowID window, WindowID sibling, std::function<void(bool placed)> placed) {
    if (refuseStacking_ || window == sibling) return false;
    auto moving = std::find_if(stack_.begin(), stack_.end(), [&](const WindowInfo& w) { return w.id == window; });
    if (moving == stack_.end() || !find(sibling)) return false;
    WindowInfo moved = *moving;
    stack_.erase(moving);
    auto target = std::find_if(stack_.begin(), stack_.end(), [&](const WindowInfo& w) { return w.id == sibling; });
    stack_.insert(target + 1, moved);
    if (placed) placed(true);
    return true;
}

Connection SimWindowService::observe(std::int32_t pid, std::function<void(WindowEvent)> handler) {
    auto& signal = observers_[pid];
    if (!signal) signal = std::make_shared<Signal<WindowEvent>>();
    return signal->connect(std::move(handler));
}

std::size_t SimWindowService::observerCount(std::int32_t pid) const {
    auto it = observers_.find(pid);
    return it == observers_.end() ? 0 : it->second->slotCount();
}

void SimWindowService::notify(std::int32_t pid, WindowEvent event) {
    auto it = observers_.find(pid);
    if (it == observers_.end()) return;
    auto signal = it->second; // a handler may add observers meanwhile
    signal->emit(event);
}

WindowID SimWindowService::open(WindowInfo window) {
    if (window.id == 0) window.id = nextID_++;
    if (!window.isMinimized) window.isOnScreen = true;
    stack_.insert(stack_.begin(), window);
    creationOrder_.push_back(window.id);
    notify(window.pid, WindowEvent::created);
    if (!window.isMinimized) {
        focused_[window.pid] = window.id;
        notify(window.pid, WindowEvent::focusChanged);
    }
    return window.id;
}

void SimWindowService::close(WindowID window) {
    stack_.erase(std::remove_if(stack_.begin(), stack_.end(), [&](const WindowInfo& w) { return w.id == window; }),
                 stack_.end());
    creationOrder_.erase(std::remove(creationOrder_.begin(), creationOrder_.end(), window), creationOrder_.end());
}

void SimWindowService::bringToFront(WindowID window) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const WindowInfo& w) { return w.id == window; });
    if (it == stack_.end()) return;
    WindowInfo moved = *it;
    stack_.erase(it);
    stack_.insert(stack_.begin(), moved);
}

void SimWindowService::focus(WindowID window) {
    const WindowInfo* w = find(window);
    if (!w) return;
    const std::int32_t pid = w->pid;
    bringToFront(window);
    focused_[pid] = window;
    notify(pid, WindowEvent::focusChanged);
}

void SimWindowService::setMinimized(WindowID window, bool minimized) {
    WindowInfo* w = find(window);
    if (!w || w->isMinimized == minimized) return;
    w->isMinimized = minimized;
    w->isOnScreen = !minimized;
    notify(w->pid, minimized ? WindowEvent::minimized : WindowEvent::restored);
}

void SimWindowService::setFixedSize(WindowID window, bool fixed) {
    if (fixed) fixedSize_.insert(window);
    else fixedSize_.erase(window);
}

void SimWindowService::setImmovable(WindowID window, bool immovable) {
    if (immovable) immovable_.insert(window);
    else immovable_.erase(window);
}

void SimWindowService::putInFront(WindowID window) { bringToFront(window); }

void SimWindowService::setShown(WindowID window, bool shown) {
    if (shown) hidden_.erase(window);
    else hidden_.insert(window);
}

} // namespace orvane::sim
