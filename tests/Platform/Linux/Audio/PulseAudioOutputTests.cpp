#include "Base/Support/Clock.hpp"
#include "Base/Support/Log.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Feel/CrownAudioEngine.hpp"
#include "Core/Feel/CrownSoundSynthesizer.hpp"
#include "MonitorRecorder.hpp"
#include "Platform/Linux/Audio/PulseAudioOutput.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "PulseTestServer.hpp"
#include "Support/Patience.hpp"
#include "Support/SilentBus.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvane::linux_platform {
namespace {

using testing::MonitorRecorder;
constexpr std::size_t kChannels = MonitorRecorder::kChannels;
constexpr float kSilence = MonitorRecorder::kSilence;

struct Heard {
    std::size_t frames = 0; // audible frames (a late buffer may have split the sound, so not a span)
    double energy = 0;      // sum of squares of the left channel
    float peak = 0;
    bool channelsAlike = true;
};

Heard analyse(const std::vector<float>& interleaved) {
    Heard heard;
    for (std::size_t frame = 0; frame < interleaved.size() / kChannels; ++frame) {
        const float left = interleaved[frame * kChannels], right = interleaved[frame * kChannels + 1];
        heard.channelsAlike = heard.channelsAlike && left == right;
        heard.peak = std::max(heard.peak, std::abs(left));
        heard.energy += static_cast<double>(left) * left;
        if (std::abs(left) > kSilence) ++heard.frames;
    }
    return heard;
}

class PulseAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.isRunning()) GTEST_SKIP() << server.problem();
        output = std::make_shared<PulseAudioOutput>(scheduler, server.address());
        engine = std::make_unique<CrownAudioEngine>(output, scheduler, clock);
        // The output connects on its own thread and announces the default sink once it knows it.
        ASSERT_TRUE(pumpUntil([&] { return output->defaultOutputDevice().has_value(); }));
    }

    // Lets the server's change events reach the main thread, and main-thread time pass, until `done` holds.
    template <class Done>
    bool pumpUntil(Done done) {
        return testing::waitUntil(done, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            scheduler->advance(0.5);
        });
    }

    testing::PulseTestServer server;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    std::shared_ptr<PulseAudioOutput> output;
    std::unique_ptr<CrownAudioEngine> engine;
};

TEST_F(PulseAudioOutputTest, ADetentClickReachesTheSpeakers) {
    EXPECT_EQ(output->defaultOutputDevice(), testing::PulseTestServer::kSink);
    MonitorRecorder recorder(server.address());
    ASSERT_TRUE(recorder.isOpen());

    // The engine's warm-up puts the stream in place before the click, as a Ring opening does.
    engine->warmUp();
    ASSERT_TRUE(engine->isEngineAwake());
    recorder.skip(4);
    engine->playTick(0.5, clock->now()); // rate 1: the click at its own length
    const auto heard = analyse(recorder.recordOneSound());

    // The click's 326 frames, give or take the near-silent edges of its fades, at the engine's volume of 0.7.
    const auto click = CrownSoundSynthesizer::rawMonoWaveform(CrownSoundProfile::watchCrown, 48'000);
    double expectedEnergy = 0;
    for (const float s : click) expectedEnergy += 0.49 * s * s;
    EXPECT_GE(heard.frames, 300u);
    EXPECT_LE(heard.frames, 326u);
    // A loaded machine can leave a few frames of the click unrecorded (4 % of its energy was seen); a wrong volume
    // shows far beyond this (0.65 instead of 0.7 takes 14 % away, a click played twice doubles it).
    EXPECT_NEAR(heard.energy, expectedEnergy, expectedEnergy * 0.08);
    EXPECT_GT(heard.peak, 0.72f * 0.7f * 0.9f);
    EXPECT_LE(heard.peak, 0.72f * 0.7f + 1e-3f);
    EXPECT_TRUE(heard.channelsAlike);

    engine->sleepEngineNow();
    EXPECT_FALSE(engine->isEngineAwake());
}

TEST_F(PulseAudioOutputTest, ANewDefaultSinkRebuildsTheEngine) {
    engine->playTick(0, clock->now());
    ASSERT_TRUE(engine->isGraphConfigured());
    ASSERT_TRUE(server.run("pactl", {"load-module", "module-null-sink", "sink_name=orvane_other"}));
    ASSERT_TRUE(server.run("pactl", {"set-default-sink", "orvane_other"}));

    EXPECT_TRUE(pumpUntil([&] { return !engine->isGraphConfigured(); }));
    EXPECT_EQ(output->defaultOutputDevice(), "orvane_other");
    clock->advance(1);
    engine->playTick(0, clock->now());
    EXPECT_TRUE(engine->isEngineAwake());
}

TEST_F(PulseAudioOutputTest, SoundComesBackAfterTheServerRestarts) {
    engine->playTick(0, clock->now());
    ASSERT_TRUE(engine->isEngineAwake());
    server.stop();
    ASSERT_TRUE(pumpUntil([&] { return engine->playbackPolicy().isOutputUnavailable; }));
    server.start();
    ASSERT_TRUE(server.isRunning()) << server.problem();
    // No event comes from a server that was not there: the output keeps trying and announces it once it answers.
    EXPECT_TRUE(pumpUntil([&] {
        clock->advance(0.01);
        engine->playTick(0, clock->now());
        return engine->isEngineAwake();
    }));
}

TEST(PulseAudioOutput, AServerThatNeverAnswersNeverHoldsUpTheMainThread) {
    testing::TempFolder temp;
    testing::SilentBus silent(temp.path() / "native");
    ASSERT_FALSE(silent.path().empty());
    ScopedLogCapture log;
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    auto output = std::make_shared<PulseAudioOutput>(scheduler, "unix:" + silent.path().string());
    CrownAudioEngine engine(output, scheduler, clock);
    // Had any of these waited for the server, each would take seconds and the test would run into its time limit.
    for (int i = 0; i < 50; ++i) {
        clock->advance(0.1);
        engine.warmUp();
        engine.playTick(0.5, clock->now());
        EXPECT_EQ(output->defaultOutputDevice(), std::nullopt);
        scheduler->advance(3);
    }
    EXPECT_FALSE(engine.isEngineAwake());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(PulseAudioOutput, WithoutAServerTheEngineLogsOnceAndStaysHarmless) {
    ScopedLogCapture log;
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    auto output = std::make_shared<PulseAudioOutput>(scheduler, "unix:/nonexistent/orvane-no-server");
    CrownAudioEngine engine(output, scheduler, clock);
    for (int i = 0; i < 3; ++i) {
        clock->advance(0.1);
        engine.warmUp();
        engine.playTick(0.5, clock->now());
        engine.play(RingSoundCue::fire, clock->now());
    }
    engine.sleepEngineNow();
    scheduler->advance(5);
    EXPECT_FALSE(engine.isEngineAwake());
    EXPECT_EQ(output->defaultOutputDevice(), std::nullopt);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane audio output unavailable: no default output device; "
                                                    "waiting for an output configuration change"});
}

} // namespace
} // namespace orvane::linux_platform
