/*
 * Drives the wind-up timer through idle, running, paused and finished on simulated time, then
 * checks its texts, its WAV output and the knob that sets it. Advancing the scheduler lets due
 * ticks run, and those ticks finish the countdown, sound the chime and later clear the "Done"
 * state. The fixture counts chimes and changes so that a test can tell one event from several. For
 * the knob, a read opens a turn, writes preview, and a commit or press acts on the timer.
 */
#include "Core/Knob/TimerKnobTarget.hpp"
#include "Core/Knob/WindUpTimer.hpp"

#include "Core/Feel/TimerChime.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace orvane {
namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

class WindUpTimerTest : public ::testing::Test {
protected:
    WindUpTimerTest() {
        timer->onChange = [this] { ++changes; };
    }
    // Runs scheduled work as time passes. Moving sim.clock directly, as one test does, changes the
    // time without firing a tick.
    void advance(double seconds) { sim.scheduler->advance(seconds); }
    const WindUpTimer::State& state() const { return timer->state().get(); }

    // The platform and the counters stand before the timer because its initializer uses the
    // platform, and members are destroyed in reverse order, so the fixture lets go of the timer
    // first.
    sim::SimPlatform sim;
    int chimes = 0;
    int changes = 0;
    std::shared_ptr<WindUpTimer> timer =
        std::make_shared<WindUpTimer>(sim.clock, sim.scheduler, [this] { ++chimes; });
};

TEST_F(WindUpTimerTest, StartRoundsAndClampsItsMinutes) {
    // Minutes are rounded, then held within 1 to 90: 2.5 gives 3, 120 gives 90, and 0 or -4 gives
    // 1.
    for (const auto& [asked, minutes] : std::vector<std::pair<double, double>>{{0, 1}, {120, 90}, {2.5, 3}, {-4, 1}}) {
        timer->start(asked);
        EXPECT_EQ(timer->remaining().get(), minutes * 60) << asked;
        EXPECT_EQ(timer->lastMinutes().get(), minutes) << asked;
        // A running state holds the moment it ends, not the time left, so the expected value is
        // built from the current clock.
        EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Running{sim.clock->now() + minutes * 60})) << asked;
    }
    const int before = changes;
    timer->start(kNotANumber);
    timer->start(std::numeric_limits<double>::infinity());
    EXPECT_EQ(changes, before);
    // Still the 1 from the last row, since NaN and infinity changed nothing.
    EXPECT_EQ(timer->lastMinutes().get(), 1);
}

TEST_F(WindUpTimerTest, RunsOutChimesOnceAndShowsDoneForAMinute) {
    timer->start(1);
    advance(30);
    EXPECT_EQ(timer->remaining().get(), 30);
    EXPECT_EQ(timer->statusText(), "0:30");
    advance(30);
    EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Finished{}));
    EXPECT_EQ(timer->remaining().get(), 0);
    EXPECT_EQ(chimes, 1);
    EXPECT_EQ(timer->statusText(), "Done");
    // With no time left, the knob falls back to the minutes last started.
    EXPECT_EQ(timer->knobMinutes(), 1);
    advance(59);
    EXPECT_EQ(timer->statusText(), "Done");
    advance(1);
    EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Idle{}));
    EXPECT_EQ(timer->statusText(), std::nullopt);
    advance(600);
    EXPECT_EQ(chimes, 1);
}

TEST_F(WindUpTimerTest, StartingAgainWithinTheDoneMinuteKeepsTheNewCountdown) {
    timer->start(1);
    advance(60);
    advance(30);
    // The return to idle was due 60 s after the finish. The new start comes at 30 s and the check
    // at 75 s, so a leftover reset would have ended this countdown.
    timer->start(5);
    advance(45);
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Running>(state()));
}

