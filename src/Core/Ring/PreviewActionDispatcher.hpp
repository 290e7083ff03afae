#pragma once

#include "Core/Ring/RingActionDispatcher.hpp"

#include <functional>
#include <vector>

namespace orvane {

// Keeps every output it receives and hands each one on to an optional callback; every Ring surface uses it.
class PreviewActionDispatcher final : public RingActionDispatcher {
public:
    using Callback = std::function<void(const RingOutput&)>;

    void dispatch(const RingOutput& output) override;

    // Every output so far, oldest first.
    const std::vector<RingOutput>& outputs() const { return outputs_; }
    // Called after each output is recorded.
    void setOnDispatch(Callback callback) { onDispatch_ = std::move(callback); }

private:
    std::vector<RingOutput> outputs_;
    Callback onDispatch_;
};

} // namespace orvane
