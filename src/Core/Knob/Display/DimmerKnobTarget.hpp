#pragma once

#include "Core/Knob/Display/RoomDimmer.hpp"
#include "Core/Knob/KnobTarget.hpp"

#include <memory>

namespace orvane {

// The "dimmer" Knob: the room dimmer's level in percent. Unavailable (and writes refused) while the dimmer cannot
// show.
class DimmerKnobTarget final : public KnobTarget {
public:
    explicit DimmerKnobTarget(std::shared_ptr<RoomDimmer> dimmer) : dimmer_(std::move(dimmer)) {}

    std::string id() const override { return "dimmer"; }
    KnobReadback read(Point) override {
        if (auto reason = dimmer_->unavailableReason(); !reason.empty()) return KnobReadback::unavailable(reason);
        return KnobReadback::value(dimmer_->level());
    }
    std::optional<double> write(double value) override {
        if (!dimmer_->unavailableReason().empty()) return std::nullopt;
        dimmer_->set(value);
        return dimmer_->level();
    }

private:
    std::shared_ptr<RoomDimmer> dimmer_;
};

} // namespace orvane
