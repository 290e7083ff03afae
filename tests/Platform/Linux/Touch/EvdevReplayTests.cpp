/*
 * Recorded touchpad event streams go through a pipe into EvdevContactReader, and the tests check
 * the contact frames that its EvdevContactTracker hands to a callback. Most tests use replay(),
 * which runs the reader on the calling thread while a writer feeds the pipe, and returns once the
 * stream has ended. The gesture tests pass those frames on through touchFrames() to the
 * recognizers. The still-finger test sets up a pipe and reader thread of its own, because it needs
 * the repeats that replay() turns off.
 */
#include "Core/Input/CornerThumbRecognizer.hpp"
#include "Core/Input/EdgeSliderRecognizer.hpp"
#include "Core/Input/MultitouchSupportBridge.hpp"
#include "Platform/Linux/Touch/EvdevContactReader.hpp"

#include "Gestures.hpp"
#include "Pipe.hpp"
#include "Support/Patience.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvane::linux_platform {
namespace {

using testing::EvdevRecording;
using Frames = std::vector<std::vector<ContactRecord>>;

// Replays a recording through a pipe into the reader, as a device thread would read it; the write end is closed
// at the end, so the reader sees the stream end. A slow writer must not add repeated frames, so repeats are off.
Frames replay(const std::vector<input_event>& events, std::size_t chunk = 4096,
              EvdevContactTracker::StateQuery query = nullptr,
              EvdevContactReader::End expectedEnd = EvdevContactReader::End::endOfStream) {
    Frames frames;
    // The span is only a view, so each frame's records are copied to outlast the callback.
    EvdevContactTracker tracker(EvdevRecording::pad(), std::move(query), [&](std::span<const ContactRecord> records) {
        frames.emplace_back(records.begin(), records.end());
    });
    testing::Pipe pipe;
    auto writer = pipe.writeAndClose(events, chunk);
    const auto outcome = EvdevContactReader(pipe.readEnd(), tracker, std::chrono::hours(1)).run(-1);
    writer.join();
    EXPECT_EQ(outcome.end, expectedEnd) << outcome.error;
    return frames;
}

// Spaces the frames 8 ms apart, the step EvdevRecording::report() uses: the first is at 0.008 s,
// the second at 0.016 s. That matches the recording only while each report gives one frame, so the
// frames must come from a replay without repeats.
std::vector<TouchFrame> touchFrames(const Frames& frames) {
    std::vector<TouchFrame> result;
    double time = 0;
    for (const auto& records : frames) result.push_back({MultitouchSupportBridge::touchPoints(records), time += 0.008});
    return result;
}

TEST(EvdevReplay, EverySynReportIsOneNormalizedFrame) {
    EvdevRecording r;
    // The recording turns y over: (0, 1) is stored as device position (0, 0), and (1, 0) below as
    // (1200, 800).
    r.land(0, 5, 0, 1, 240, 51); // top-left corner
    r.report();
    r.land(2, 6, 1, 0);
    r.move(0, 0.25, 0.75);
    r.report();
    r.set(2, ABS_MT_DISTANCE, 3); // the second finger hovers
    r.report();
    const auto frames = replay(r.events);
    ASSERT_EQ(frames.size(), 4u); // the last one from the stream ending with fingers down
    ASSERT_EQ(frames[0].size(), 1u);
    const ContactRecord& first = frames[0][0];
    EXPECT_EQ(first.identifier, 5);
    EXPECT_EQ(first.state, ContactRecord::State::touching);
    EXPECT_FLOAT_EQ(first.x, 0);
    EXPECT_FLOAT_EQ(first.y, 1);
    EXPECT_FLOAT_EQ(first.majorAxis, 20); // 240 units at 12 units per millimetre
    EXPECT_FLOAT_EQ(first.size, 0.2f);    // 51 of 255
    // Contacts come in slot order and the unused slot 1 leaves no gap: slot 0 is first, slot 2
    // second.
    ASSERT_EQ(frames[1].size(), 2u);
    EXPECT_FLOAT_EQ(frames[1][0].x, 0.25f);
    EXPECT_FLOAT_EQ(frames[1][0].y, 0.75f);
    EXPECT_EQ(frames[1][1].identifier, 6);
    EXPECT_FLOAT_EQ(frames[1][1].x, 1);
    EXPECT_FLOAT_EQ(frames[1][1].y, 0);
    EXPECT_EQ(frames[2][1].state, ContactRecord::State::hovering);
    EXPECT_TRUE(frames[3].empty());
}

TEST(EvdevReplay, RecordsCutAcrossReadsGiveTheSameFrames) {
    const auto events = testing::thumbRestGesture().events;
    const auto whole = replay(events);
    // An input_event is 24 bytes on 64-bit Linux, so pieces of 10 bytes split every record and the
    // reader has to join them again.
    const auto cut = replay(events, 10);
    ASSERT_EQ(whole.size(), cut.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(whole[i].size(), cut[i].size()) << i;
        for (std::size_t j = 0; j < whole[i].size(); ++j) EXPECT_EQ(whole[i][j].x, cut[i][j].x);
    }
}

TEST(EvdevReplay, LostEventsEndTheContactsUnlessTheDeviceTellsItsState) {
    EvdevRecording r;
    r.land(0, 5, 0.5, 0.5);
    r.report();
    r.add(EV_SYN, SYN_DROPPED, 0);
    r.move(0, 0.9, 0.9); // lost in the overflow: ignored
    r.report();
    r.move(0, 0.6, 0.6); // the finger moves on without a new tracking ID
    r.report();
    r.land(1, 9, 0.2, 0.2);
    r.report();

    // Without a state query the overflow ends the contact in slot 0, and a move alone cannot bring
    // it back; only the new tracking ID 9 starts one. Four reports and the stream ending with a
    // finger down make five frames.
    const auto recorded = replay(r.events);
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_TRUE(recorded[1].empty());
    EXPECT_TRUE(recorded[2].empty());
    ASSERT_EQ(recorded[3].size(), 1u);
    EXPECT_EQ(recorded[3][0].identifier, 9);

    // A live device is asked for its state: the finger goes on where the kernel says it is.
    const auto queried = replay(r.events, 4096, [](std::vector<EvdevContactTracker::Slot>& slots, int& current) {
        // Device position (600, 200) is 600/1200 = 0.5 across and 1 - 200/800 = 0.75 up. That
        // height is neither the 0.5 of the landing nor the 0.9 of the lost move, so it can only
        // have come from this query.
        slots[0] = {5, 600, 200, 120, 120, 0};
        // The recording is still on slot 0 and writes no slot change before its next move, so the
        // answer has to name the slot which that move belongs to.
        current = 0;
        return true;
    });
    ASSERT_EQ(queried.size(), 5u);
    ASSERT_EQ(queried[1].size(), 1u);
    EXPECT_FLOAT_EQ(queried[1][0].x, 0.5f);
    EXPECT_FLOAT_EQ(queried[1][0].y, 0.75f);
    EXPECT_FLOAT_EQ(queried[2][0].x, 0.6f);
}

TEST(EvdevReplay, AStillFingerIsRepeatedUntilItLifts) {
    std::mutex mutex;
    std::condition_variable changed;
    Frames frames;
    // This callback runs on the reader thread while the test waits on the same frames, hence the
    // lock and the notification.
    EvdevContactTracker tracker(EvdevRecording::pad(), nullptr, [&](std::span<const ContactRecord> records) {
        std::lock_guard lock(mutex);
        frames.emplace_back(records.begin(), records.end());
        changed.notify_all();
    });
    testing::Pipe pipe;
    std::thread reader([&] { EvdevContactReader(pipe.readEnd(), tracker, std::chrono::milliseconds(2)).run(-1); });
    const auto waitForFrames = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, testing::kPatience, [&] { return frames.size() >= count; });
    };

    EvdevRecording down;
    down.land(0, 5, 0.3, 0.6);
    down.report();
    ASSERT_TRUE(pipe.write(down.events));
    // The result is kept and asserted only after the join: a failed ASSERT returns from the test,
    // and destroying a std::thread that is still joinable ends the whole program.
    const bool repeated = waitForFrames(4); // the kernel sends nothing more while the finger rests
    // A new recording starts on slot 0 too, so its lift needs no slot change to reach the finger
    // that is down.
    EvdevRecording up;
    up.lift(0);
    up.report();
    pipe.write(up.events);
    pipe.closeWriteEnd();
    reader.join();

    ASSERT_TRUE(repeated);
    ASSERT_GE(frames.size(), 5u);
    // The first frame is the one to compare with and the last is the lift. An empty frame anywhere
    // between them fails, so the lift must be reported once and not repeated.
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        ASSERT_EQ(frames[i].size(), 1u) << i;
        EXPECT_EQ(frames[i][0].identifier, 5);
        EXPECT_EQ(frames[i][0].x, frames[0][0].x);
        EXPECT_EQ(frames[i][0].y, frames[0][0].y);
    }
    EXPECT_TRUE(frames.back().empty());
}

