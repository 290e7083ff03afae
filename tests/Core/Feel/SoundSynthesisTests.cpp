/*
 * Tests the waveforms for crown ticks, ring cues and the timer chime as plain sample lists,
 * without an audio output. Sounds are checked for length, peak, silent ends and zero offset, then
 * some are compared with formulas written out here. Those formulas pass through the same shaping
 * step as the sounds, so the comparison isolates the tones, while the shaping has its own tests
 * for envelope and odd input. The last tests cover packing into channel buffers and the cue names.
 */
#include "Core/Feel/CrownSoundSynthesizer.hpp"
#include "Core/Feel/RingSoundSynthesizer.hpp"
#include "Core/Feel/TimerChime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The sound is held as a function so that a test can make it twice and compare the results.
struct SoundCase {
    std::string name;
    std::function<std::vector<float>()> make;
    std::size_t count;
    float peak;
};

// Counts are duration times rate, rounded: 6.8 ms at 48 kHz is 326.4, so 326 frames, and the 1.6 s
// chime at 44.1 kHz is 70,560.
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
        // A sound that begins or ends away from zero would make an audible click.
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
        // The tolerance applies to the sum of the samples, not their average, so it is strict even
        // for the long chime.
        EXPECT_NEAR(sum, 0.0, 1e-3);       // no DC offset
        EXPECT_EQ(sound.make(), samples);  // deterministic
    }
}

TEST(SoundSynthesis, ShapingHandlesDegenerateInput) {
    // 0.1 ms at 48 kHz is under 5 frames, so the length is raised to the minimum of 16.
    EXPECT_EQ(CrownSoundSynthesizer::buildWaveform(0.1, 48'000, 0.5f, [](double) { return 1.0; }).size(), 16u);
    // An all-zero sound has no peak to scale from; scaling it to 0.5 regardless would divide by
    // zero and fill the buffer with NaN.
    const auto silent = CrownSoundSynthesizer::buildWaveform(10, 48'000, 0.5f, [](double) { return 0.0; });
    ASSERT_EQ(silent.size(), 480u);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float s) { return s == 0.0f; }));
    // Without a usable sample rate there is no length to compute, so the result is empty.
    EXPECT_TRUE(CrownSoundSynthesizer::buildWaveform(10, 0, 0.5f, [](double) { return 1.0; }).empty());
    EXPECT_TRUE(CrownSoundSynthesizer::buildWaveform(10, NAN, 0.5f, [](double) { return 1.0; }).empty());
}

TEST(SoundSynthesis, FadesInOverTheAttackAndOutOverTheRelease) {
    // A tone at half the sample rate alternates +1, −1: it has next to no DC for the shaping to remove, so each
    // sample's size is the envelope. At 48 kHz the 0.18 ms attack is 9 samples and the 1.5 ms release 72.
    constexpr double rate = 48'000;
    const auto samples = CrownSoundSynthesizer::buildWaveform(
        20, rate, 1.0f, [](double t) { return std::cos(std::numbers::pi * rate * t); });
    ASSERT_EQ(samples.size(), 960u);
    // Rises smoothly from 0 at i = 0 to 1 at i = length; a third of the way in, at 3 of 9, it is
    // 0.25.
    const auto raisedCosine = [](double i, double length) { return 0.5 * (1 - std::cos(std::numbers::pi * i / length)); };
    for (std::size_t i = 0; i < 960; ++i) {
        // Counts back from the last sample, so the release mirrors the attack and ends at exactly
        // 0. With 960 samples the two ramps do not overlap.
        const std::size_t remaining = 959 - i;
        double envelope = 1;
        if (i < 9) envelope = raisedCosine(static_cast<double>(i), 9);
        if (remaining < 72) envelope = raisedCosine(static_cast<double>(remaining), 72);
        ASSERT_NEAR(std::abs(samples[i]), envelope, 3e-3) << "sample " << i;
    }
}

