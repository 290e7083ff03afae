#include "App/QtScheduler.hpp"
#include "App/Shell/QtTestApplication.hpp"

#include <gtest/gtest.h>

#include <QEvent>

#include <thread>
#include <vector>

namespace orvane {
namespace {

// Tasks posted from any thread run on the main thread's event loop, each once, in the order they were posted.
TEST(QtScheduler, RunsPostedTasksOnTheMainThreadInTheirOrder) {
    testing::ensureQtApplication();
    auto scheduler = std::make_shared<QtScheduler>();
    std::vector<int> ran;
    std::thread([&] {
        for (int i = 0; i < 3; ++i) scheduler->post([&ran, i] { ran.push_back(i); });
    }).join();
    scheduler->post([&ran] { ran.push_back(3); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

// Closed on the way out, before the objects the tasks hold go: every waiting task is dropped at once, with what it
// holds, even when that is the last hold on the scheduler itself (a Qt object that must never go inside Qt's own
// teardown); a task given later is dropped where it is given.
TEST(QtScheduler, ClosingDropsEveryWaitingTaskAndWhatItHolds) {
    testing::ensureQtApplication();
    auto scheduler = std::make_shared<QtScheduler>();
    const std::weak_ptr<QtScheduler> watched = scheduler;
    bool ran = false;
    scheduler->post([held = scheduler, &ran] { ran = true; });
    std::thread([&] { scheduler->post([held = scheduler, &ran] { ran = true; }); }).join();
    scheduler->after(0, [held = scheduler, &ran] { ran = true; });
    scheduler->after(3600, [held = scheduler, &ran] { ran = true; });
    scheduler->every(0.001, [held = scheduler, &ran] { ran = true; });
    scheduler->close();
    scheduler->post([held = scheduler, &ran] { ran = true; });
    EXPECT_TRUE(scheduler->after(0, [held = scheduler, &ran] { ran = true; }).isCancelled());
    EXPECT_TRUE(scheduler->every(0.001, [held = scheduler, &ran] { ran = true; }).isCancelled());

    scheduler.reset();
    EXPECT_TRUE(watched.expired()) << "a dropped task still holds the scheduler";
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(ran);
}

// A cancelled task neither runs nor wakes the program again: its timer stops at the cancel, whichever thread cancels
// and whether or not the task already ran (a repeating one cancelled from inside itself), and what it holds goes at
// once. Only the timers of live tasks reach the scheduler afterwards.
TEST(QtScheduler, CancellingStopsTheTimerAndLetsGoOfTheTask) {
    testing::ensureQtApplication();
    auto scheduler = std::make_shared<QtScheduler>();
    struct TimerCount : QObject {
        int timers = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Timer) ++timers;
            return false;
        }
    } count;
    scheduler->installEventFilter(&count);

    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = held;
    bool ran = false;
    TaskHandle delayed = scheduler->after(0.001, [held, &ran] { ran = true; });
    held.reset();
    delayed.cancel();
    EXPECT_TRUE(watched.expired()) << "a cancelled task still holds what it was given";
    TaskHandle fromElsewhere = scheduler->after(0.001, [&ran] { ran = true; });
    std::thread([fromElsewhere] { fromElsewhere.cancel(); }).join();
    int ticks = 0;
    TaskHandle repeating;
    repeating = scheduler->every(0.001, [&] {
        if (++ticks == 3) repeating.cancel();
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return ticks == 3; }));

    count.timers = 0;
    bool later = false;
    scheduler->after(0.05, [&later] { later = true; });
    // The cancelled timers, had they kept running, were due before this one.
    while (!later) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(ran);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(count.timers, 1) << "a cancelled task's timer still fired";
    scheduler->removeEventFilter(&count);
}

} // namespace
} // namespace orvane
