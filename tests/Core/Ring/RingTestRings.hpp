#pragma once

#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingAction.hpp"
#include "Core/Ring/RingKnob.hpp"
#include "Core/Ring/RingSlice.hpp"

#include <optional>
#include <string>
#include <vector>

// Small Rings for the resolver and session tests.
namespace orvane::test {

inline RingAction systemAction(const std::string& id) { return RingAction::system(id); }

inline RingKnob knob(const std::string& id, double value, double lower, double upper, double step,
                   std::vector<double> stops = {}) {
    return RingKnob(id, "%", value, ClosedRange{lower, upper}, step, std::move(stops));
}

namespace detail {

inline RingSlice slice(const std::string& id, RingSlice::Kind kind, std::optional<std::string> unavailable) {
    RingSlice s;
    s.id = id;
    s.title = id;
    s.symbol = "circle";
    s.kind = std::move(kind);
    s.unavailable = std::move(unavailable);
    return s;
}

} // namespace detail

inline RingSlice actionSlice(const std::string& id, std::optional<std::string> unavailable = std::nullopt) {
    return detail::slice(id, RingSlice::Kind::action(systemAction(id)), std::move(unavailable));
}

inline RingSlice knobSlice(const std::string& id, RingKnob knob,
                           std::optional<std::string> unavailable = std::nullopt) {
    return detail::slice(id, RingSlice::Kind::knob(std::move(knob)), std::move(unavailable));
}

inline RingSlice groupSlice(const std::string& id, std::vector<RingSlice> children) {
    return detail::slice(id, RingSlice::Kind::group(std::move(children)), std::nullopt);
}

inline RingSlice emptySlice(const std::string& id) { return RingSlice::empty(id); }

namespace detail {

inline std::vector<RingSlice> testSlots(std::optional<RingKnob> volume) {
    return {
        actionSlice("a0"),
        knobSlice("s1", volume.value_or(knob("volume", 40, 0, 100, 5))),
        groupSlice("g2", {actionSlice("c0"), knobSlice("s-mic", knob("mic", 50, 0, 100, 10)), actionSlice("c2"),
                          actionSlice("c3", "Not now")}),
        knobSlice("s3", knob("bright", 50, 0, 100, 10, {0, 50, 100})),
        emptySlice("e4"),
        actionSlice("a5", "Needs a permission"),
        knobSlice("s6", knob("keys", 0, -10, 10, 1), "No app in front"),
        groupSlice("g7", {actionSlice("only")}),
    };
}

} // namespace detail

// The Ring most session tests run against:
//   0 Action "a0"                      4 empty
//   1 Knob "volume" 40 in 0…100 step 5  5 Action "a5", unavailable
//   2 group of four: Action "c0", Knob "mic" 50 in 0…100 step 10, Action "c2", Action "c3" unavailable
//   3 Knob "bright" 50 in 0…100 step 10, quick levels 0, 50, 100
//   6 Knob "keys" unavailable            7 group of one: Action "only"
// and the centre Knob "dimmer" 20 in 0…100 step 5. `volume` replaces slot 1's Knob.
inline Ring testRing(std::optional<RingKnob> volume = std::nullopt) {
    return Ring("Test", detail::testSlots(std::move(volume)), knob("dimmer", 20, 0, 100, 5));
}

// The same slots without a centre Knob.
inline Ring testRingWithoutCentre() { return Ring("Test", detail::testSlots(std::nullopt)); }

} // namespace orvane::test
