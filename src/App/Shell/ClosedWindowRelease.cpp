#include "App/Shell/ClosedWindowRelease.hpp"

#include <QEvent>
#include <QPixmapCache>

#include <malloc.h>

namespace orvane {

namespace {

// QWidget::destroy() is how a window gives up its window handle and backing store while the widget lives on; it is
// protected, so it is reached through a class derived from QWidget for any window.
struct NativeWindowDestroyer : QWidget {
    static void destroyNativeWindow(QWidget& window) { (window.*(&NativeWindowDestroyer::destroy))(true, true); }
};

} // namespace

ClosedWindowRelease::ClosedWindowRelease(QWidget& window, int delayMilliseconds)
    : QObject(&window), window_(window) {
    pending_.setSingleShot(true);
    pending_.setInterval(delayMilliseconds);
    connect(&pending_, &QTimer::timeout, this, [this] { release(); });
    window.installEventFilter(this);
}

bool ClosedWindowRelease::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Hide) pending_.start();
        if (event->type() == QEvent::Show) pending_.stop();
    }
    return QObject::eventFilter(watched, event);
}

void ClosedWindowRelease::release() {
    // A minimized window, hidden from the screen, still counts as visible: it is the user's open window.
    if (window_.isVisible() || !window_.windowHandle()) return;
    NativeWindowDestroyer::destroyNativeWindow(window_);
    // Pictures drawn for the window (card surfaces, icons) are drawn again when it shows.
    QPixmapCache::clear();
    // Building and drawing the window left freed memory scattered over the heap; hand its whole free pages back.
    malloc_trim(0);
}

} // namespace orvane
