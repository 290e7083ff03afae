#include "Platform/Linux/UnavailableEventTapService.hpp"

namespace orvane::linux_platform {

bool UnavailableEventTapService::isAccessibilityTrusted(bool) { return false; }

bool UnavailableEventTapService::isInputMonitoringGranted() { return false; }

bool UnavailableEventTapService::requestInputMonitoring() { return false; }

std::unique_ptr<EventTapPort> UnavailableEventTapService::createTap(std::uint64_t, Callback) { return nullptr; }

void UnavailableEventTapService::afterInputSoFar(std::function<void(double)>) {}

} // namespace orvane::linux_platform
