#pragma once

#include "Platform/ColorSampler.hpp"

#include <utility>

namespace orvane::sim {

// The simulated picker: stays open until the test picks a colour or cancels.
class SimColorSampler final : public ColorSampler {
public:
    void pick(Done done) override {
        done_ = std::move(done);
        ++opened_;
    }
    void close() override { done_ = nullptr; }

    bool isOpen() const { return static_cast<bool>(done_); }
    int timesOpened() const { return opened_; }
    // The user clicks (a colour) or presses Escape (nothing); does nothing when no picker is open.
    void finish(std::optional<SampledColor> color) {
        if (!done_) return;
        Done done = std::exchange(done_, nullptr);
        done(color);
    }

private:
    Done done_;
    int opened_ = 0;
};

} // namespace orvane::sim
