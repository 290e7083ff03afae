/*
 * Feeds simulated contact records, power events and device lists into MultitouchSupportBridge and
 * collects the touch frames it passes to its handler. The tests cover how records become touch
 * points, which devices are started, and how a contact is closed with an empty frame when fingers
 * lift or the machine sleeps. They also pin down restarting on wake, logging when no trackpad is
 * found, and letting go of devices and observers on destruction.
 */
#include "Core/Input/MultitouchSupportBridge.hpp"

#include "Core/Input/EdgeSliderRecognizer.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

using State = ContactRecord::State;

// The default size of 0.6 lies well above the 0.25 boundary checked in the record test, and the
// default state is one that the bridge keeps.
ContactRecord finger(int id, float x, float y, float size = 0.6f, float majorAxis = 9, State state = State::touching) {
    return {state, id, x, y, size, majorAxis};
}

struct BridgeTest : ::testing::Test {
    sim::SimPlatform sim;
    MultitouchSupportBridge bridge{sim.touchDevices, sim.powerEvents, sim.clock};
    std::vector<TouchFrame> frames;

    void startCollecting() {
        bridge.start([this](const TouchFrame& frame) { frames.push_back(frame); });
    }
    sim::SimTouchDevice& pad() { return sim.touchDevices->trackpad(); }
};

TEST(MultitouchSupportBridgeRecords, KeepTouchingContactsClampedInOrder) {
    const ContactRecord records[] = {
        finger(7, 0.2f, 0.3f, 0.6f, 10),
        finger(8, -0.01f, 1.2f, 0.24f, 30),
        finger(9, 0.5f, 0.5f, 0.6f, 10, State::hovering),
        finger(10, NAN, 1.0f, 0.25f, 10),
    };
    // The hovering record is dropped and the others keep their order. Coordinates are clamped to
    // 0..1, so -0.01 becomes 0 and 1.2 becomes 1, and a NaN coordinate becomes 0. The last field
    // is true for size 0.24 but false at exactly 0.25, while the major axis passes through
    // unchanged.
    const auto points = MultitouchSupportBridge::touchPoints(records);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], (TouchPoint{7, {0.2f, 0.3f}, 10, false}));
    EXPECT_EQ(points[1], (TouchPoint{8, {0, 1}, 30, true}));
    EXPECT_EQ(points[2], (TouchPoint{10, {0, 1}, 10, false}));
}

TEST_F(BridgeTest, ExactlyOneEmptyFrameFollowsTheLastContact) {
    startCollecting();
    ASSERT_TRUE(bridge.isRunning());
    // An empty report with no contact before it ends nothing, so no frame may come out.
    pad().deliver({});
    EXPECT_TRUE(frames.empty());
    sim.clock->set(12.5);
    pad().deliver({finger(1, 0.5f, 0.5f)});
    pad().deliver({});
    pad().deliver({});
    pad().deliver({finger(2, 0.4f, 0.5f)});
    // Five reports give three frames: finger 1, the empty frame that ends it, and finger 2. The
    // leading empty report and the repeated one are dropped.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].touches.size(), 1u);
    EXPECT_EQ(frames[0].timestamp, 12.5);
    EXPECT_TRUE(frames[1].touches.empty());
    EXPECT_EQ(frames[2].touches[0].id, 2);
}

TEST_F(BridgeTest, FiltersDevicesThatAreNotTrackpads) {
    auto device = [](std::optional<int> family, std::optional<TouchDeviceInfo::Surface> surface) {
        return std::make_shared<sim::SimTouchDevice>(TouchDeviceInfo{"pad", family, surface});
    };
    const std::vector devices = {
        device(113, std::nullopt),  device(112, std::nullopt),  device(98, std::nullopt),
        device(std::nullopt, TouchDeviceInfo::Surface{9000, 4499}), device(std::nullopt, TouchDeviceInfo::Surface{9000, 4500}),
        device(std::nullopt, TouchDeviceInfo::Surface{0, 0}),
    };
    sim.touchDevices->setDevices(devices);
    startCollecting();
    EXPECT_EQ(bridge.activeTrackpadCount(), 3);
    // Families 113 and 112 are refused and 98 is accepted. Without a family the surface decides:
    // 4499 is too small in its second number, 4500 is enough, and 0 by 0 does not rule the device
    // out.
    const bool expectedStarted[] = {false, false, true, false, true, true};
    for (std::size_t i = 0; i < devices.size(); ++i) EXPECT_EQ(devices[i]->isStarted(), expectedStarted[i]) << i;
    bridge.stop();
    EXPECT_FALSE(bridge.isRunning());
    for (const auto& d : devices) EXPECT_FALSE(d->isStarted());
}

