#pragma once

#include "Base/Support/Signal.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace orvane {

// What the program holds that must not outlive it or stay with it: keys pressed through the server that would stay
// down, grabs that keep the user's input, a touchpad held away from the desktop, dimmed gamma ramps. Each back-end
// adds the one call that gives its hold back. A program ended by force runs them from a thread of its own, since
// its main thread may be why it is being ended: a release runs on any thread, never waits on the main thread, and
// holds what it releases weakly (its owner may be going at the same moment).
class EmergencyRelease {
public:
    // The release stays in place until the connection goes.
    [[nodiscard]] Connection add(std::function<void()> release) {
        std::lock_guard lock(state_->mutex);
        const int id = state_->nextId++;
        state_->releases[id] = std::move(release);
        return Connection([weak = std::weak_ptr<State>(state_), id] {
            if (const auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->releases.erase(id);
            }
        });
    }

    // Runs every release in place, the newest first, each at most once over the program's life. A release that
    // is being removed meanwhile waits for this to finish, so none runs on an owner that is gone.
    void releaseAll() {
        std::lock_guard lock(state_->mutex);
        for (auto release = state_->releases.rbegin(); release != state_->releases.rend(); ++release) {
            if (auto run = std::exchange(release->second, nullptr)) run();
        }
    }

private:
    struct State {
        std::mutex mutex;
        std::map<int, std::function<void()>> releases;
        int nextId = 1;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace orvane
