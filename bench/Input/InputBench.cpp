#include "Core/Input/CornerThumbRecognizer.hpp"
#include "Core/Input/EdgeSliderRecognizer.hpp"
#include "Core/Input/MultitouchSupportBridge.hpp"
#include "Core/Math/AdaptiveSpinCenter.hpp"
#include "Core/Math/DetentAccumulator.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace orvane;

// A thumb resting bottom-left and a finger circling around (0.55, 0.5), 3° per frame at 120 frames per second.
std::vector<TouchFrame> spinFrames(int count) {
    std::vector<TouchFrame> frames;
    for (int i = 0; i < count; ++i) {
        const double a = (-90 + 3 * i) * std::numbers::pi / 180;
        frames.push_back({{TouchPoint{1, {0.05, 0.05}, 12, false},
                           TouchPoint{2, {0.55 + 0.2 * std::cos(a), 0.5 + 0.2 * std::sin(a)}, 9, false}},
                          i / 120.0});
    }
    return frames;
}

// One frame of a running corner spin through everything that reads it: both recognizers, the spin centre and the
// detent accumulator.
void BM_SpinFrame(benchmark::State& state) {
    const auto frames = spinFrames(240);
    CornerThumbRecognizer corner(CornerThumbZone::eitherLeft);
    EdgeSliderRecognizer edge({EdgeSide::left, EdgeSide::right});
    DetentAccumulator detents({0.55, 0.5}, 0.03, 15, CoordinateOrientation::bottomLeftYUp);
    AdaptiveSpinCenter center;
    std::size_t i = 0;
    while (!corner.isArmed()) corner.process(frames[i++], false);
    for (auto _ : state) {
        const auto& frame = frames[i];
        i = i + 1 < frames.size() ? i + 1 : 40; // keep circling without lifting
        const auto event = corner.process(frame, false);
        const Point p = frame.touches[1].position;
        const auto step = detents.ingest(p, frame.timestamp);
        if (const auto c = center.update(p)) detents.recenter(*c, p);
        benchmark::DoNotOptimize(edge.process(frame, false));
        benchmark::DoNotOptimize(event);
        benchmark::DoNotOptimize(step);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpinFrame);

// A whole arming gesture, from the thumb landing to the armed spin: the arc test runs on every frame.
void BM_ArmingGesturePerFrame(benchmark::State& state) {
    auto frames = spinFrames(12);
    frames.insert(frames.begin(), TouchFrame{{TouchPoint{1, {0.05, 0.05}, 12, false}}, 0});
    CornerThumbRecognizer corner(CornerThumbZone::eitherLeft);
    for (auto _ : state) {
        corner.reset();
        for (const auto& frame : frames) benchmark::DoNotOptimize(corner.process(frame, false));
        if (!corner.isArmed()) state.SkipWithError("did not arm");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames.size()));
}
BENCHMARK(BM_ArmingGesturePerFrame);

// Two contact records into the frame handed to the main thread.
void BM_ContactConversion(benchmark::State& state) {
    const ContactRecord records[] = {{ContactRecord::State::touching, 1, 0.05f, 0.05f, 0.4f, 12},
                                     {ContactRecord::State::touching, 2, 0.6f, 0.4f, 0.6f, 9}};
    for (auto _ : state) benchmark::DoNotOptimize(MultitouchSupportBridge::touchPoints(records));
}
BENCHMARK(BM_ContactConversion);

} // namespace
