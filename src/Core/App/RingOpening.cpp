#include "Core/App/RingOpening.hpp"

#include "Core/Ring/RingKeyPolicy.hpp"

namespace orvane {

RingOpening RingOpening::of(const OrvaneSettings& settings, bool readsTouchpad) {
    RingOpening opening;
    opening.key = settings.triggerModifier;
    if (RingKeyPolicy::opensOnHold(settings.triggerModifier)) {
        opening.gesture = Gesture::hold;
    } else {
        opening.gesture = settings.modifierScrollEnabled ? Gesture::wheel : Gesture::none;
    }
    opening.spins = readsTouchpad && settings.modifierSpinEnabled;
    return opening;
}

} // namespace orvane
