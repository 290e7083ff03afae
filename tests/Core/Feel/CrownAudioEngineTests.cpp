/*
 * Drives the engine for crown ticks and ring cues against a simulated output, clock and scheduler,
 * so that stream starts, idle sleep and device changes are exact and repeatable. A request passes
 * the volume, profile and spacing checks, wakes the output if needed, and then takes the next
 * voice in a shared rotation, where the tests read its rate, length and count. Time moves in two
 * ways: the helpers set the clock just before a request, while advancing the scheduler lets
 * delayed stops and sleeps run. After a simulated output change, the scheduler has to run before
 * the engine is expected to have reacted.
 */
#include "Base/Support/Log.hpp"
#include "Core/Feel/CrownAudioEngine.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace orvane {
namespace {

// Shared opening of the log lines for a missing device and for a failed start, so both count
// towards the same once-only rule.
constexpr const char* kUnavailable = "Orvane audio output unavailable: ";

// gtest builds a new fixture for each test, so voice rotation, stream counts and captured log
// lines start from zero, and tests may name voices by number.
class CrownAudioEngineTest : public ::testing::Test {
protected:
    // Ticks at the clock's time, as the spin coordinator does.
    void tickAt(double time, double speed = 0) {
        sim.clock->set(time);
        engine->playTick(speed, time);
    }
    void cueAt(RingSoundCue cue, double time) {
        sim.clock->set(time);
        engine->play(cue, time);
    }
    // Uses at(), which throws when the graph has been torn down and the voice list is empty, so
    // call it while a graph exists.
    int started(std::size_t voice) const { return engine->voices().at(voice).soundsStarted; }
    std::size_t unavailableLines() const {
        const auto lines = log.lines();
        // A match at position 0 means the line begins with the prefix; the reason that follows may
        // differ.
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind(kUnavailable, 0) == 0;
        }));
    }

    // Member order matters: the log capture is in place before the engine is built, and the
    // engine, declared last, is destroyed first, while the simulated parts it was given are still
    // there.
    ScopedLogCapture log;
    sim::SimPlatform sim;
    sim::SimAudioOutput& output = *sim.audioOutput;
    std::unique_ptr<CrownAudioEngine> engine =
        std::make_unique<CrownAudioEngine>(sim.audioOutput, sim.scheduler, sim.clock);
};

TEST_F(CrownAudioEngineTest, StartsNothingUntilASoundIsWanted) {
    EXPECT_EQ(engine->voiceCount(), 4);
    // A request for one voice is raised to two.
    EXPECT_EQ(CrownAudioEngine(sim.audioOutput, sim.scheduler, sim.clock, 1).voiceCount(), 2);
    EXPECT_EQ(output.streamsMade(), 0);
    tickAt(1);
    EXPECT_TRUE(engine->isEngineAwake());
    EXPECT_TRUE(output.isStreamRunning());
    EXPECT_EQ(started(0), 1);
}

TEST_F(CrownAudioEngineTest, QuietOrSilentSettingsPlayNothingAndStartNothing) {
    // A volume of 0.001 counts as silent just like 0. The setting is applied before the first
    // request, so not even the warm-up may create a stream.
    for (const auto& setUp : std::vector<std::function<void(CrownAudioEngine&)>>{
             [](CrownAudioEngine& e) { e.setVolume(0.001f); },
             [](CrownAudioEngine& e) { e.setVolume(0); },
             [](CrownAudioEngine& e) { e.setProfile(CrownSoundProfile::silent); }}) {
        CrownAudioEngine quiet(sim.audioOutput, sim.scheduler, sim.clock);
        setUp(quiet);
        quiet.playTick(0.5, 1);
        quiet.play(RingSoundCue::fire, 1);
        quiet.warmUp();
        EXPECT_FALSE(quiet.isEngineAwake());
    }
    EXPECT_EQ(output.streamsMade(), 0);
    EXPECT_EQ(output.startCount(), 0);
}

TEST_F(CrownAudioEngineTest, SilentProfileStopsARunningEngineAtOnce) {
    tickAt(0);
    engine->setProfile(CrownSoundProfile::silent);
    EXPECT_FALSE(engine->isEngineAwake());
    EXPECT_FALSE(output.isStreamRunning());
    EXPECT_FALSE(engine->voices()[0].isPlaying);
    EXPECT_EQ(sim.scheduler->pendingCount(), 0u); // no idle sleep left behind
}

