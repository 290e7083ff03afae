#include "Core/Ring/RingFluid.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace orvane;

constexpr double pi = std::numbers::pi;

RingFluid busyRing() {
    RingFluid fluid(RingResolverConfiguration(RingDeadZone::standard, 60, 150, 8 * pi / 180, 135 * pi / 180));
    fluid.open(8);
    return fluid;
}

// One display step of a Ring in full motion: all eight slot magnets, the rim, the lean and an open fan of eight
// droplets, with the pointer sweeping round beyond the rim and a slot firing now and then.
void BM_RingFluidStep(benchmark::State& state) {
    RingFluid fluid = busyRing();
    int frame = 0;
    for (auto _ : state) {
        const double angle = frame * 0.05;
        const int slot = static_cast<int>(std::fmod(angle / (pi / 4) + 0.5, 8.0));
        RingFluidInput input{{std::sin(angle) * 170, std::cos(angle) * 170}, slot, std::nullopt, false};
        if (frame % 240 >= 120) input.group = RingFluidInput::Group{slot, 8, frame % 8};
        fluid.apply(input);
        if (frame % 90 == 0) fluid.fire(slot, std::nullopt);
        fluid.step(1.0 / 120);
        benchmark::DoNotOptimize(fluid);
        ++frame;
    }
}
BENCHMARK(BM_RingFluidStep);

// The step alone, without input changes.
void BM_RingFluidStepOnly(benchmark::State& state) {
    RingFluid fluid = busyRing();
    fluid.apply({{0, 170}, 0, RingFluidInput::Group{0, 8, 3}, false});
    for (auto _ : state) {
        fluid.step(1.0 / 120);
        benchmark::DoNotOptimize(fluid);
    }
}
BENCHMARK(BM_RingFluidStepOnly);

// What the views read every step.
void BM_RingFluidFrame(benchmark::State& state) {
    RingFluid fluid = busyRing();
    fluid.apply({{0, 170}, 0, RingFluidInput::Group{0, 8, 3}, false});
    for (int i = 0; i < 20; ++i) fluid.step(1.0 / 120);
    for (auto _ : state) benchmark::DoNotOptimize(fluid.frame());
}
BENCHMARK(BM_RingFluidFrame);

} // namespace
