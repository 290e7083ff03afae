#pragma once

#include <QApplication>
#include <QCoreApplication>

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

// Runs the event loop until `condition` holds, a bounded number of turns.
inline bool processEventsUntil(const std::function<bool()>& condition) {
    for (int turn = 0; turn < 2000; ++turn) {
        if (condition()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return condition();
}

} // namespace orvane::testing
