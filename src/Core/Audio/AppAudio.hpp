#pragma once

#include "Base/Support/Signal.hpp"
#include "Core/Audio/RunningAppQueries.hpp"
#include "Platform/AudioSystem.hpp"
#include "Platform/ProcessTable.hpp"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// Turns one app's sound down without touching the system volume. An app turned below 100 % has a route: its
// streams play at their own volume times the route's gain, and removing the route gives them their volume back.
// A route goes when 100 % is set, its app quits, the app's streams change or the default output changes; the
// next turn builds a new one. Main thread only.
class AppAudio {
public:
    // Shows a short notice to the user.
    using Notice = std::function<void(const std::string&)>;

    AppAudio(std::shared_ptr<AudioSystem> audio, std::shared_ptr<ProcessTable> processes, RunningAppQueries apps,
             Notice notice);
    ~AppAudio();
    AppAudio(const AppAudio&) = delete;
    AppAudio& operator=(const AppAudio&) = delete;

    // The app's level in percent: its route's gain × 100, or 100 without a route.
    double level(std::int32_t app) const;
    // Sets the app's level in percent; true when it is in effect.
    bool set(double percent, std::int32_t app);
    // The app's streams (those of its process and the processes it started), sorted; empty for an app that has
    // quit and for this program.
    std::vector<std::uint32_t> objects(std::int32_t app) const;
    // Gives every app its sound back (when the program stops).
    void removeAll();

    const RunningAppQueries& apps() const { return apps_; }

private:
    struct Routing {
        // The app's streams when the route was built, sorted, with the volume each had then.
        std::vector<std::uint32_t> objects;
        std::map<std::uint32_t, float> originalVolumes;
        // Shared with whatever reads the level; stored and loaded atomically.
        std::atomic<float> gain{1.0f};
    };

    void applyGain(const Routing& routing) const;
    void remove(std::int32_t app);
    void observe();
    void audioChanged();

    std::shared_ptr<AudioSystem> audio_;
    std::shared_ptr<ProcessTable> processes_;
    RunningAppQueries apps_;
    Notice notice_;
    std::map<std::int32_t, std::unique_ptr<Routing>> routes_;
    // The output the routes were built on.
    std::optional<std::string> destination_;
    // Held exactly while routes exist.
    Connection listener_;
};

} // namespace orvane
