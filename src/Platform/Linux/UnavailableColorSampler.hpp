#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/ColorSampler.hpp"

#include <memory>

namespace orvane::linux_platform {

// Stands in without a display: there is nothing to pick from, so every pick ends as if cancelled.
class UnavailableColorSampler final : public ColorSampler {
public:
    explicit UnavailableColorSampler(std::shared_ptr<Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}

    void pick(Done done) override {
        scheduler_->post([done = std::move(done)] { done(std::nullopt); });
    }
    void close() override {}

private:
    std::shared_ptr<Scheduler> scheduler_;
};

} // namespace orvane::linux_platform
