#pragma once

#include "Platform/CompositorWatch.hpp"

namespace orvane::linux_platform {

// Without a display there is nothing to composite; windows are taken as see-through, as they never show anyway.
class UnavailableCompositorWatch final : public CompositorWatch {
public:
    bool isCompositing() const override { return true; }
    Connection observe(std::function<void(bool)>) override { return {}; }
};

} // namespace orvane::linux_platform
