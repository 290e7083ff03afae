#include "Base/Support/SerialQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <vector>

namespace orvane {
namespace {

TEST(ThreadSerialQueue, RunsBlocksInOrderOffTheCallingThreadAndDrainWaitsForThem) {
    ThreadSerialQueue queue("app.orvane.RingStore.writer");
    EXPECT_EQ(queue.label(), "app.orvane.RingStore.writer");
    std::vector<int> order;
    std::atomic<bool> offThread{true};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 100; ++i) {
        queue.async([&, i] {
            if (std::this_thread::get_id() == caller) offThread = false;
            order.push_back(i);
        });
    }
    queue.drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(offThread);
}

TEST(ThreadSerialQueue, DestructorRunsWhatIsStillQueued) {
    std::atomic<int> ran{0};
    {
        ThreadSerialQueue queue("q");
        for (int i = 0; i < 10; ++i) queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
}

std::ptrdiff_t threadCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
}

// A program makes many queues that most runs never use: an unused one costs no thread.
TEST(ThreadSerialQueue, StartsItsThreadWithTheFirstBlock) {
    const auto before = threadCount();
    {
        ThreadSerialQueue unused("unused");
        unused.drain();
        EXPECT_EQ(threadCount(), before);
    }
    ThreadSerialQueue queue("q");
    EXPECT_EQ(threadCount(), before);
    std::atomic<int> ran{0};
    queue.async([&] { ++ran; });
    queue.async([&] { ++ran; });
    queue.drain();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(threadCount(), before + 1);
}

TEST(InlineSerialQueue, ImmediateRunsAtOnceDeferredWaitsForDrain) {
    std::vector<int> order;
    InlineSerialQueue immediate("i");
    immediate.async([&] { order.push_back(1); });
    EXPECT_EQ(order, std::vector<int>{1});

    InlineSerialQueue deferred("d", InlineSerialQueue::Mode::deferred);
    deferred.async([&] { order.push_back(2); });
    deferred.async([&] {
        order.push_back(3);
        deferred.async([&] { order.push_back(4); });
    });
    EXPECT_EQ(deferred.pendingCount(), 2u);
    EXPECT_TRUE(deferred.runNext());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    deferred.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(deferred.runNext());
}

} // namespace
} // namespace orvane
