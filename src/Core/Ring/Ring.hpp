#pragma once

#include "Core/Ring/RingKnob.hpp"
#include "Core/Ring/RingSlice.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The compiled, run-time Ring: eight slices, slot 0 up and then clockwise in 45° steps, and an optional Knob
// pinned to the hub. Every Ring that exists passed the constructor's checks.
class Ring {
public:
    static constexpr std::size_t kSlotCount = 8;
    static constexpr std::size_t kMaxGroupSize = 8;

    // Checks, in this order, throwing the first failing RingValidationError: exactly eight slots (slotCount);
    // then slot by slot, children included: unique slice IDs (duplicateSliceID), valid Actions (invalidPayload),
    // one setup per Knob ID (conflictingKnob), groups of at most eight (groupSize) that do not nest
    // (nestedGroup); last, a hub Knob equal to any slot Knob with its ID (conflictingKnob).
    Ring(std::string name, std::vector<RingSlice> slots, std::optional<RingKnob> centerKnob = std::nullopt);

    // The built-in Rings, built once on first use: the Everyday Ring the user starts with; the Ring of the practice
    // surfaces (Everyday with a capture group in slot 5); and two previews with an open-able capture group.
    static const Ring& everyday();
    static const Ring& practice();
    static const Ring& sampleWithFourChildren();
    static const Ring& sampleWithGroup();

    const std::string& name() const { return name_; }
    const std::vector<RingSlice>& slots() const { return slots_; }
    const std::optional<RingKnob>& centerKnob() const { return centerKnob_; }

    // The slices shown at a level: the slots for the empty path; for [i], the children of an available group, or
    // one quick-level slice per stop of an available Knob; nothing for any other path.
    std::vector<RingSlice> slices(const std::vector<int>& path) const;

    bool operator==(const Ring&) const = default;

private:
    std::string name_;
    std::vector<RingSlice> slots_;
    std::optional<RingKnob> centerKnob_;
};

} // namespace orvane