// The spacing limit is inclusive: a gap of 0.005 s is dropped and one of 0.008 s plays. The gap is
// measured from the last tick that played, so the dropped one at 0.005 does not push the limit on
// to 0.013.
TEST_F(CrownAudioEngineTest, TicksCloserThanEightMillisecondsAreDropped) {
    tickAt(0);
    tickAt(0.005); // dropped, and not activity
    EXPECT_EQ(engine->playbackPolicy().lastActivity, 0.0);
    tickAt(0.008);
    EXPECT_EQ(started(0) + started(1), 2);
    // A time that is not a number is ignored; had it played, it would have landed on voice 2, the
    // next in turn.
    engine->playTick(0, NAN);
    EXPECT_EQ(started(2), 0);
}

TEST_F(CrownAudioEngineTest, PitchFollowsSpinSpeed) {
    struct Case {
        double speed;
        float rate;
    };
    // Rate is 0.97 + 0.06 × speed, with speed held to 0…1 and NaN taken as 0. Speed 2 therefore
    // gives 1.03, and 0.5 gives about 1.00.
    const std::vector<Case> cases{{0, 0.97f}, {1, 1.03f}, {2, 1.03f}, {-1, 0.97f}, {NAN, 0.97f},
                                  {0.5, 0.97f + 0.06f * 0.5f}};
    double time = 0;
    for (const auto& c : cases) {
        tickAt(time += 0.01, c.speed);
        // Works out which voice this tick used: time 0.01 gives voice 0, 0.04 gives voice 3, and
        // 0.05 wraps to voice 0. Rounding is needed because repeated additions of 0.01 are not
        // exact. The 10 ms step also keeps the ticks clear of the 8 ms limit.
        const std::size_t voice = static_cast<std::size_t>(std::lround(time * 100) - 1) % 4;
        EXPECT_EQ(engine->voices()[voice].rate, c.rate) << "speed " << c.speed;
    }
}

TEST_F(CrownAudioEngineTest, CuesAlternatePitchAndOnlyFocusIsRateLimited) {
    const std::vector<RingSoundCue> cues{RingSoundCue::open, RingSoundCue::fire, RingSoundCue::focus,
                                         RingSoundCue::fire, RingSoundCue::open};
    std::vector<float> rates;
    double time = 0;
    for (const auto cue : cues) {
        cueAt(cue, time += 0.1);
        // The size is read before the push, so it equals the number of cues played earlier and
        // picks the voice just used; the fifth cue reads voice 0 again.
        rates.push_back(engine->voices()[(rates.size()) % 4].rate);
    }
    EXPECT_EQ(rates, (std::vector<float>{1.015f, 0.985f, 1.015f, 0.985f, 1.015f}));

    // A new engine starts its rotation at voice 0. The second focus comes 20 ms after the first
    // and is dropped without using up a voice, while two fires 1 ms apart both play, so voices 0
    // to 2 are used and voice 3 is not.
    CrownAudioEngine fresh(sim.audioOutput, sim.scheduler, sim.clock);
    fresh.play(RingSoundCue::focus, 10.000);
    fresh.play(RingSoundCue::focus, 10.020); // dropped
    fresh.play(RingSoundCue::fire, 10.021);
    fresh.play(RingSoundCue::fire, 10.022);
    EXPECT_EQ(fresh.voices()[0].soundsStarted + fresh.voices()[1].soundsStarted + fresh.voices()[2].soundsStarted,
              3);
    EXPECT_EQ(fresh.voices()[3].soundsStarted, 0);
}

TEST_F(CrownAudioEngineTest, TicksAndCuesShareTheVoiceRotation) {
    tickAt(0);
    cueAt(RingSoundCue::open, 0.01);
    tickAt(0.02);
    // Lengths are in source frames at 48 kHz, before the pitch rate is applied: a 6.8 ms tick has
    // 326 frames and a 22 ms open cue 1056.
    EXPECT_EQ(engine->voices()[0].lastSoundFrames, 326u);
    EXPECT_EQ(engine->voices()[1].lastSoundFrames, 1056u);
    EXPECT_EQ(engine->voices()[2].lastSoundFrames, 326u);
    EXPECT_EQ(started(3), 0);
    // Five ticks, at 0.03 to 0.07, land on voices 3, 0, 1, 2 and 3. The bound sits halfway between
    // two steps so that rounding in t cannot add or lose one.
    for (double t = 0.03; t < 0.075; t += 0.01) tickAt(t); // wraps round to voice 0
    EXPECT_EQ(started(0), 2);
}

