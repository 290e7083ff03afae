#pragma once

#include "Support/Patience.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string_view>

namespace orvane::testing {

// One application object for the whole test program, on Qt's display-less platform unless one was chosen. That
// platform's one screen is a small laptop's, 1280x720, so a window kept from a larger screen has to be fitted.
inline void ensureQtApplication() {
    if (QCoreApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "app_shell_tests";
    static char option[] = "-platform";
    static char platform[] = "offscreen:configfile=" ORVANE_OFFSCREEN_SCREENS;
    static char* argv[] = {name, option, platform, nullptr};
    if (std::string_view(std::getenv("QT_QPA_PLATFORM")) == "offscreen") argc = 3;
    new QApplication(argc, argv);
}

// Runs the event loop until `condition` holds, blocking for events in between, for at most `patience` of real time.
// A short ticker wakes the wait too, for a condition another thread makes true without posting an event.
inline bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience) {
    QTimer ticker;
    ticker.start(5);
    return waitUntil(condition, [] { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents); },
                     patience);
}

} // namespace orvane::testing
