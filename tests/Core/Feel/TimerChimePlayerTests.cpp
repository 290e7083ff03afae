/*
 * Plays the timer chime through a simulated output and compares what is heard with the synthesized
 * samples. The player makes its stream on the first chime, reuses it for a repeat and stops once
 * the scheduler passes the end of the sound. Chimes that fail are dropped, and a later one can
 * still play after the output changes.
 */
#include "Core/Feel/TimerChimePlayer.hpp"

#include "Core/Feel/TimerChime.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// An empty list gives 0, the same as silence.
float peak(const std::vector<float>& samples) {
    float top = 0;
    for (const float s : samples) top = std::max(top, std::abs(s));
    return top;
}

TEST(TimerChimePlayer, PlaysTheChimeFromTheStartAndStopsTheOutputAfterIt) {
    sim::SimPlatform sim;
    TimerChimePlayer player(sim.audioOutput, sim.scheduler);
    EXPECT_EQ(sim.audioOutput->streamsMade(), 0); // nothing until the first chime

    player.play();
    EXPECT_TRUE(player.isPlaying());
    const auto chime = timerChimeSamples(TimerChimePlayer::kSampleRate);
    const auto heard = sim.audioOutput->render(chime.size());
    ASSERT_EQ(heard.size(), 2 * chime.size());
    for (std::size_t i : {std::size_t{0}, std::size_t{1000}, chime.size() - 1}) {
        // Output is interleaved stereo: frame i sits at 2i and 2i + 1, and both carry the mono
        // chime.
        EXPECT_FLOAT_EQ(heard[2 * i], chime[i]);
        EXPECT_FLOAT_EQ(heard[2 * i + 1], chime[i]);
    }

    player.play(); // again: from the beginning, on the same stream
    // Index 2000 is the left sample of frame 1000, so 1001 frames are needed to reach it.
    EXPECT_FLOAT_EQ(sim.audioOutput->render(1001)[2000], chime[1000]);
    EXPECT_EQ(sim.audioOutput->streamsMade(), 1);
    // The chime lasts 1.6 s, so 2 s is past its end.
    sim.scheduler->advance(2);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(peak(sim.audioOutput->render(100)), 0);
}

TEST(TimerChimePlayer, AChimeThatCannotPlayIsSkippedAndANewOutputIsUsedNextTime) {
    sim::SimPlatform sim;
    TimerChimePlayer player(sim.audioOutput, sim.scheduler);
    sim.audioOutput->setFormatSupported(false);
    player.play();
    EXPECT_FALSE(player.isPlaying());
    sim.audioOutput->setFormatSupported(true);
    sim.audioOutput->failStarts("device busy");
    player.play();
    EXPECT_FALSE(player.isPlaying());
    sim.audioOutput->failStarts(std::nullopt);

    sim.audioOutput->changeDefaultDevice("sim.headphones");
    sim.scheduler->runDue();
    player.play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(sim.audioOutput->streamsMade(), 2);
}

} // namespace
} // namespace orvane