TEST_F(CrownAudioEngineTest, StreamRunsOnlyUntilTheLastSoundHasBeenHeard) {
    cueAt(RingSoundCue::open, 0); // 1056 frames at 1.015: heard until 0.0217
    tickAt(0.01);                 // 326 frames at 0.97: a shorter sound must not cut the cue's time
    // The tick ends at about 0.017, before the cue's 0.0217. With a tail of about a quarter of a
    // second, the cue keeps the stream up until about 0.272: still running at 0.27, stopped at
    // 0.28. Stopping the stream does not put the engine to sleep, which has its own, longer timer.
    sim.scheduler->advance(0.26); // to 0.27
    EXPECT_TRUE(output.isStreamRunning());
    sim.scheduler->advance(0.01);
    EXPECT_FALSE(output.isStreamRunning());
    EXPECT_TRUE(engine->isEngineAwake());
    EXPECT_FALSE(engine->voices()[0].isPlaying);

    // A warm-up starts the same stream for the tail alone; the next sound starts it again.
    engine->warmUp();
    EXPECT_TRUE(output.isStreamRunning());
    sim.scheduler->advance(0.26);
    EXPECT_FALSE(output.isStreamRunning());
    tickAt(sim.clock->now());
    EXPECT_TRUE(output.isStreamRunning());
    EXPECT_EQ(output.streamsMade(), 1);
    // The three starts are the cue, the warm-up and the last tick, all on one stream.
    EXPECT_EQ(output.startCount(), 3);
}

TEST_F(CrownAudioEngineTest, SleepsThreeSecondsAfterTheLastSound) {
    tickAt(0);
    sim.scheduler->advance(2.5);
    EXPECT_TRUE(engine->isEngineAwake());
    // Moves the sleep deadline from 3.0 to 5.5, so the engine is awake at 5.0 and asleep at 5.5.
    tickAt(2.5);
    sim.scheduler->advance(2.5); // 5.0: the first deadline passed, the postponed one not yet
    EXPECT_TRUE(engine->isEngineAwake());
    sim.scheduler->advance(0.5);
    EXPECT_FALSE(engine->isEngineAwake());
    EXPECT_FALSE(output.isStreamRunning());

    // A warm-up wakes it and also sleeps after three seconds; the next sound only restarts the stream.
    engine->warmUp();
    EXPECT_TRUE(engine->isEngineAwake());
    sim.scheduler->advance(3.0);
    EXPECT_FALSE(engine->isEngineAwake());
    tickAt(sim.clock->now());
    EXPECT_EQ(output.streamsMade(), 1);
    EXPECT_EQ(output.startCount(), 4); // the stream stopped between the first two ticks
}

TEST_F(CrownAudioEngineTest, SleepsEvenWhenTheClockSumRoundsDown) {
    // (1.1 + 3) − 1.1 is a hair under 3 in doubles: the idle check must still put the output to sleep.
    tickAt(1.1);
    sim.scheduler->advance(3.0);
    EXPECT_FALSE(engine->isEngineAwake());
    EXPECT_EQ(sim.scheduler->pendingCount(), 0u);
}

TEST_F(CrownAudioEngineTest, MissingOutputIsLoggedOnceAndWaitsForAChange) {
    output.changeDefaultDevice(std::nullopt);
    // The engine takes up the change when the scheduler runs, so this must come before the first
    // tick.
    sim.scheduler->runDue();
    tickAt(0);
    tickAt(1);
    engine->play(RingSoundCue::fire, 2);
    engine->warmUp();
    EXPECT_FALSE(engine->isEngineAwake());
    EXPECT_EQ(output.streamsMade(), 0);
    // Two ticks, a cue and a warm-up all failed for the same reason, yet left one line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "Orvane audio output unavailable: no default output device; waiting for an output configuration change");

    output.changeDefaultDevice("sim.headphones");
    sim.scheduler->runDue();
    tickAt(3);
    EXPECT_TRUE(engine->isEngineAwake());
    EXPECT_EQ(unavailableLines(), 1u);
}

TEST_F(CrownAudioEngineTest, StartFailureIsLoggedOnceWithItsReason) {
    output.failStarts("Device or resource busy");
    tickAt(0);
    // Starts would work again from here, so the tick at 1 stays silent because the engine itself
    // is waiting for a change, not because the output refused a second time.
    output.failStarts(std::nullopt);
    tickAt(1); // no retry until the output changes
    EXPECT_FALSE(engine->isEngineAwake());
    EXPECT_TRUE(log.contains(
        "Orvane audio output unavailable: Device or resource busy; waiting for an output configuration change"));

    output.changeConfiguration();
    sim.scheduler->runDue();
    tickAt(2);
    EXPECT_TRUE(engine->isEngineAwake());
    output.failStarts("again");
    output.changeConfiguration();
    sim.scheduler->runDue();
    tickAt(3);
    EXPECT_EQ(unavailableLines(), 1u); // once in the life of the engine
}

