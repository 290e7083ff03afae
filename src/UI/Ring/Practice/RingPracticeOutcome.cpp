/*
 * Words the latest output as one sentence by visiting its variant. For an action or a Knob the
 * title comes from the first matching slice of the Ring, slices inside groups included, with a
 * plainer fallback when none matches. Without an output it returns a standing note that nothing
 * changes.
 */
#include "UI/Ring/Practice/RingPracticeOutcome.hpp"

#include "Base/Support/Overloaded.hpp"

#include <vector>

namespace orvane {

namespace {

// The shown Ring's slices in slot order, each group followed directly by its children.
std::vector<RingSlice> flatSlices(const Ring& ring) {
    std::vector<RingSlice> slices;
    for (const RingSlice& slot : ring.slots()) {
        slices.push_back(slot);
        if (const auto* children = slot.kind.asGroup()) slices.insert(slices.end(), children->begin(), children->end());
    }
    return slices;
}

} // namespace

std::string RingPracticeOutcome::text(const Ring& ring, const std::optional<RingOutput>& last) {
    if (!last) return "Practice only · nothing changes on your computer";
    return std::visit(
        Overloaded{
            [&](const RingOutput::Action& output) -> std::string {
                for (const RingSlice& slice : flatSlices(ring)) {
                    const RingAction* action = slice.kind.asAction();
                    // If two slices hold equal actions, the first in slot order gives the title,
                    // whichever one was chosen.
                    if (action && *action == output.action) return slice.title + " would run now";
                }
                return "That action would run now";
            },
            [&](const RingOutput::KnobCommitted& output) -> std::string {
                const RingKnob& knob = output.knob;
                // The id stands in as the name when no slice of the Ring holds this Knob.
                std::string name = knob.id();
                for (const RingSlice& slice : flatSlices(ring)) {
                    const RingKnob* sliceKnob = slice.kind.asKnob();
                    if (sliceKnob && sliceKnob->id() == knob.id()) {
                        name = slice.title;
                        break;
                    }
                }
                // A percent sign joins the number and other units follow a space: a text of "40"
                // becomes "40%" or "40 K".
                const std::string unit = knob.unit() == "%" ? "%" : " " + knob.unit();
                return name + " set to " + knob.text(knob.value()) + unit;
            },
            [](const RingOutput::KnobPressed&) -> std::string { return "Volume would mute or unmute now"; },
            [](const RingOutput::Cancelled&) -> std::string { return "Cancelled · nothing changed"; },
        },
        last->value());
}

} // namespace orvane
