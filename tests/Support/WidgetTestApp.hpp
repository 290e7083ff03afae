#pragma once

#include <QApplication>

namespace orvane {

// The one application object of a widget test program, under Qt's offscreen platform unless told otherwise. It
// lives until the program ends.
inline void ensureWidgetApp() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "widget_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

} // namespace orvane
