#pragma once

#include "Platform/RegionTextGrabber.hpp"

#include <utility>

namespace orvane::sim {

// The simulated region selection: the test decides whether it may start and what text the region held.
class SimRegionTextGrabber final : public RegionTextGrabber {
public:
    Start start(Done done) override {
        if (done_) return Start::couldNotStart;
        if (nextStart != Start::started) return nextStart;
        done_ = std::move(done);
        return Start::started;
    }
    bool isRunning() const override { return static_cast<bool>(done_); }
    void cancel() override { finish(std::nullopt); }

    // What the next start answers when no selection is open.
    Start nextStart = Start::started;
    // The selection ends with this text (nothing: cancelled); does nothing when none is open.
    void finish(std::optional<std::string> text) {
        if (!done_) return;
        Done done = std::exchange(done_, nullptr);
        done(std::move(text));
    }

private:
    Done done_;
};

} // namespace orvane::sim
