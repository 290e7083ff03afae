#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>
#include <functional>

namespace orvane::testing {

// One application object for the whole test program, on Qt's display-less platform unless one was chosen.
inline void ensureQtApplication() {
    if (QCoreApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "app_shell_tests";
    static char* argv[] = {name, nullptr};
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
