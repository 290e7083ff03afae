/*
 * Listing touchpads and reading from one are tested here without real hardware. The listing tests
 * point LinuxTouchDevices at a temporary folder and check the problem text it gives. The reading
 * tests hand LinuxTouchDevice the read end of a pipe together with the recorded pad's geometry, so
 * its own reader runs on whatever the test writes. One of them goes on through
 * MultitouchSupportBridge to finished touch frames.
 */
#include "Base/Support/Log.hpp"
#include "Core/Input/MultitouchSupportBridge.hpp"
#include "Platform/Linux/Touch/LinuxTouchDevice.hpp"
#include "Platform/Linux/Touch/LinuxTouchDevices.hpp"

#include "../TempFolder.hpp"
#include "Gestures.hpp"
#include "Pipe.hpp"
#include "Support/Patience.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

namespace orvane::linux_platform {
namespace {

TEST(LinuxTouchDevices, SaysWhyNoTouchpadIsListed) {
    testing::TempFolder temp;
    LinuxTouchDevices empty(temp.path());
    auto list = empty.createList();
    EXPECT_TRUE(list.devices.empty());
    EXPECT_EQ(list.problem, "no touchpad found");

    // A node that is not an input device is passed over.
    std::ofstream(temp.path() / "event0") << "not a device";
    EXPECT_EQ(empty.createList().problem, "no touchpad found");

    LinuxTouchDevices missing(temp.path() / "input");
    list = missing.createList();
    EXPECT_TRUE(list.devices.empty());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    // The system's own error text after it is left open.
    EXPECT_EQ(list.problem.rfind("cannot list " + (temp.path() / "input").string() + ": ", 0), 0u) << list.problem;
}

TEST(LinuxTouchDevices, NamesTheNodesItMayNotRead) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every node";
    testing::TempFolder temp;
    const auto node = temp.path() / "event3";
    std::ofstream(node) << "";
    // The mode binds the file's owner as well, so opening the node fails even for the user who
    // made it. TempFolder can still remove it, since that depends on the folder's permissions.
    std::filesystem::permissions(node, std::filesystem::perms::none);
    EXPECT_EQ(LinuxTouchDevices(temp.path()).createList().problem,
              "no touchpad found; no permission to read " + node.string() +
                  " (the user may need to be in the “input” group)");
}

// One device that reads a pipe, so the real reader thread runs on a recording.
struct PipeTouchDevices final : TouchDevices {
    std::shared_ptr<TouchDevice> device;
    bool isAvailable() const override { return true; }
    // Every listing gives the same device, with the other fields of the list left empty.
    List createList() override { return {{device}, {}, {}}; }
};

TEST(LinuxTouchDevice, ReaderThreadDeliversARecordedGestureThroughTheBridge) {
    testing::Pipe pipe;
    auto devices = std::make_shared<PipeTouchDevices>();
    devices->device = std::make_shared<LinuxTouchDevice>(pipe.releaseReadEnd(), TouchDeviceInfo{"Replay", {}, {}},
                                                         testing::EvdevRecording::pad());
    MultitouchSupportBridge bridge(devices, nullptr, std::make_shared<SteadyClock>());
    std::vector<TouchFrame> frames;
    std::promise<void> lifted;
    bridge.start([&](const TouchFrame& frame) {
        frames.push_back(frame);
        // A promise can be set only once and throws the second time. This works because the thumb
        // rests until the very last report, so the gesture has a single frame without touches.
        if (frame.touches.empty()) lifted.set_value();
    });
    ASSERT_TRUE(bridge.isRunning());
    auto writer = pipe.writeAndClose(testing::thumbRestGesture().events);
    ASSERT_EQ(lifted.get_future().wait_for(testing::kPatience), std::future_status::ready);
    writer.join();
    // The callback fills the frames without a lock, so the bridge is stopped before they are read.
    bridge.stop();
    const auto recorded = testing::thumbRestGesture();
    // The gesture is built the same way each time, so a second copy can be counted: 45 reports, of
    // which 40 are steps of the spinning finger.
    const auto reports = std::count_if(recorded.events.begin(), recorded.events.end(),
                                       [](const input_event& e) { return e.type == EV_SYN; });
    // Every report had contacts but the last; a writer held up for a moment adds repeats of a resting frame.
    EXPECT_GE(static_cast<long>(frames.size()), reports);
    EXPECT_EQ(frames[0].touches[0].id, 7);
}

TEST(LinuxTouchDevice, StopEndsAReaderThatIsWaitingForEvents) {
    testing::Pipe pipe; // the write end stays open: the reader waits until stopped
    LinuxTouchDevice device(pipe.releaseReadEnd(), TouchDeviceInfo{"Idle", {}, {}}, testing::EvdevRecording::pad());
    int calls = 0;
    device.start([&](std::span<const ContactRecord>) { ++calls; });
    device.stop();
    // A stopped device can be started again, and the second reader must end just as the first did.
    device.start([&](std::span<const ContactRecord>) { ++calls; });
    device.stop();
    // With nothing written there is no frame to deliver, and stopping must not make one up.
    EXPECT_EQ(calls, 0);
}

TEST(LinuxTouchDevice, ANodeThatCannotBeHeldIsReportedAndReleasingItStillSucceeds) {
    testing::Pipe pipe; // not an event device: the kernel refuses EVIOCGRAB
    LinuxTouchDevice device(pipe.releaseReadEnd(), TouchDeviceInfo{"Pad", {}, {}}, testing::EvdevRecording::pad());
    ScopedLogCapture log;
    EXPECT_FALSE(device.setExclusive(true));
    EXPECT_TRUE(log.contains("touchpad “Pad” cannot be held during a spin"));
    // Nothing is held at this point, yet letting go counts as success, so a caller need not
    // remember whether holding worked.
    EXPECT_TRUE(device.setExclusive(false));
}

} // namespace
} // namespace orvane::linux_platform
