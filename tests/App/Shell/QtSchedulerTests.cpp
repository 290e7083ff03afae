#include "App/QtScheduler.hpp"
#include "App/Shell/QtTestApplication.hpp"

#include <gtest/gtest.h>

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

} // namespace
} // namespace orvane
