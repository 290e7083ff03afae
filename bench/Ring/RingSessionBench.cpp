/*
 * Times how a Ring session handles input while a group's fan stands open. A full Ring is built, a
 * session begins on it, and two pointer moves open the fan before either benchmark starts its
 * loop. The loops then feed that one session pointer moves or detents, and each event carries the
 * generation that begin returned. Nothing here advances the manual clock, so time stands still
 * between events.
 */
#include "Base/Support/Clock.hpp"
#include "Core/Ring/PreviewActionDispatcher.hpp"
#include "Core/Ring/RingSession.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using Event = RingSession::Event;

constexpr double degree = std::numbers::pi / 180;

RingSlice slice(std::string id, RingSlice::Kind kind) {
    RingSlice s;
    // The title is copied before the next line moves the text out of id; in the other order it
    // would take a moved-from string.
    s.title = id;
    s.id = std::move(id);
    s.symbol = "circle";
    s.kind = std::move(kind);
    return s;
}

RingKnob knob(std::string id) { return RingKnob(std::move(id), "%", 50, ClosedRange{0, 100}, 1, {0, 25, 50, 75, 100}); }

// A full Ring: a group of eight on slot 2 (children alternate Actions and Knobs), Knobs with quick levels, Actions.
Ring benchRing() {
    std::vector<RingSlice> children;
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        // Odd numbers become Knobs and even ones Actions: 3 gives slice "k3" holding Knob
        // "child3", 4 gives slice "a4".
        children.push_back(i % 2 ? slice("k" + n, RingSlice::Kind::knob(knob("child" + n)))
                                 : slice("a" + n, RingSlice::Kind::action(RingAction::system("darkMode"))));
    }
    std::vector<RingSlice> slots;
    for (int i = 0; i < 8; ++i) {
        // Slot 2 is tested before the parity, or it would become an Action like the other even
        // slots. That leaves Knobs on 1, 3, 5 and 7 and Actions on 0, 4 and 6.
        if (i == 2)
            slots.push_back(slice("group", RingSlice::Kind::group(children)));
        else if (i % 2)
            slots.push_back(slice("slot" + std::to_string(i), RingSlice::Kind::knob(knob("knob" + std::to_string(i)))));
        else
            slots.push_back(slice("slot" + std::to_string(i), RingSlice::Kind::action(RingAction::system("mute"))));
    }
    return Ring("Bench", slots, knob("centre"));
}

// Sine gives x and cosine gives y, so angles start at the positive y axis and grow towards
// positive x: polar(90, 200) is (200, 0) but for rounding.
Point polar(double degrees, double distance) {
    return {std::sin(degrees * degree) * distance, std::cos(degrees * degree) * distance};
}

// The members are initialised in the order they are declared: the session takes the dispatcher and
// clock above it, and the generation comes from the session, so this order must stay.
struct OpenRing {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<PreviewActionDispatcher> dispatcher = std::make_shared<PreviewActionDispatcher>();
    RingSession session{dispatcher,
                        RingResolver::Configuration(RingDeadZone::standard, 60, 150, 8 * degree, 135 * degree),
                        0.18, RingSession::fanOpenDelay, clock};
    std::uint64_t generation = session.begin(benchRing(), {0, 0});

    OpenRing() {
        // Push out over the group: its fan of eight opens at once.
        session.handle(Event::move(polar(90, 100)), generation);
        session.handle(Event::move(polar(90, 200)), generation);
    }
};

// The pointer moving between two children of an open fan: two resolver passes, a new selection each time.
void BM_MoveInOpenFan(benchmark::State& state) {
    OpenRing ring;
    // Both points lie at distance 200, at 40 and 100 degrees, so only the direction changes
    // between moves.
    const Point a = polar(90 - 50, 200);
    const Point b = polar(90 + 10, 200);
    bool flip = false;
    for (auto _ : state) {
        // The flag flips before it is read, so the first move goes to a, the next to b, and no two
        // moves in a row are the same.
        ring.session.handle(Event::move((flip = !flip) ? a : b), ring.generation);
        benchmark::DoNotOptimize(ring.session.state());
    }
    // Checked once after the loop, which keeps the check out of the measured time.
    if (ring.session.state().isLive() == false) state.SkipWithError("the session ended");
}
BENCHMARK(BM_MoveInOpenFan);

// Detents turning a Knob that sits in an open fan.
void BM_DetentsInOpenFan(benchmark::State& state) {
    OpenRing ring;
    ring.session.handle(Event::number(2), ring.generation);
    if (!ring.session.state().is<RingSession::State::Adjusting>()) state.SkipWithError("no Knob turn");
    double step = 1;
    for (auto _ : state) {
        // The sign changes each time, -1 then +1, so the turns cancel out in pairs and the Knob
        // does not run on to an end of its range.
        ring.session.handle(Event::detents(step = -step), ring.generation);
        benchmark::DoNotOptimize(ring.session.state());
    }
}
BENCHMARK(BM_DetentsInOpenFan);

} // namespace
