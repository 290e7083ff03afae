// What the Ring pays at every opening for the volume Knob: the default output, its volume and its mute state,
// answered from the mirror of a live (private) sound server.
#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Audio/SystemAudio.hpp"
#include "Platform/Linux/Audio/PulseAudioSystem.hpp"
#include "Platform/Linux/Audio/PulseTestServer.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace orvane;

void BM_DefaultOutputVolumeAndMute(benchmark::State& state) {
    testing::PulseTestServer server;
    if (!server.isRunning()) {
        state.SkipWithError(server.problem().c_str());
        return;
    }
    ManualClock clock;
    auto scheduler = std::make_shared<ManualScheduler>(clock);
    auto pulse = std::make_shared<linux_platform::PulseAudioSystem>(scheduler, server.address());
    for (int attempt = 0; attempt < 300 && !pulse->defaultDevice(AudioScope::output); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const SystemAudio audio(pulse, nullptr);
    if (!audio.defaultDevice(AudioScope::output)) {
        state.SkipWithError("the sound server's devices never showed up");
        return;
    }
    for (auto _ : state) {
        const auto device = audio.defaultDevice(AudioScope::output);
        benchmark::DoNotOptimize(audio.volume(*device, AudioScope::output));
        benchmark::DoNotOptimize(audio.isMuted(*device, AudioScope::output));
    }
}
BENCHMARK(BM_DefaultOutputVolumeAndMute);

} // namespace
