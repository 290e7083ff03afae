#include "Core/Feel/CrownSoundSynthesizer.hpp"
#include "Core/Feel/RingSoundSynthesizer.hpp"
#include "Core/Feel/VoiceMixer.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// One profile's click as a stereo 48 kHz buffer, as the engine makes it when it builds its graph.
void synthesizeClick(benchmark::State& state) {
    const auto profile = allCases<CrownSoundProfile>()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(rawValue(profile)));
    for (auto _ : state) {
        auto buffer = CrownSoundSynthesizer::makeBuffer(profile, AudioFormat{48'000, 2});
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(synthesizeClick)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Every tick and cue buffer: the whole synthesis work of one graph build.
void synthesizeAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        auto ticks = CrownSoundSynthesizer::makeAllBuffers(AudioFormat{48'000, 2});
        auto cues = RingSoundSynthesizer::makeAllBuffers(AudioFormat{48'000, 2});
        benchmark::DoNotOptimize(ticks);
        benchmark::DoNotOptimize(cues);
    }
}
BENCHMARK(synthesizeAllSounds)->Unit(benchmark::kMicrosecond);

// One 256-frame audio period with all four voices sounding at different pitches (a 5.3 ms period at 48 kHz).
void mixFourVoices(benchmark::State& state) {
    const AudioFormat format{48'000, 2};
    const auto bubble = *CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::softBubble, format);
    VoiceMixer mixer(4, 2);
    mixer.setVolume(0.7f);
    std::vector<float> out(256 * 2);
    for (auto _ : state) {
        for (std::size_t voice = 0; voice < 4; ++voice) {
            mixer.play(voice, bubble, 0.97f + 0.02f * static_cast<float>(voice));
        }
        mixer.render(out.data(), 256);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(mixFourVoices);

} // namespace
} // namespace orvane
