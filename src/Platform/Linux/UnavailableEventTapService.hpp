#pragma once

#include "Platform/EventTap.hpp"

namespace orvane::linux_platform {

// Stands in where this desktop offers no way to watch system-wide input: every permission reads as missing and no
// tap is ever made, so the features that need one turn themselves off with their explanation.
class UnavailableEventTapService final : public EventTapService {
public:
    bool isAccessibilityTrusted(bool prompt) override;
    bool isInputMonitoringGranted() override;
    bool requestInputMonitoring() override;
    std::unique_ptr<EventTapPort> createTap(std::uint64_t eventMask, Callback callback) override;
    void afterInputSoFar(std::function<void(double at)> then) override;
};

} // namespace orvane::linux_platform
