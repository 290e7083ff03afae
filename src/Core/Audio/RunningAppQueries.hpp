#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace orvane {

// What the per-app volume needs to know about running apps, by process identifier, from the workspace.
struct RunningAppQueries {
    // Whether an app with this process identifier is still running.
    std::function<bool(std::int32_t)> isRunning;
    // The process identifier of the app in front, when there is one.
    std::function<std::optional<std::int32_t>()> frontmost;
    // This program's own process identifier.
    std::int32_t selfPID = 0;
};

} // namespace orvane
