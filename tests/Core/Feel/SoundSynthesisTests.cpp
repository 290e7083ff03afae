#include "Core/Feel/CrownSoundSynthesizer.hpp"
#include "Core/Feel/RingSoundSynthesizer.hpp"
#include "Core/Feel/TimerChime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace orvane {
namespace {

struct SoundCase {
    std::string name;
    std::function<std::vector<float>()> make;
    std::size_t count;
    float peak;
};

std::vector<SoundCase> everySound() {
    const auto tick = [](CrownSoundProfile p) {
        return [p] { return CrownSoundSynthesizer::rawMonoWaveform(p, 48'000); };
    };
    const auto cue = [](RingSoundCue c) { return [c] { return RingSoundSynthesizer::rawMonoWaveform(c, 48'000); }; };
    return {
        {"watchCrown", tick(CrownSoundProfile::watchCrown), 326, 0.72f},
        {"studioEncoder", tick(CrownSoundProfile::studioEncoder), 648, 0.8f},
        {"cameraAperture", tick(CrownSoundProfile::cameraAperture), 456, 0.78f},
        {"woodenRatchet", tick(CrownSoundProfile::woodenRatchet), 720, 0.78f},
        {"softBubble", tick(CrownSoundProfile::softBubble), 792, 0.68f},
        {"focus", cue(RingSoundCue::focus), 240, 0.26f},
        {"open", cue(RingSoundCue::open), 1056, 0.3f},
        {"fire", cue(RingSoundCue::fire), 1248, 0.74f},
        {"chime", [] { return timerChimeSamples(44'100); }, 70'560, 0.32f},
    };
}

TEST(SoundSynthesis, EverySoundHasItsLengthAndPeakAndIsClean) {
    for (const auto& sound : everySound()) {
        SCOPED_TRACE(sound.name);
        const auto samples = sound.make();
        ASSERT_EQ(samples.size(), sound.count);
        EXPECT_EQ(samples.front(), 0.0f);
        EXPECT_EQ(samples.back(), 0.0f);
        double sum = 0;
        float peak = 0;
        for (const float s : samples) {
            ASSERT_TRUE(std::isfinite(s));
            sum += s;
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_FLOAT_EQ(peak, sound.peak); // never above full scale
        EXPECT_NEAR(sum, 0.0, 1e-3);       // no DC offset
        EXPECT_EQ(sound.make(), samples);  // deterministic
    }
}

TEST(SoundSynthesis, ShapingHandlesDegenerateInput) {
    EXPECT_EQ(CrownSoundSynthesizer::buildWaveform(0.1, 48'000, 0.5f, [](double) { return 1.0; }).size(), 16u);
    const auto silent = CrownSoundSynthesizer::buildWaveform(10, 48'000, 0.5f, [](double) { return 0.0; });
    ASSERT_EQ(silent.size(), 480u);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float s) { return s == 0.0f; }));
    EXPECT_TRUE(CrownSoundSynthesizer::buildWaveform(10, 0, 0.5f, [](double) { return 1.0; }).empty());
    EXPECT_TRUE(CrownSoundSynthesizer::buildWaveform(10, NAN, 0.5f, [](double) { return 1.0; }).empty());
}

TEST(SoundSynthesis, FadesInOverTheAttackAndOutOverTheRelease) {
    // A constant generator shows the envelope (the DC removal then bends it, but the ends stay monotonic).
    const auto samples = CrownSoundSynthesizer::buildWaveform(20, 48'000, 1.0f, [](double) { return 1.0; });
    ASSERT_EQ(samples.size(), 960u);
    EXPECT_EQ(samples[0], 0.0f);
    EXPECT_NE(samples[1], 0.0f);
    EXPECT_EQ(samples[959], 0.0f);
    EXPECT_NE(samples[958], 0.0f);
}

TEST(SoundSynthesis, BuffersCopyTheSoundIntoEveryChannel) {
    const AudioFormat stereo{48'000, 2};
    const auto buffer = CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::woodenRatchet, stereo);
    ASSERT_TRUE(buffer.has_value());
    EXPECT_EQ(buffer->format, stereo);
    ASSERT_EQ(buffer->channels.size(), 2u);
    EXPECT_EQ(buffer->channels[0], CrownSoundSynthesizer::rawMonoWaveform(CrownSoundProfile::woodenRatchet, 48'000));
    EXPECT_EQ(buffer->channels[1], buffer->channels[0]);

    EXPECT_FALSE(CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::silent, stereo));
    EXPECT_TRUE(CrownSoundSynthesizer::rawMonoWaveform(CrownSoundProfile::silent, 48'000).empty());
    EXPECT_FALSE(CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::watchCrown, std::nullopt));
    EXPECT_FALSE(CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::watchCrown, AudioFormat{48'000, 0}));

    const auto ticks = CrownSoundSynthesizer::makeAllBuffers(stereo);
    EXPECT_EQ(ticks.size(), 5u);
    EXPECT_FALSE(ticks.contains(CrownSoundProfile::silent));
    const auto cues = RingSoundSynthesizer::makeAllBuffers(AudioFormat{44'100, 1});
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues.at(RingSoundCue::focus).frameLength(), 221u); // made at the format's rate
}

TEST(SoundSynthesis, CueRawValues) {
    EXPECT_EQ(rawValue(RingSoundCue::open), "open");
    EXPECT_EQ(ringSoundCueFromRaw("fire"), RingSoundCue::fire);
    EXPECT_EQ(ringSoundCueFromRaw("Focus"), std::nullopt);
    EXPECT_EQ(allCases<RingSoundCue>().size(), 3u);
}

} // namespace
} // namespace orvane
