#pragma once

#include "Core/Knob/KnobTarget.hpp"
#include "Core/Knob/Workspace/FrontApp.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/InputCapture.hpp"
#include "Platform/SyntheticInputPoster.hpp"

#include <functional>
#include <memory>

namespace orvane {

// The "dialSlider" Knob: drags whatever control lies under the pointer, a few points per detent (one point while
// Shift is held), sideways or, with vertical scrubbing, up and down. Drags are not undone.
class SliderTarget final : public KnobTarget {
public:
    struct Services {
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<InputCapture> pointer;
        std::shared_ptr<SyntheticInputPoster> input;
        std::shared_ptr<EventTapService> taps;
        std::function<OrvaneSettings()> preferences;
        // The modifier keys held now (event_flags bits).
        std::function<std::uint64_t()> modifiers;
    };

    // Points per detent for each scrub sensitivity.
    static double step(DetentSensitivity sensitivity);

    explicit SliderTarget(Services services);

    std::string id() const override { return "dialSlider"; }
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;
    void restore(double) override {}

private:
    Services services_;
    FrontApp front_;
    Point location_;
    double sent_ = 0;
};

} // namespace orvane