// The closed forms of the partials, written out independently of the synthesizer: the shaped sound must match
// them sample for sample, so a wrong frequency, amplitude, phase or decay shows.
TEST(SoundSynthesis, SoundsFollowTheirPartials) {
    using std::exp;
    using std::sin;
    constexpr double tau = 2 * std::numbers::pi;
    struct Closed {
        std::string name;
        std::vector<float> actual;
        double durationMs;
        float peak;
        // A plain function pointer is enough because the lambdas capture nothing; tau is a
        // compile-time constant and needs no capture.
        double (*form)(double);
    };
    const std::vector<Closed> cases = {
        {"watchCrown", CrownSoundSynthesizer::rawMonoWaveform(CrownSoundProfile::watchCrown, 48'000), 6.8, 0.72f,
         [](double t) {
             return 0.42 * sin(tau * 1180 * t) * exp(-t / 0.0014) + 0.65 * sin(tau * 3520 * t) * exp(-t / 0.00095) +
                    0.45 * sin(tau * 6350 * t + 0.4) * exp(-t / 0.00065) +
                    0.25 * sin(tau * 9700 * t + 1.1) * exp(-t / 0.00042);
         }},
        {"woodenRatchet", CrownSoundSynthesizer::rawMonoWaveform(CrownSoundProfile::woodenRatchet, 48'000), 15,
         0.78f,
         [](double t) {
             return 0.75 * sin(tau * 510 * t) * exp(-t / 0.0036) + 0.48 * sin(tau * 1066 * t + 0.25) * exp(-t / 0.0022) +
                    0.28 * sin(tau * 1744 * t + 0.7) * exp(-t / 0.0012) + 0.22 * sin(tau * 2890 * t) * exp(-t / 0.00065);
         }},
        {"focus", RingSoundSynthesizer::rawMonoWaveform(RingSoundCue::focus, 48'000), 5, 0.26f,
         [](double t) {
             return 0.8 * sin(tau * 2150 * t) * exp(-t / 0.0011) + 0.3 * sin(tau * 4600 * t + 0.5) * exp(-t / 0.0005);
         }},
        {"chime", timerChimeSamples(44'100), 1600, 0.32f,
         [](double t) {
             double s = sin(tau * 784 * t) * exp(-t / 0.42) + 0.25 * sin(tau * 2352 * t) * exp(-t / 0.1);
             // The second note enters at 0.18 s and fades in over 4 ms, so at 0.182 s it is at
             // half strength. Its phase and decay count from its own start, not from the start of
             // the chime.
             if (t > 0.18) s += std::min((t - 0.18) / 0.004, 1.0) * 0.85 * sin(tau * 1318.5 * (t - 0.18)) *
                                exp(-2 * (t - 0.18));
             return s;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must equal the rate the sound was made with above, or the lengths and samples would not
        // line up.
        const double rate = c.name == "chime" ? 44'100 : 48'000;
        const auto expected = CrownSoundSynthesizer::buildWaveform(c.durationMs, rate, c.peak, c.form);
        ASSERT_EQ(c.actual.size(), expected.size());
        // Checks one sample in seven; the size check before it keeps the index in range for both
        // lists.
        for (std::size_t i = 0; i < expected.size(); i += 7) ASSERT_NEAR(c.actual[i], expected[i], 1e-5) << i;
    }
}

TEST(SoundSynthesis, BuffersCopyTheSoundIntoEveryChannel) {
    const AudioFormat stereo{48'000, 2};
    const auto buffer = CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::woodenRatchet, stereo);
    ASSERT_TRUE(buffer.has_value());
    EXPECT_EQ(buffer->format, stereo);
    ASSERT_EQ(buffer->channels.size(), 2u);
    EXPECT_EQ(buffer->channels[0], CrownSoundSynthesizer::rawMonoWaveform(CrownSoundProfile::woodenRatchet, 48'000));
    EXPECT_EQ(buffer->channels[1], buffer->channels[0]);

    // No buffer comes back for the silent profile, for a missing format or for a format without
    // channels, so callers must test the result before using it.
    EXPECT_FALSE(CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::silent, stereo));
    EXPECT_TRUE(CrownSoundSynthesizer::rawMonoWaveform(CrownSoundProfile::silent, 48'000).empty());
    EXPECT_FALSE(CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::watchCrown, std::nullopt));
    EXPECT_FALSE(CrownSoundSynthesizer::makeBuffer(CrownSoundProfile::watchCrown, AudioFormat{48'000, 0}));

    const auto ticks = CrownSoundSynthesizer::makeAllBuffers(stereo);
    // The five audible profiles; silent has no entry, so looking it up with at() would throw.
    EXPECT_EQ(ticks.size(), 5u);
    EXPECT_FALSE(ticks.contains(CrownSoundProfile::silent));
    const auto cues = RingSoundSynthesizer::makeAllBuffers(AudioFormat{44'100, 1});
    ASSERT_EQ(cues.size(), 3u);
    // 5 ms at 44.1 kHz is 220.5 frames, rounded up to 221.
    EXPECT_EQ(cues.at(RingSoundCue::focus).frameLength(), 221u); // made at the format's rate
}

TEST(SoundSynthesis, CueRawValues) {
    EXPECT_EQ(rawValue(RingSoundCue::open), "open");
    EXPECT_EQ(ringSoundCueFromRaw("fire"), RingSoundCue::fire);
    // Matching is case-sensitive, and an unknown name gives no value rather than a default cue.
    EXPECT_EQ(ringSoundCueFromRaw("Focus"), std::nullopt);
    EXPECT_EQ(allCases<RingSoundCue>().size(), 3u);
}

} // namespace
} // namespace orvane
