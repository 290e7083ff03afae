#pragma once

namespace orvane {

// Whether the program wants global input at all; taps exist only while it does and the permission allows them.
struct InputMonitoringPolicy {
    bool wantsMonitoring = false;

    bool operator==(const InputMonitoringPolicy&) const = default;
};

} // namespace orvane
