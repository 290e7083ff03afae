/*
 * Checks a scheduler driven by hand: tasks are queued with after, every or post, and run when
 * advance or runDue is called. The fixture's ManualClock supplies the time, so no test has to wait
 * for real time to pass. Tasks write to the shared log or a counter, which then shows what ran and
 * in which order.
 */
#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

struct SchedulerFixture : ::testing::Test {
    ManualClock clock;
    // Built from clock, so it must stay declared after it: members are constructed in declaration
    // order.
    ManualScheduler scheduler{clock};
    std::vector<std::string> log;
};

TEST_F(SchedulerFixture, RunsDueTasksInTimeOrderWithTiesInSchedulingOrder) {
    scheduler.after(0.3, [&] { log.push_back("c@" + std::to_string(clock.now()).substr(0, 4)); });
    scheduler.after(0.1, [&] { log.push_back("a@" + std::to_string(clock.now()).substr(0, 4)); });
    scheduler.after(0.1, [&] { log.push_back("b"); });
    scheduler.after(0.5, [&] { log.push_back("late"); });
    // The clock stops at each due time on the way, so a sees 0.10 rather than the final 0.30. A
    // task due exactly at the end of the step still runs.
    scheduler.advance(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0.10", "b", "c@0.30"}));
    EXPECT_DOUBLE_EQ(clock.now(), 0.3);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

TEST_F(SchedulerFixture, TasksScheduledWhileRunningRunWhenTheyFallDue) {
    // The delays count from the running task's time, 0.1: posted is due at once, chained at 0.2
    // and the last at 1.1, beyond the 0.25 reached.
    scheduler.after(0.1, [&] {
        log.push_back("first");
        scheduler.post([&] { log.push_back("posted"); });
        scheduler.after(0.1, [&] { log.push_back("chained"); });
        scheduler.after(1.0, [&] { log.push_back("too late"); });
    });
    scheduler.advance(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "posted", "chained"}));
}

TEST_F(SchedulerFixture, CancelledTasksNeverRun) {
    auto handle = scheduler.after(0.1, [&] { log.push_back("cancelled"); });
    {
        ScopedTask scoped = scheduler.after(0.1, [&] { log.push_back("scoped"); });
    }
    handle.cancel();
    scheduler.advance(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(SchedulerFixture, RepeatingTaskRunsEveryIntervalUntilItCancelsItself) {
    // Declared before the task so that the task can cancel it from inside. Runs fall at 0.25 and
    // 0.5 within the first 0.6, then at 0.75, where the task stops itself.
    TaskHandle handle;
    int runs = 0;
    handle = scheduler.every(0.25, [&] {
        ++runs;
        if (runs == 3) handle.cancel();
    });
    scheduler.advance(0.6);
    EXPECT_EQ(runs, 2);
    scheduler.advance(10);
    EXPECT_EQ(runs, 3);
}

TEST_F(SchedulerFixture, PostRunsAtTheCurrentTimeOnRunDue) {
    clock.set(5);
    scheduler.post([&] { log.push_back("now"); });
    EXPECT_TRUE(log.empty());
    scheduler.runDue();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_DOUBLE_EQ(clock.now(), 5);
}

// Another thread posts while the main thread moves time on; a thread sanitizer build reports any unguarded access.
TEST_F(SchedulerFixture, PostFromAnotherThreadWhileTimeMoves) {
    constexpr int posts = 2000;
    std::atomic<int> ran{0};
    std::thread poster([&] {
        for (int i = 0; i < posts; ++i) scheduler.post([&] { ++ran; });
    });
    for (int i = 0; i < posts; ++i) scheduler.advance(0.001);
    poster.join();
    // Posts that came after the last advance are still queued; joining first ensures that none can
    // follow this call.
    scheduler.runDue();
    EXPECT_EQ(ran.load(), posts);
}

TEST_F(SchedulerFixture, NegativeDelayRunsImmediately) {
    scheduler.after(-3, [&] { log.push_back("x"); });
    scheduler.runDue();
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
} // namespace orvane
