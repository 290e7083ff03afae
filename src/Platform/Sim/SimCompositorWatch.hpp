#pragma once

#include "Platform/CompositorWatch.hpp"

namespace orvane::sim {

// A compositing manager a test starts and ends; one runs at first.
class SimCompositorWatch final : public CompositorWatch {
public:
    bool isCompositing() const override { return compositing_; }
    Connection observe(std::function<void(bool)> handler) override { return signal_.connect(std::move(handler)); }
    void setCompositing(bool compositing) {
        if (compositing == compositing_) return;
        compositing_ = compositing;
        signal_.emit(compositing_);
    }

private:
    bool compositing_ = true;
    Signal<bool> signal_;
};

} // namespace orvane::sim