TEST(EvdevReplay, UnannouncedSlotsAndOtherEventsAreIgnored) {
    EvdevRecording r;
    // Written with add(), which leaves the recording's own slot bookkeeping alone. The tracking ID
    // that follows must be dropped with its slot, not land in a slot the pad does have.
    r.add(EV_ABS, ABS_MT_SLOT, 9); // the pad has five slots
    r.add(EV_ABS, ABS_MT_TRACKING_ID, 3);
    r.add(EV_KEY, BTN_TOUCH, 1);
    r.add(EV_ABS, ABS_X, 100);
    r.report();
    const auto frames = replay(r.events);
    // No finger was ever down, so the end of the stream adds no frame to that of the one report.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].empty());
}

TEST(EvdevReplay, ThumbRestGestureArmsACornerSpinThatEnds) {
    CornerThumbRecognizer corner(CornerThumbZone::eitherLeft);
    std::vector<CornerThumbEvent> events;
    for (const auto& frame : touchFrames(replay(testing::thumbRestGesture().events)))
        events.push_back(corner.process(frame, false));
    // The argument serves only to name the event type; its value is not looked at.
    const auto count = [&](auto kind) {
        return std::count_if(events.begin(), events.end(), [&](const CornerThumbEvent& e) {
            return e.is<decltype(kind)>();
        });
    };
    EXPECT_EQ(count(CornerThumbEvent::Armed{}), 1);
    // The finger takes 40 steps of 3°, from -97° to 20°. Some pass before the spin is armed, so
    // only a lower bound is checked.
    EXPECT_GE(count(CornerThumbEvent::Spinning{}), 20);
    EXPECT_EQ(count(CornerThumbEvent::Ended{}), 1);
    EXPECT_EQ(count(CornerThumbEvent::Cancelled{}), 0);
    const auto armed = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.template is<CornerThumbEvent::Armed>(); });
    ASSERT_NE(armed, events.end());
    // Positions in whole device units move the first estimate from a short arc a little.
    EXPECT_NEAR(armed->as<CornerThumbEvent::Armed>()->spinCenter.x, 0.55, 0.05);
    EXPECT_NEAR(armed->as<CornerThumbEvent::Armed>()->spinCenter.y, 0.5, 0.05);
    // After the end the recognizer must be back where it began, ready for another gesture.
    EXPECT_TRUE(events.back().is<CornerThumbEvent::Idle>());
    EXPECT_TRUE(corner.phase.is<CornerThumbRecognizer::Phase::Waiting>());
}

// Both fingers stay within 0.2 of the centre, so their positions keep between 0.3 and 0.7 on
// either axis, away from the corners and edges.
TEST(EvdevReplay, TwoFingerCircleIsNeitherACornerSpinNorAnEdgeSlide) {
    CornerThumbRecognizer corner(CornerThumbZone::eitherLeft);
    EdgeSliderRecognizer edge({EdgeSide::left, EdgeSide::right});
    const auto frames = touchFrames(replay(testing::twoFingerCircle().events));
    // The landing, 30 steps of 6° and the lift; both fingers are up at the end, so no closing
    // frame is added.
    ASSERT_EQ(frames.size(), 32u);
    EXPECT_EQ(frames.front().touches.size(), 2u);
    EXPECT_TRUE(frames.back().touches.empty());
    for (const auto& frame : frames) {
        EXPECT_TRUE(corner.process(frame, false).is<CornerThumbEvent::Idle>());
        EXPECT_EQ(edge.process(frame, false), EdgeSliderRecognizer::Event(EdgeSliderRecognizer::Idle{}));
    }
    EXPECT_TRUE(corner.phase.is<CornerThumbRecognizer::Phase::Waiting>());
}

} // namespace
} // namespace orvane::linux_platform
