#include "Core/Input/SpinInputCoordinator.hpp"
#include "Platform/ModifierKeyCodes.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace orvane;

constexpr int framesPerSecond = 120;
constexpr int recordedFrames = 2 * framesPerSecond;

using Recording = std::vector<std::vector<ContactRecord>>;

ContactRecord contact(int id, double x, double y, float majorAxis) {
    return {ContactRecord::State::touching, id, static_cast<float>(x), static_cast<float>(y), 0.5f, majorAxis};
}

// Two seconds of one finger circling the pad clockwise, a little over a turn a second, with a slight wobble.
Recording modifierSpin() {
    Recording frames;
    for (int i = 0; i < recordedFrames; ++i) {
        const double a = (90 - 3.2 * i) * std::numbers::pi / 180;
        const double r = 0.25 + 0.01 * std::sin(i * 0.3);
        frames.push_back({contact(1, 0.5 + r * std::cos(a), 0.5 + r * std::sin(a), 9)});
    }
    return frames;
}

// Two seconds of a thumb resting bottom-left while a second finger circles around (0.55, 0.5).
Recording cornerSpin() {
    Recording frames;
    for (int i = 0; i < recordedFrames; ++i) {
        const double a = (-90 + 3.2 * i) * std::numbers::pi / 180;
        frames.push_back(
            {contact(1, 0.05, 0.05, 12), contact(2, 0.55 + 0.2 * std::cos(a), 0.5 + 0.2 * std::sin(a), 9)});
    }
    return frames;
}

// Plays the recording through the whole coordinator as the trackpad would: each frame converted by the bridge,
// queued to the main thread and handled there, with rotary events, haptic taps and clicks coming out. Reports the
// time per frame.
void replay(benchmark::State& state, const Recording& recording, bool holdTrigger) {
    sim::SimPlatform sim;
    SpinInputCoordinator coordinator(sim.platform);
    std::int64_t rotaryEvents = 0;
    coordinator.onRotaryEvent = [&](const RotaryEvent&) { ++rotaryEvents; };
    coordinator.start();
    if (holdTrigger) sim.eventTaps->post(sim::flagsChanged(modifier_key_codes::fn, event_flags::secondaryFn));
    const auto& trackpad = sim.touchDevices->trackpad();
    for (auto _ : state) {
        for (const auto& frame : recording) {
            sim.scheduler->advance(1.0 / framesPerSecond);
            trackpad.deliver(frame);
            sim.scheduler->runDue();
        }
        trackpad.deliver({});
        sim.scheduler->runDue();
        sim.haptics->clear();
    }
    if (coordinator.haptics().totalTicksFired() == 0) state.SkipWithError("the spin crossed no detent");
    const auto frames = static_cast<double>(recording.size() + 1);
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["events/spin"] = static_cast<double>(rotaryEvents) / static_cast<double>(state.iterations());
}

void BM_ModifierSpinRecording(benchmark::State& state) { replay(state, modifierSpin(), true); }
BENCHMARK(BM_ModifierSpinRecording)->Unit(benchmark::kMicrosecond);

void BM_CornerSpinRecording(benchmark::State& state) { replay(state, cornerSpin(), false); }
BENCHMARK(BM_CornerSpinRecording)->Unit(benchmark::kMicrosecond);

} // namespace
