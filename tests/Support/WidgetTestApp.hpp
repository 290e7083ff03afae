#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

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

// Saves a picture of the widget as "<name>.png" in the folder ORVANE_RENDER_DIR names, to be looked at; nothing
// when it is unset.
inline void saveRender(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
    if (folder.isEmpty()) return;
    widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
}

// A grab with one pixel for each of the widget's own, whatever the screen's scale (QT_SCALE_FACTOR=2 grabs four
// for each), so a test reads a colour at the widget's coordinates.
inline QImage atWidgetScale(const QImage& grab) {
    QImage image = grab.scaled(grab.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace orvane
