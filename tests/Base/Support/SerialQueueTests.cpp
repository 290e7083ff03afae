/*
 * Checks the two serial queues. ThreadSerialQueue runs its blocks one after another on a thread of
 * its own, started by the first block, and both drain and the destructor wait for what is queued.
 * InlineSerialQueue uses the caller's thread, either at once or, in deferred mode, when runNext or
 * drain is called. The tests capture local variables by reference, so the blocks must have
 * finished before those go out of scope.
 */
#include "Base/Support/SerialQueue.hpp"

#include "Support/Patience.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <iterator>
#include <memory>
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
        // i is copied because the loop goes on while the block waits. order has no lock: blocks
        // never overlap, and the test reads it only after drain.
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

// A block may hold the last hold on what owns its queue (an answer that holds the owner, say), so the queue goes on its
// own thread: what was queued after that block still runs, in order, on that thread, and nothing waits on itself.
TEST(ThreadSerialQueue, GoesOnItsOwnThreadWhenABlockHoldsTheLastHold) {
    enum class LetGo { withTheBlock, whileTheBlockRuns };
    for (const LetGo letGo : {LetGo::withTheBlock, LetGo::whileTheBlockRuns}) {
        SCOPED_TRACE(letGo == LetGo::withTheBlock ? "with the block" : "while the block runs");
        auto queue = std::make_shared<ThreadSerialQueue>("owner");
        const std::weak_ptr<ThreadSerialQueue> gone = queue;
        std::promise<void> released;
        std::vector<std::thread::id> ranOn;
        std::atomic<bool> laterRan{false};
        // The block keeps the queue alive through hold, and waits until the test has given up its
        // own pointer. Otherwise it could finish early, and the last hold would be dropped on the
        // test's thread.
        queue->async([&, hold = queue, released = released.get_future().share()]() mutable {
            released.wait();
            ranOn.push_back(std::this_thread::get_id());
            if (letGo == LetGo::whileTheBlockRuns) hold.reset();
        });
        queue->async([&] {
            ranOn.push_back(std::this_thread::get_id());
            laterRan = true;
        });
        // This must come before set_value, which lets the block go on; from here hold is the only
        // owner left.
        queue.reset();
        released.set_value();
        // Both conditions are needed: the later block has run, and the queue object itself is
        // gone. laterRan is set after the push, so reading ranOn below is ordered after both
        // writes.
        ASSERT_TRUE(testing::waitUntil([&] { return laterRan.load() && gone.expired(); },
                                       [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }));
        ASSERT_EQ(ranOn.size(), 2u);
        EXPECT_EQ(ranOn[0], ranOn[1]);
        EXPECT_NE(ranOn[0], std::this_thread::get_id());
    }
}

// Linux lists each thread of the process as one entry in this directory.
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
    // Two blocks, but one thread more: the second block reuses the thread the first one started.
    EXPECT_EQ(threadCount(), before + 1);
}

TEST(InlineSerialQueue, ImmediateRunsAtOnceDeferredWaitsForDrain) {
    std::vector<int> order;
    InlineSerialQueue immediate("i");
    immediate.async([&] { order.push_back(1); });
    EXPECT_EQ(order, std::vector<int>{1});

    // runNext takes block 2 alone. drain then runs 3, which queues 4 while drain is under way, and
    // goes on until that one has run too.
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
