#pragma once

#include "Platform/ScreenService.hpp"

namespace orvane::linux_platform {

// Stands in without a desktop: there are no screens and they never change.
class UnavailableScreenService final : public ScreenService {
public:
    std::vector<ScreenInfo> screens() const override { return {}; }
    [[nodiscard]] Connection observe(std::function<void()>) override { return {}; }
};

} // namespace orvane::linux_platform