TEST_F(BridgeTest, StartWhileRunningOnlyReplacesTheHandler) {
    startCollecting();
    std::vector<TouchFrame> second;
    bridge.start([&](const TouchFrame& frame) { second.push_back(frame); });
    // One listing and one device start in total show that the second call left the running devices
    // alone.
    EXPECT_EQ(sim.touchDevices->listCount(), 1);
    EXPECT_EQ(pad().startCount(), 1);
    pad().deliver({finger(1, 0.5f, 0.5f)});
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(BridgeTest, SleepEndsTheContactAndWakeRestartsWithTheSameHandler) {
    startCollecting();
    pad().deliver({finger(1, 0.05f, 0.05f)});
    sim.powerEvents->fire(PowerEvents::Event::willSleep);
    EXPECT_FALSE(bridge.isRunning());
    // The second frame is made by the bridge itself: the pad never reported the finger lifting,
    // and without that frame the handler would be left with a contact that stays down.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[1].touches.empty());
    pad().deliver({finger(1, 0.05f, 0.05f)}); // a stopped device reports nothing
    EXPECT_EQ(frames.size(), 2u);

    sim.powerEvents->fire(PowerEvents::Event::didWake);
    EXPECT_TRUE(bridge.isRunning());
    // Waking lists the devices afresh instead of reusing the earlier ones, so the count goes from
    // 1 to 2.
    EXPECT_EQ(sim.touchDevices->listCount(), 2);
    pad().deliver({finger(3, 0.5f, 0.5f)});
    pad().deliver({});
    EXPECT_EQ(frames.size(), 4u);

    // Asleep with the pad idle: nothing to end. Awake after stop(): nothing to restart.
    sim.powerEvents->fire(PowerEvents::Event::willSleep);
    EXPECT_EQ(frames.size(), 4u);
    bridge.stop();
    sim.powerEvents->fire(PowerEvents::Event::didWake);
    EXPECT_FALSE(bridge.isRunning());
}

TEST_F(BridgeTest, SleepInTheMiddleOfAnEdgeSlideEndsIt) {
    EdgeSliderRecognizer edge({EdgeSide::right});
    std::vector<EdgeSliderRecognizer::Event> events;
    bridge.start([&](const TouchFrame& frame) { events.push_back(edge.process(frame, false)); });
    pad().deliver({finger(4, 0.95f, 0.3f)});
    pad().deliver({finger(4, 0.95f, 0.4f)});
    ASSERT_TRUE(edge.isEngaged());
    sim.powerEvents->fire(PowerEvents::Event::willSleep);
    EXPECT_FALSE(edge.isEngaged());
    // The recognizer hears nothing about sleep. It ends the slide because the bridge sends it an
    // empty frame.
    EXPECT_EQ(events.back(), EdgeSliderRecognizer::Event(EdgeSliderRecognizer::Ended{EdgeSide::right}));
}

TEST_F(BridgeTest, NoTrackpadIsSaidOnceInTheLog) {
    sim.touchDevices->setDevices({}, "no permission to read /dev/input/event4");
    ScopedLogCapture log;
    startCollecting();
    EXPECT_FALSE(bridge.isRunning());
    // The failed start still leaves the handler in place, so waking tries again. That second
    // failure must not add a second log line.
    sim.powerEvents->fire(PowerEvents::Event::didWake);
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "Orvane: trackpad contacts unavailable: no permission to read /dev/input/event4"});
    // A trackpad plugged in before the next wake is picked up.
    sim.touchDevices->setDevices({std::make_shared<sim::SimTouchDevice>(TouchDeviceInfo{"pad", {}, {}})});
    sim.powerEvents->fire(PowerEvents::Event::didWake);
    EXPECT_TRUE(bridge.isRunning());
}

TEST_F(BridgeTest, WithoutRawContactsNothingStartsAndNothingIsSaid) {
    sim.touchDevices->setAvailable(false);
    ScopedLogCapture log;
    startCollecting();
    EXPECT_FALSE(bridge.isAvailable());
    EXPECT_FALSE(bridge.isRunning());
    // Availability is checked before any listing, so the missing devices do not lead to the log
    // message either.
    EXPECT_EQ(sim.touchDevices->listCount(), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BridgeTest, MainThreadHandlerDeliversAsTasks) {
    bridge.start(MultitouchSupportBridge::onMainThread(sim.scheduler, [this](const TouchFrame& frame) {
        frames.push_back(frame);
    }));
    pad().deliver({finger(1, 0.5f, 0.5f)});
    // The wrapped handler only queues a task; the frame arrives when the scheduler runs it.
    EXPECT_TRUE(frames.empty());
    sim.scheduler->runDue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].touches[0].id, 1);
}

TEST(MultitouchSupportBridgeLifetime, StopsItsDevicesAndPowerObserverWhenDestroyed) {
    sim::SimPlatform sim;
    {
        MultitouchSupportBridge bridge(sim.touchDevices, sim.powerEvents, sim.clock);
        bridge.start([](const TouchFrame&) {});
        EXPECT_EQ(sim.powerEvents->observerCount(), 1u);
    }
    EXPECT_FALSE(sim.touchDevices->trackpad().isStarted());
    EXPECT_EQ(sim.powerEvents->observerCount(), 0u);
    // Were the observer still registered, this event would reach a bridge that has been destroyed.
    sim.powerEvents->fire(PowerEvents::Event::didWake);
}

} // namespace
} // namespace orvane
