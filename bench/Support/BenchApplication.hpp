#pragma once

#include <QApplication>
#include <QByteArray>

namespace orvane::bench {

// The one widget application of a bench program, made on first use: a new one for each run would load the fonts
// again on its first frame. Offscreen unless the environment names a platform; `scale`, when given, is the screen's
// pixels per point.
inline QApplication& widgetApplication(const char* scale = nullptr) {
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (scale) qputenv("QT_SCALE_FACTOR", scale);
    }
    static int argc = 1;
    static char name[] = "orvane-bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own registries (the input devices) are gone before a static application would be.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace orvane::bench
