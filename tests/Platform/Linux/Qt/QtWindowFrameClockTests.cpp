#include "Platform/Linux/Qt/QtWindowFrameClock.hpp"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <memory>

namespace orvane::linux_platform {
namespace {

TEST(QtWindowFrameClock, TicksAtOnceThenOnceARefreshWhileRunningOnly) {
    int argc = 1;
    char name[] = "orvane-test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QWindow window;
    window.resize(100, 100);
    window.show();
    QtWindowFrameClock clock(&window, std::make_shared<SteadyClock>());
    EXPECT_TRUE(clock.isPaused());

    std::vector<FrameTick> ticks;
    QEventLoop loop;
    auto connection = clock.observe([&](const FrameTick& tick) {
        ticks.push_back(tick);
        // Woken again within a frame (a motion that came to rest and was set moving again at once).
        if (ticks.size() == 2) {
            clock.setPaused(true);
            clock.setPaused(false);
        }
        if (ticks.size() == 4) {
            clock.setPaused(true);
            loop.quit();
        }
    });
    clock.setPaused(false);
    // The first tick comes at once, not after the window's own wait before answering an update request.
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks.size(), 1u);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // bound: a broken clock fails instead of hanging
    loop.exec();

    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_TRUE(clock.isPaused());
    const double interval = clock.refreshInterval();
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i].targetTimestamp - ticks[i].timestamp, interval, 1e-9);
        if (i > 0) {
            // At most one tick a refresh (after a stall the next may come half a refresh later).
            EXPECT_GE(ticks[i].timestamp, ticks[i - 1].timestamp + interval / 2 - 0.001) << "tick " << i;
        }
    }

    // A clock on a widget's window of the moment keeps ticking when that window is replaced by a new one (as when
    // a window that gave its native resources back is shown again).
    auto first = std::make_unique<QWindow>();
    first->resize(100, 100);
    first->show();
    QWindow* current = first.get();
    QtWindowFrameClock following([&] { return current; }, std::make_shared<SteadyClock>());
    QWindow replacement;
    replacement.resize(100, 100);
    replacement.show();
    int followed = 0;
    QEventLoop followLoop;
    auto followConnection = following.observe([&](const FrameTick&) {
        if (++followed == 2) {
            // Replaced between ticks, as a released widget's window is; a window deleted inside its own event
            // would take Qt's event delivery down with it.
            QTimer::singleShot(0, [&] {
                first.reset();
                current = &replacement;
            });
        }
        if (followed == 6) {
            following.setPaused(true);
            followLoop.quit();
        }
    });
    following.setPaused(false);
    QTimer::singleShot(5000, &followLoop, &QEventLoop::quit);
    followLoop.exec();
    EXPECT_EQ(followed, 6);
}

} // namespace
} // namespace orvane::linux_platform
