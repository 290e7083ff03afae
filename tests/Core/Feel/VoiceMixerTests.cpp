/*
 * Tests the mixer by rendering small ramps whose output can be worked out by hand. A play call
 * queues a start for one voice, and the next render picks it up, steps through the buffer at the
 * given rate, adds the voices and limits the sum to full scale. Callers keep the buffers alive
 * here until rendering is done.
 */
#include "Core/Feel/VoiceMixer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// The ramp starts at one step, not zero, so its first frame can be told from silence.
PcmBuffer ramp(std::size_t frames, float step) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) samples[i] = step * static_cast<float>(i + 1);
    return *PcmBuffer::fromMono(samples, AudioFormat{48'000, 2});
}

std::vector<float> render(VoiceMixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2, 99.0f); // garbage the mixer must overwrite
    mixer.render(out.data(), frames);
    return out;
}

TEST(VoiceMixer, PlaysABufferAtRateOneThenSilence) {
    VoiceMixer mixer(4, 2);
    mixer.setVolume(0.5f);
    const auto buffer = ramp(4, 0.2f);
    ASSERT_TRUE(mixer.play(1, buffer, 1.0f));
    // Half volume turns 0.2 into 0.1, written to both channels; past the fourth frame the mixer
    // writes zeros.
    EXPECT_EQ(render(mixer, 6), (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0, 0, 0, 0}));
    EXPECT_EQ(render(mixer, 2), std::vector<float>(4, 0.0f));
}

TEST(VoiceMixer, RateResamplesByInterpolation) {
    VoiceMixer mixer(2, 1);
    const auto buffer = ramp(5, 0.1f); // 0.1 … 0.5
    mixer.play(0, buffer, 2.0f);       // every other source frame: shorter and higher
    std::vector<float> out(4);
    mixer.render(out.data(), 4);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[1], 0.3f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 0.0f);
    // Rate 0.5 reads source positions 0, 0.5 and 1, so the second output lies midway between 0.1
    // and 0.2.
    mixer.play(0, buffer, 0.5f); // slower: halfway points
    mixer.render(out.data(), 3);
    EXPECT_FLOAT_EQ(out[1], 0.15f);
    EXPECT_FLOAT_EQ(out[2], 0.2f);
}

TEST(VoiceMixer, VoicesAddUpWithinFullScaleAndARestartCutsOff) {
    VoiceMixer mixer(4, 1);
    const auto loud = ramp(3, 0.4f); // 0.4, 0.8, 1.2
    const auto soft = ramp(1, 0.1f);
    mixer.play(0, loud, 1.0f);
    mixer.play(1, loud, 1.0f);
    std::vector<float> out(3);
    // Renders one frame so that both voices are under way: 0.4 + 0.4 = 0.8.
    mixer.render(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.8f);
    mixer.play(1, soft, 1.0f); // voice 1 is cut off
    mixer.render(out.data(), 2);
    // Voice 0 carries on with 0.8 while voice 1 starts the soft sound at 0.1. One frame later the
    // soft sound is over and voice 0 alone reaches 1.2.
    EXPECT_FLOAT_EQ(out[0], 0.9f);
    EXPECT_FLOAT_EQ(out[1], 1.0f); // 1.2 clamped to full scale
}

TEST(VoiceMixer, RefusesWhatItCannotPlayAndResetSilences) {
    VoiceMixer mixer(2, 2);
    const auto buffer = ramp(8, 0.1f);
    // Two voices mean that 0 and 1 are valid. A rate of zero would never move through the buffer.
    EXPECT_FALSE(mixer.play(2, buffer, 1.0f));
    EXPECT_FALSE(mixer.play(0, buffer, 0.0f));
    const PcmBuffer empty;
    EXPECT_FALSE(mixer.play(0, empty, 1.0f));
    int accepted = 0;
    for (int i = 0; i < 100; ++i) accepted += mixer.play(0, buffer, 1.0f) ? 1 : 0;
    EXPECT_EQ(accepted, 64); // a full queue drops, never blocks
    // Reset also discards the 64 starts still waiting, or the next render would play them.
    mixer.reset();
    EXPECT_EQ(render(mixer, 4), std::vector<float>(8, 0.0f));
}

} // namespace
} // namespace orvane
