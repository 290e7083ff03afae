#include "Core/Input/GlobalEventTap.hpp"
#include "Platform/Linux/X11/X11RawEventTranslator.hpp"
#include "Platform/Sim/SimEventTapService.hpp"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace orvane;
using linux_platform::X11RawEventTranslator;
using linux_platform::X11RawInput;

// One raw X event of a spin on the wheel with Fn (Right Ctrl) held: translated into a tap event, then decided by the
// global tap (swallowed, a scroll sample handed on), as the backend does for every event while triggers are armed.
void BM_TranslateAndDecideRawEvent(benchmark::State& state) {
    auto clock = std::make_shared<ManualClock>(1);
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    auto service = std::make_shared<sim::SimEventTapService>(clock);
    GlobalEventTap tap(service, clock, scheduler);
    double units = 0;
    int typed = 0;
    tap.start([](bool, double) {}, [&](const ScrollWheelSample& sample) { units += sample.signedUnits; },
              [&](double) { ++typed; });
    tap.configure(TriggerModifier::fn, true, 0.35);

    X11RawEventTranslator translator;
    service->post(*translator.translate({X11RawInput::Kind::keyPress, 105, false, 0})); // Right Ctrl down
    const std::array<X11RawInput, 4> inputs{{
        {X11RawInput::Kind::buttonPress, 4, false, 0},
        {X11RawInput::Kind::motion, 0, false, -1.5},
        {X11RawInput::Kind::buttonPress, 5, false, 0},
        {X11RawInput::Kind::keyPress, 38, false, 0},
    }};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto event = translator.translate(inputs[i++ % inputs.size()]);
        benchmark::DoNotOptimize(service->post(*event));
    }
    benchmark::DoNotOptimize(units);
    benchmark::DoNotOptimize(typed);
}
BENCHMARK(BM_TranslateAndDecideRawEvent);

// The translation alone.
void BM_TranslateRawEvent(benchmark::State& state) {
    X11RawEventTranslator translator;
    const X11RawInput input{X11RawInput::Kind::keyPress, 38, false, 0};
    for (auto _ : state) benchmark::DoNotOptimize(translator.translate(input));
}
BENCHMARK(BM_TranslateRawEvent);

} // namespace