TEST_F(WindUpTimerTest, PauseAndResumeKeepTheTimeLeft) {
    // Pausing and resuming an idle timer must leave it idle.
    timer->pause();
    timer->resume();
    EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Idle{}));
    timer->start(25);
    // 25 min less 10 min 0.5 s leaves 14 min 59.5 s, which both the status text and the knob round
    // up to 15.
    advance(10 * 60 + 0.5);
    timer->pause();
    EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Paused{14 * 60 + 59.5}));
    EXPECT_EQ(timer->statusText(), "❙❙ 15m");
    EXPECT_EQ(timer->knobMinutes(), 15);
    timer->pause();
    advance(3600); // paused: nothing moves
    EXPECT_EQ(timer->remaining().get(), 14 * 60 + 59.5);
    timer->resume();
    // Resuming sets a new end from the current time, so the paused hour costs nothing.
    EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Running{sim.clock->now() + 14 * 60 + 59.5}));
    // Half a second is still left after this, hence no chime yet.
    advance(14 * 60 + 59);
    EXPECT_EQ(chimes, 0);
    advance(1); // the tick after the end
    EXPECT_EQ(chimes, 1);
    timer->resume(); // finished: nothing to resume
    EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Finished{}));
}

TEST_F(WindUpTimerTest, PausingAtTheEndFinishesAndCancelWorksInEveryState) {
    timer->start(1);
    sim.clock->advance(60); // the clock ran on before the ticker fired
    // Pausing finds no time left, so it finishes and chimes instead of holding a pause of zero
    // seconds.
    timer->pause();
    EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Finished{}));
    EXPECT_EQ(chimes, 1);
    timer->cancel();
    EXPECT_EQ(state(), WindUpTimer::State(WindUpTimer::Idle{}));
    timer->start(3);
    timer->pause();
    timer->cancel();
    EXPECT_EQ(timer->remaining().get(), 0);
    // Cancelling clears the time left but keeps the last minutes for the next start.
    EXPECT_EQ(timer->knobMinutes(), 3);
    advance(3600);
    EXPECT_EQ(chimes, 1);
    // An empty scheduler shows that cancelling also removed the ticks.
    EXPECT_EQ(sim.scheduler->pendingCount(), 0u);
}

TEST_F(WindUpTimerTest, KnobMinutesRoundTheTimeLeftUp) {
    timer->start(90);
    advance(30);
    // 89.5 minutes are left, shown as 90.
    EXPECT_EQ(timer->knobMinutes(), 90);
    advance(90 * 60 - 30 - 59); // 59 s left
    EXPECT_EQ(timer->remaining().get(), 59);
    EXPECT_EQ(timer->knobMinutes(), 1);
}

TEST_F(WindUpTimerTest, ATimerThatGoesAwayLeavesNoTaskBehind) {
    timer->start(1);
    // Drops the fixture's reference before the countdown ends. A task left behind could then chime
    // or touch a destroyed timer.
    timer.reset();
    advance(120);
    EXPECT_EQ(chimes, 0);
    EXPECT_EQ(sim.scheduler->pendingCount(), 0u);
}

TEST(WindUpTimerTexts, ClockAndMenuBarTexts) {
    // Part seconds round up, so 59.01 reads 1:00; hours appear from 3600 s; negative and NaN input
    // read as zero.
    const std::vector<std::pair<double, std::string>> clocks{
        {0, "0:00"}, {59.01, "1:00"}, {65, "1:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"},
        {-5, "0:00"}, {kNotANumber, "0:00"}};
    for (const auto& [seconds, text] : clocks) EXPECT_EQ(WindUpTimer::clock(seconds), text) << seconds;
    // Up to 60 s the text is a clock, and above that whole minutes rounded up, so 60.5 s already
    // reads 2m.
    const std::vector<std::pair<double, std::string>> menuBar{
        {60, "1:00"}, {60.5, "2m"}, {61, "2m"}, {1500, "25m"}, {59, "0:59"}};
    for (const auto& [seconds, text] : menuBar) EXPECT_EQ(WindUpTimer::menuBarText(seconds), text) << seconds;
}

// Builds the number from its last byte down to its first, leaving the byte at the given offset
// lowest: 0x44, 0xAC gives 0xAC44, or 44,100. A short buffer makes at() throw.
std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

