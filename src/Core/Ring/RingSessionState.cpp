/*
 * Reads the selection or Knob out of whichever alternative the state holds; the returned pointers
 * aim into that state, so they must not outlive it or its replacement.
 */
#include "Core/Ring/RingSessionState.hpp"

namespace orvane {

const RingSelection* RingSessionState::selection() const {
    if (const auto* s = as<Selecting>()) return &s->selection;
    if (const auto* p = as<KnobPreview>()) return &p->selection;
    if (const auto* a = as<Adjusting>()) return &a->selection;
    return nullptr;
}

const RingKnob* RingSessionState::knob() const {
    if (const auto* p = as<KnobPreview>()) return &p->knob;
    if (const auto* a = as<Adjusting>()) return &a->knob;
    return nullptr;
}

} // namespace orvane
