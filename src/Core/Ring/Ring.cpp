/*
 * Checks a Ring once, when it is constructed, and works out which slices to show at a level. The
 * constructor feeds every slot through one SliceChecker, which remembers the IDs and Knobs met so
 * far, and then compares the hub Knob with them. slices() returns stored slots or children, or
 * makes new slices for a Knob's stops.
 */
#include "Core/Ring/Ring.hpp"

#include "Core/Ring/RingValidationError.hpp"

#include <map>
#include <set>

namespace orvane {
namespace {

using Reason = RingValidationError::Reason;

// Its memory covers one Ring, so each Ring needs a fresh checker, and checkCenter() must come
// after every slot.
class SliceChecker {
public:
    void check(const RingSlice& slice, bool isChild) {
        // Slots and group children share one pool of IDs, so a child named "volume" clashes with a
        // slot named "volume".
        if (!seenIDs_.insert(slice.id).second) throw RingValidationError(Reason::duplicateSliceID);
        if (const auto* action = slice.kind.asAction()) {
            if (!action->isValid()) throw RingValidationError(Reason::invalidPayload);
        } else if (const auto* knob = slice.kind.asKnob()) {
            // The same Knob may appear in several slices if every copy is equal; the first one met
            // is the reference for the rest.
            const auto [seen, inserted] = knobs_.emplace(knob->id(), *knob);
            if (!inserted && !(seen->second == *knob)) throw RingValidationError(Reason::conflictingKnob);
        } else if (const auto* children = slice.kind.asGroup()) {
            // Refusing a group inside a group also limits the recursion below to one level. An
            // empty group passes.
            if (isChild) throw RingValidationError(Reason::nestedGroup);
            if (children->size() > Ring::kMaxGroupSize) throw RingValidationError(Reason::groupSize);
            for (const auto& child : *children) check(child, true);
        }
    }

    void checkCenter(const RingKnob& center) const {
        const auto seen = knobs_.find(center.id());
        if (seen != knobs_.end() && !(seen->second == center)) throw RingValidationError(Reason::conflictingKnob);
    }

private:
    std::set<std::string> seenIDs_;
    std::map<std::string, RingKnob> knobs_;
};

} // namespace

Ring::Ring(std::string name, std::vector<RingSlice> slots, std::optional<RingKnob> centerKnob)
    : name_(std::move(name)), slots_(std::move(slots)), centerKnob_(std::move(centerKnob)) {
    // Tests the member, since the parameter has already been moved from. A throw here means no
    // Ring object comes into being.
    if (slots_.size() != kSlotCount) throw RingValidationError(Reason::slotCount);
    SliceChecker checker;
    for (const auto& slot : slots_) checker.check(slot, false);
    if (centerKnob_) checker.checkCenter(*centerKnob_);
}

std::vector<RingSlice> Ring::slices(const std::vector<int>& path) const {
    if (path.empty()) return slots_;
    if (path.size() > 1) return {};
    const int index = path.front();
    if (index < 0 || static_cast<std::size_t>(index) >= slots_.size()) return {};
    const auto& slot = slots_[static_cast<std::size_t>(index)];
    // An unavailable slot opens nothing, even if it holds a group or a Knob.
    if (slot.unavailable) return {};
    if (const auto* children = slot.kind.asGroup()) return *children;
    const auto* knob = slot.kind.asKnob();
    if (!knob) return {};
    std::vector<RingSlice> levels;
    // A slot "volume" with three stops gives "volume.level0" to "volume.level2", each holding a
    // copy of the Knob set to that stop. Numbering by position keeps the IDs distinct even if two
    // stops are equal. A Knob without stops gives an empty list.
    for (std::size_t j = 0; j < knob->stops().size(); ++j) {
        const auto atLevel = knob->withValue(knob->stops()[j]);
        RingSlice level;
        level.id = slot.id + ".level" + std::to_string(j);
        level.title = slot.title;
        level.symbol = slot.symbol;
        level.badge = atLevel.valueText();
        level.kind = RingSlice::Kind::level(atLevel);
        level.tint = slot.tint;
        levels.push_back(std::move(level));
    }
    return levels;
}

} // namespace orvane