TEST_F(CrownAudioEngineTest, NewDefaultDeviceRebuildsTheGraph) {
    tickAt(0);
    output.changeDefaultDevice("sim.headphones");
    sim.scheduler->runDue();
    EXPECT_FALSE(engine->isEngineAwake());
    EXPECT_FALSE(engine->isGraphConfigured());
    EXPECT_TRUE(engine->voices().empty());
    // Only 1 ms after the previous tick, so the 8 ms limit would drop it if the old time had
    // survived. The new voices also count from zero.
    tickAt(0.001); // the tick spacing was reset with the graph
    EXPECT_TRUE(engine->isGraphConfigured());
    EXPECT_EQ(output.streamsMade(), 2);
    EXPECT_EQ(started(0), 1);
}

TEST_F(CrownAudioEngineTest, ConfigurationChangeOnTheSameDeviceKeepsTheGraph) {
    tickAt(0);
    output.changeConfiguration();
    sim.scheduler->runDue();
    EXPECT_FALSE(engine->isEngineAwake());
    EXPECT_TRUE(engine->isGraphConfigured());
    tickAt(1);
    EXPECT_TRUE(engine->isEngineAwake());
    // One stream started twice: the graph and its voices outlive a change that leaves the device
    // the same.
    EXPECT_EQ(output.streamsMade(), 1);
    EXPECT_EQ(output.startCount(), 2);
}

TEST_F(CrownAudioEngineTest, UnplayableFormatDropsSoundsQuietly) {
    output.setFormatSupported(false);
    tickAt(0);
    EXPECT_FALSE(engine->isEngineAwake());
    EXPECT_FALSE(engine->isGraphConfigured());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CrownAudioEngineTest, VolumeIsClampedAndReachesTheMix) {
    struct Case {
        float in, stored;
    };
    // The last case also sets up the rest of the test, which relies on the volume being left at
    // 0.5.
    for (const auto& c : {Case{2, 1}, Case{-1, 0}, Case{NAN, 0}, Case{0.5f, 0.5f}}) {
        engine->setVolume(c.in);
        EXPECT_EQ(engine->volume(), c.stored);
    }
    // Speed 0.5 gives a rate of about 1, so rendered frames follow the source frames closely and
    // the peak survives. 512 frames cover the whole 326-frame tick; its peak of 0.72 at half
    // volume gives the 0.36 limit below.
    tickAt(0, 0.5);
    const auto samples = output.render(512);
    float peak = 0;
    for (const float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 0.72f * 0.5f + 1e-6f);
    engine->setVolume(0.25f);
    tickAt(1, 0.5);
    const auto quieter = output.render(512);
    float quieterPeak = 0;
    for (const float s : quieter) quieterPeak = std::max(quieterPeak, std::abs(s));
    EXPECT_NEAR(quieterPeak, peak / 2, 1e-3);
}

TEST_F(CrownAudioEngineTest, ChangeAfterTheEngineIsGoneIsHarmless) {
    tickAt(0);
    output.changeDefaultDevice("sim.headphones");
    ASSERT_EQ(output.observerCount(), 1u);
    // The engine goes away between the device change and the scheduler run, so work still queued
    // must not reach the destroyed object.
    engine.reset();
    EXPECT_EQ(output.observerCount(), 0u);
    EXPECT_FALSE(output.isStreamRunning());
    sim.scheduler->runDue();
    sim.scheduler->advance(5);
    EXPECT_EQ(unavailableLines(), 0u);
}

TEST_F(CrownAudioEngineTest, SoundsTheMixerCannotQueueAreNotCountedAsPlaying) {
    // Nothing renders, so the mixer's start queue fills up and refuses the rest.
    double t = 0;
    for (int i = 0; i < 80; ++i, t += 0.01) tickAt(t);
    int total = 0;
    for (const auto& voice : engine->voices()) total += voice.soundsStarted;
    // The queue holds 64 starts, so 16 of the 80 ticks are refused and each of the 4 voices counts
    // 16.
    EXPECT_EQ(total, 64);
    // Rendering even a few frames empties the start queue. The rotation is back at voice 0, whose
    // count then goes from 16 to 17.
    output.render(16);
    tickAt(t);
    EXPECT_EQ(started(0), 17);
}

} // namespace
} // namespace orvane