TEST(WindUpTimerWav, TheChimeIsAMono16BitWaveFile) {
    const auto bytes = WindUpTimer::wav(timerChimeSamples(44'100), 44'100);
    // A 44-byte header, then 70,560 samples of two bytes, which is 1.6 s at 44,100 Hz.
    ASSERT_EQ(bytes.size(), 44u + 2 * 70'560);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44.
    EXPECT_EQ(littleEndian(bytes, 4, 4), 36u + 2 * 70'560);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(littleEndian(bytes, 16, 4), 16u);
    EXPECT_EQ(littleEndian(bytes, 20, 2), 1u);
    EXPECT_EQ(littleEndian(bytes, 22, 2), 1u);
    EXPECT_EQ(littleEndian(bytes, 24, 4), 44'100u);
    // Bytes per second: 44,100 samples × 1 channel × 2 bytes.
    EXPECT_EQ(littleEndian(bytes, 28, 4), 88'200u);
    EXPECT_EQ(littleEndian(bytes, 32, 2), 2u);
    EXPECT_EQ(littleEndian(bytes, 34, 2), 16u);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(littleEndian(bytes, 40, 4), 2u * 70'560);
}

TEST(WindUpTimerWav, SamplesAreClampedTruncatedAndNaNIsSilent) {
    const std::vector<float> samples{0, 1, 2, -1, -3, 0.5f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity()};
    const auto bytes = WindUpTimer::wav(samples, 8000);
    std::vector<std::int16_t> pcm(samples.size());
    std::memcpy(pcm.data(), bytes.data() + 44, 2 * pcm.size()); // the test machines are little-endian
    // Samples scale by 32767 and lose their fraction toward zero, so ±0.5 gives ±16383 from
    // 16383.5. The lowest value is -32767, not -32768.
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{0, 32767, 32767, -32767, -32767, 16383, -16383, 0, 32767}));
}

class TimerKnobTest : public WindUpTimerTest {
protected:
    TimerKnobTarget knob{timer};
};

TEST_F(TimerKnobTest, ReleasingAtTheShownMinutesLeavesARunningCountdownAlone) {
    timer->start(20);
    advance(30);
    EXPECT_EQ(knob.read({}), KnobReadback::value(20));
    EXPECT_EQ(knob.detail(), "min left");
    EXPECT_EQ(knob.pressTitle(), "Pause");
    EXPECT_EQ(knob.write(21), 21); // turning only previews
    EXPECT_EQ(knob.write(20), 20);
    // The knob shows 20 while 19:30 is left. Committing that same 20 must not restart the
    // countdown, which would add 30 s.
    EXPECT_TRUE(knob.commit(20));
    EXPECT_EQ(timer->remaining().get(), 19 * 60 + 30);

    // Another read begins a new turn, and this time the committed value differs from the shown
    // one.
    knob.read({});
    EXPECT_TRUE(knob.commit(21));
    EXPECT_EQ(timer->remaining().get(), 21 * 60);
    knob.press(); // the release started it: no press in the same turn
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Running>(state()));
}

TEST_F(TimerKnobTest, OnePressATurn) {
    EXPECT_EQ(knob.read({}), KnobReadback::value(25));
    EXPECT_EQ(knob.pressTitle(), "Start");
    knob.press();
    // Were this second press to count, it would pause the countdown just started.
    knob.press();
    EXPECT_EQ(timer->lastMinutes().get(), 25);
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Running>(state()));

    knob.read({});
    knob.press();
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Paused>(state()));
    EXPECT_EQ(knob.detail(), "paused");
    EXPECT_EQ(knob.pressTitle(), "Resume");
    knob.read({});
    knob.press();
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Running>(state()));
}

TEST_F(TimerKnobTest, RefusesValuesThatAreNotFinite) {
    EXPECT_EQ(knob.write(kNotANumber), std::nullopt);
    EXPECT_EQ(knob.write(-std::numeric_limits<double>::infinity()), std::nullopt);
}

} // namespace
} // namespace orvane
