#include "App/Shell/ClosedWindowRelease.hpp"

#include "Platform/Linux/Memory/FreeHeapPages.hpp"
#include "Platform/Linux/Memory/MappedFilePages.hpp"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QPixmapCache>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace orvane {

namespace {

// QWidget::destroy() is how a window gives up its window handle and backing store while the widget lives on; it is
// protected, so it is reached through a class derived from QWidget for any window.
struct NativeWindowDestroyer : QWidget {
    static void destroyNativeWindow(QWidget& window) { (window.*(&NativeWindowDestroyer::destroy))(true, true); }
};

bool anyWindowShows() {
    const auto topLevels = QApplication::topLevelWidgets();
    return std::any_of(topLevels.begin(), topLevels.end(), [](const QWidget* top) { return top->isVisible(); });
}

// The file pages held before the first of the windows now built was; main thread only.
std::optional<linux_platform::MappedFilePages>& filePagesBeforeWindows() {
    static std::optional<linux_platform::MappedFilePages> pages;
    return pages;
}

void giveMemoryBack(const ClosedWindowRelease::Hooks& hooks) {
    // Pictures drawn for the window (card surfaces, icons, stages) are drawn again when it shows.
    QPixmapCache::clear();
    if (hooks.forgetPictures) hooks.forgetPictures();
    // Not while anything of the program is on screen (a Ring may be open; another window uses them).
    if (!anyWindowShows()) {
        // Code and fonts only the windows used: the file cache keeps them for the next window, which maps them
        // again.
        if (filePagesBeforeWindows()) {
            linux_platform::MappedFilePages::releaseNewSince(*filePagesBeforeWindows());
            filePagesBeforeWindows().reset();
        }
        // Every size and weight of type the windows drew in keeps a font engine with the glyphs it drew, each
        // scattered over the heap where it pins pages that are otherwise free. They all go, the Ring's too, whose
        // are loaded again at once, so the Ring still opens with its fonts ready; a window loads its own again
        // when it next shows.
        QFont::cleanup();
        if (hooks.loadRingFonts) hooks.loadRingFonts();
    }
    // Building and drawing the window left freed memory scattered over the heap; hand its whole free pages back.
    linux_platform::releaseFreeHeapPages();
    // The libraries the windows loaded, and the functions they first called, had the loader read its tables.
    linux_platform::MappedFilePages::releaseLoaderTables();
}

// A popup or dialog of the window still up (a nested event loop may run in it), or a dialog of the program's whose
// answer the window's content waits for (a file chooser): the window must stay.
bool dialogIsOpen(const QWidget& window) {
    const auto children = window.findChildren<QWidget*>();
    const auto topLevels = QApplication::topLevelWidgets();
    return std::any_of(children.begin(), children.end(),
                       [](const QWidget* child) { return child->isWindow() && child->isVisible(); }) ||
           std::any_of(topLevels.begin(), topLevels.end(),
                       [](const QWidget* top) { return qobject_cast<const QDialog*>(top) && top->isVisible(); });
}

} // namespace

void ClosedWindowRelease::noteFilePagesBeforeWindows() {
    if (!filePagesBeforeWindows()) filePagesBeforeWindows() = linux_platform::MappedFilePages::present();
}

ClosedWindowRelease::ClosedWindowRelease(QWidget& window, int delayMilliseconds, Release release, Hooks hooks)
    : QObject(&window), window_(window), release_(release), hooks_(std::move(hooks)) {
    pending_.setSingleShot(true);
    pending_.setInterval(delayMilliseconds);
    connect(&pending_, &QTimer::timeout, this, [this] { this->release(); });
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
    if (window_.isVisible()) return;
    if (release_ == Release::wholeWindow && !dialogIsOpen(window_) && !(hooks_.holdsInput && hooks_.holdsInput(window_))) {
        // Deleted from the event loop, not from under its own timer, and only if nothing showed it again meanwhile.
        QMetaObject::invokeMethod(
            QApplication::instance(),
            [window = QPointer<QWidget>(&window_), hooks = hooks_] {
                if (!window || window->isVisible()) return;
                delete window.data();
                giveMemoryBack(hooks);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!window_.windowHandle()) return;
    NativeWindowDestroyer::destroyNativeWindow(window_);
    giveMemoryBack(hooks_);
}

} // namespace orvane
