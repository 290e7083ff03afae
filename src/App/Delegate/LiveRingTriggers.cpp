/*
 * Builds the live Ring for the application state and hands the state's settings down to the
 * objects that hold them: cue sounds to the overlay's model, timing to its session, construction
 * styles to its fluid. Outcomes travel the other way, from the adapter out through `onOutput`.
 */
#include "App/Delegate/LiveRingTriggers.hpp"

namespace orvane {

LiveRingTriggers::LiveRingTriggers(std::unique_ptr<RingInputAdapter> adapter) : adapter_(std::move(adapter)) {
    // `onOutput` is looked up at each output, so it may be set after construction; until then
    // outputs are dropped.
    adapter_->onOutput = [this](const RingOutput& output) {
        if (onOutput) onOutput(output);
    };
}

RingTriggers::Factory LiveRingTriggers::factory(Platform platform, LiveRingParts parts) {
    return [platform = std::move(platform), parts = std::move(parts)](SpinInputCoordinator& coordinator,
                                                                      Providers providers) {
        // Each call fills in its own copy, so the captured parts stay as given for another call.
        LiveRingParts made = parts;
        made.rings = std::move(providers.rings);
        // The Ring's window made ahead draws its first Ring in the look the settings have.
        if (providers.preferences) made.appearance = [preferences = providers.preferences] { return preferences().appearance; };
        return std::make_unique<LiveRingTriggers>(makeLiveRing(platform, coordinator, std::move(made)));
    };
}

void LiveRingTriggers::setCueSounds(bool focusSounds, bool fireSounds) {
    RingPresentation& presentation = adapter_->overlay().model();
    presentation.focusSounds = focusSounds;
    presentation.fireSounds = fireSounds;
}

void LiveRingTriggers::setSessionTiming(double dwellDuration, RingDeadZone deadZone) {
    RingSession& session = adapter_->overlay().model().session();
    session.setDwellDuration(dwellDuration);
    session.setDeadZone(deadZone);
}

void LiveRingTriggers::setConstructionStyles(RingConstruction openStyle, RingConstruction closeStyle) {
    // Bound by reference, so the assignments reach the overlay's own fluid.
    RingFluid& fluid = adapter_->overlay().model().motion().fluid();
    fluid.openStyle = openStyle;
    fluid.closeStyle = closeStyle;
}

} // namespace orvane
