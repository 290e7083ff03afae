/*
 * Runs an ExternalDisplays object against a simulated monitor and checks what it reads, writes and
 * publishes. A refresh raises isReading at once, reads on a queue and hands the result back
 * through the scheduler, so tests step the two by hand or call settle() when just the outcome
 * matters. A write changes the published control immediately and reaches the monitor later from
 * the queue. Controls are keyed by display ID, where 5 is the external screen, and code 0x10
 * carries brightness, 0x62 volume.
 */
#include "Core/Knob/Display/ExternalDisplays.hpp"

#include "Base/Support/Log.hpp"
#include "Core/Knob/Display/DisplayTestBed.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane {
namespace {

using Level = ExternalDisplays::Level;
using Pair = std::pair<std::uint8_t, int>;

class ExternalDisplaysTest : public ::testing::Test, public testing::DisplayTestBed {};

TEST_F(ExternalDisplaysTest, RefreshReadsBothLevelsOfMatchedDisplays) {
    std::vector<bool> reading;
    // Subscribing doesn't deliver the current value, so the record expected below holds just the
    // two changes.
    const auto watch = externals->isReading().observe([&](bool r) { reading.push_back(r); });
    externals->refresh();
    EXPECT_TRUE(externals->isReading().get());
    EXPECT_TRUE(externals->controls().get().empty());
    settle();
    ASSERT_EQ(externals->controls().get().size(), 1u);
    const auto& control = externals->controls().get().at(5);
    EXPECT_EQ(control.brightness, (Level{40, 100}));
    EXPECT_EQ(control.volume, (Level{30, 100}));
    EXPECT_EQ(reading, (std::vector<bool>{true, false}));
}

TEST_F(ExternalDisplaysTest, ADisplayAnsweringOneCodeKeepsOnlyThatLevel) {
    monitor = std::make_shared<sim::SimMonitor>(std::map<std::uint8_t, sim::SimMonitor::Value>{{0x62, {10, 20}}});
    ddc->setPorts({{{}, monitor}}); // no identity: matched as the only leftover pair
    screens->setScreens({builtIn, external});
    externals->refresh();
    settle();
    const auto& control = externals->controls().get().at(5);
    EXPECT_EQ(control.brightness, std::nullopt);
    EXPECT_EQ(control.volume, (Level{10, 20}));
    // The display is known, but its control has no brightness level to scale against, so this code
    // is refused while 0x62 is accepted.
    EXPECT_FALSE(externals->write(50, 0x10, 5));
    EXPECT_TRUE(externals->write(50, 0x62, 5));

    monitor->failReads(true);
    externals->refresh();
    settle();
    EXPECT_TRUE(externals->controls().get().empty()) << "a display answering neither code is left out";
}

TEST_F(ExternalDisplaysTest, NothingToReadEndsAtOnce) {
    ddc->setAvailable(false);
    externals->refresh();
    EXPECT_FALSE(externals->isReading().get());
    EXPECT_EQ(queue->pendingCount(), 0u);

    ddc->setAvailable(true);
    // The copy differs from the built-in screen in ID and name alone, so it covers the same area
    // and counts as mirroring.
    auto mirror = builtIn;
    mirror.displayID = 6;
    mirror.name = "HDMI-2";
    screens->setScreens({builtIn, mirror});
    externals->refresh();
    EXPECT_FALSE(externals->isReading().get()) << "built-in and mirroring displays are not external";
    EXPECT_EQ(queue->pendingCount(), 0u);
}

TEST_F(ExternalDisplaysTest, OnlyTheLatestRefreshReachesTheControls) {
    externals->refresh();
    queue->runNext(); // the first refresh reads 40 and posts its result
    monitor->setValue(0x10, {90, 100});
    externals->refresh();
    queue->runNext();
    // Both results are waiting by now. After delivery the control must show the second reading's
    // 90 and no reading may be left open.
    sim.scheduler->runDue();
    EXPECT_EQ(externals->controls().get().at(5).brightness, (Level{90, 100}));
    EXPECT_FALSE(externals->isReading().get());
}

TEST_F(ExternalDisplaysTest, WritesRoundToTheDisplaysScale) {
    monitor->setValue(0x10, {0, 255});
    externals->refresh();
    settle();
    // The raw value is percent / 100 * 255, rounded: 50 gives 127.5 and so 128, 33.3 gives 84.9
    // and so 85. Finite values outside 0 to 100 are clamped first.
    const std::pair<double, int> cases[] = {{50, 128}, {33.3, 85}, {150, 255}, {-20, 0}, {100.0 / 3, 85}};
    for (const auto& [percent, raw] : cases) {
        ASSERT_TRUE(externals->write(percent, 0x10, 5));
        EXPECT_EQ(externals->controls().get().at(5).brightness, (Level{raw, 255})) << percent;
    }
    monitor->setValue(0x62, {0, 100});
    EXPECT_TRUE(externals->write(50, 0x62, 5));
    EXPECT_EQ(externals->controls().get().at(5).volume->current, 50);

    // Non-finite values are refused outright, unlike 150 or -20 above, which are clamped and
    // accepted.
    EXPECT_FALSE(externals->write(std::nan(""), 0x10, 5));
    EXPECT_FALSE(externals->write(INFINITY, 0x10, 5));
    EXPECT_FALSE(externals->write(50, 0x10, 6)) << "unknown display";
}

TEST_F(ExternalDisplaysTest, ABurstOfWritesSendsTheLastValueOncePerDisplayAndCode) {
    externals->refresh();
    settle();
    // All three writes come before the queue runs, so each replaces the one waiting and 10 and 20
    // are not sent.
    for (double v : {10.0, 20.0, 30.0}) ASSERT_TRUE(externals->write(v, 0x10, 5));
    ASSERT_TRUE(externals->write(70, 0x62, 5));
    EXPECT_TRUE(monitor->setsTaken().empty()) << "writes never wait for the bus";
    EXPECT_EQ(externals->controls().get().at(5).brightness->current, 30);
    settle();
    // One packet per display and code, each written twice as every packet is.
    EXPECT_EQ(monitor->setsTaken(), (std::vector<Pair>{{0x10, 30}, {0x10, 30}, {0x62, 70}, {0x62, 70}}));
    EXPECT_EQ(monitor->value(0x10)->current, 30);
}

TEST_F(ExternalDisplaysTest, AFailedWriteIsLoggedOnceAndTheDisplayReadAgain) {
    externals->refresh();
    settle();
    ScopedLogCapture log;
    monitor->failWrites(true);
    ASSERT_TRUE(externals->write(80, 0x10, 5));
    queue->drain();
    // A second failure in a row adds no second log line.
    ASSERT_TRUE(externals->write(85, 0x10, 5));
    queue->drain();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: DDC/CI write to display 5 failed"});
    // Neither 80 nor 85 reached the monitor, so the new reading finds 40 and replaces the 85
    // published ahead of the bus.
    monitor->failWrites(false);
    sim.scheduler->runDue(); // the refresh the failure asked for
    settle();
    EXPECT_EQ(externals->controls().get().at(5).brightness, (Level{40, 100})) << "the display's own value again";
}

TEST_F(ExternalDisplaysTest, StartFollowsDisplayChangesAndWakeOnce) {
    externals->start();
    externals->start();
    EXPECT_EQ(screens->observerCount(), 1u);
    EXPECT_EQ(sim.powerEvents->observerCount(), 1u);
    settle();
    EXPECT_EQ(ddc->searches(), 1);
    screens->setScreens({builtIn, external});
    sim.powerEvents->fire(PowerEvents::Event::didWake);
    sim.powerEvents->fire(PowerEvents::Event::willSleep);
    settle();
    // One search from starting, one from the screen change and one from waking; going to sleep
    // adds none.
    EXPECT_EQ(ddc->searches(), 3);
    externals->stop();
    EXPECT_EQ(screens->observerCount(), 0u);
    EXPECT_EQ(externals->controls().get().size(), 1u) << "stopping keeps the controls";
}

TEST_F(ExternalDisplaysTest, ALateResultAfterTheRegistryIsGoneIsDropped) {
    externals->refresh();
    externals.reset();
    settle(); // must not touch the freed object
    SUCCEED();
}

} // namespace
} // namespace orvane
