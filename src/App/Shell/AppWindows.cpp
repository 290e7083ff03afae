#include "App/Shell/AppWindows.hpp"

#include "App/Shell/WindowFrameKeeper.hpp"
#include "Core/Shell/FeelLabWindowLayout.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Text/PlainText.hpp"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace orvane {

namespace {

// Gives a window the keyboard the first time it is on screen, then goes.
class FocusWhenExposed final : public QObject {
public:
    FocusWhenExposed(QWidget& window, QWindow& handle) : QObject(&window), window_(window) {
        handle.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            window_.activateWindow();
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
};

QScreen* screenOf(const QWidget& window) {
    QScreen* screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

AppWindows::~AppWindows() {
    for (auto& window : windows_) delete window.data();
}

QWidget* AppWindows::open(AppWindowKind kind, const Content& content) {
    const AppWindowRules rules = AppWindowRules::of(kind);
    QPointer<QWidget>& slot = windows_[index(kind)];
    const bool shown = slot && (slot->isVisible() || slot->isMinimized());
    const bool built = AppWindowRules::mustBuild(rules.reuse, slot != nullptr, shown);
    if (built) {
        ClosedWindowRelease::noteFilePagesBeforeWindows();
        if (slot) {
            slot->close();
            slot->deleteLater();
        }
        slot = build(rules, content);
    }
    QWidget& window = *slot;
    if (window.isMinimized()) {
        window.showNormal();
    } else {
        window.show();
    }
    // Fitted once shown, when the window's decorations and screen are known.
    if (rules.fitsToScreen) fitToScreen(window);
    // Laid out whole before the window can be drawn or clicked.
    KitLayout::layOutToTheEnd();
    window.raise();
    // Only a window already on screen is given the keyboard here. One still to appear is left to the window
    // manager, which focuses a new window unless the user has moved on: an activation asked for now would wait for
    // the window to appear and could then take the keyboard from whatever the user turned to in the meantime. The
    // one window the user is expected to type in takes the keyboard as it appears.
    if (window.windowHandle() && window.windowHandle()->isExposed()) {
        window.activateWindow();
    } else if (built && rules.takesFocus && window.windowHandle()) {
        new FocusWhenExposed(window, *window.windowHandle());
    }
    if (built && kind == AppWindowKind::settings) {
        // Once the window is up, no field should start out holding the keyboard focus.
        QTimer::singleShot(0, &window, [target = &window] {
            if (QWidget* focused = target->focusWidget()) focused->clearFocus();
        });
    }
    return &window;
}

void AppWindows::close(AppWindowKind kind) {
    if (QWidget* window = windows_[index(kind)]) window->close();
}

QWidget* AppWindows::build(const AppWindowRules& rules, const Content& content) const {
    QWidget* view = content ? content() : nullptr;
    // A view that is a window of its own (it manages its own lifetime) is the window; any other is wrapped.
    QWidget* window = view && view->isWindow() ? view : new QWidget(nullptr, Qt::Window);
    if (window != view) {
        window->setAttribute(Qt::WA_DeleteOnClose, false); // a closed window may be shown again
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!view) {
            auto* label = new PlainLabel(QString::fromStdString(rules.title));
            label->setAlignment(Qt::AlignCenter);
            view = label;
        }
        layout->addWidget(view);
    }
    window->setWindowTitle(QString::fromStdString(rules.title));
    if (!rules.minimizable) {
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint);
    }
    if (rules.minimumSize) {
        window->setMinimumSize(static_cast<int>(rules.minimumSize->width), static_cast<int>(rules.minimumSize->height));
    }
    const QRect visible = screenOf(*window)->availableGeometry();
    const Size first = rules.firstSize({double(visible.width()), double(visible.height())});
    window->resize(static_cast<int>(first.width), static_cast<int>(first.height));
    QRect placed(QPoint(0, 0), window->size());
    placed.moveCenter(visible.center());
    window->move(placed.topLeft());
    // A frame saved by an earlier run replaces the centred one.
    if (!rules.frameName.empty() && preferences_)
        (new WindowFrameKeeper(*window, preferences_, rules.frameName))->restore(rules);
    // A window kept after it closes gives its native window and backing store back while it stays closed, or goes.
    new ClosedWindowRelease(*window, releaseDelayMilliseconds_,
                            rules.discardedWhenClosed ? ClosedWindowRelease::Release::wholeWindow
                                                      : ClosedWindowRelease::Release::backingStore,
                            hooks_);
    return window;
}

void AppWindows::fitToScreen(QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const QRect visible = screenOf(window)->availableGeometry();
    const Rect fitted = FeelLabWindowLayout::fit({{double(frame.x()), double(frame.y())}, double(frame.width()),
                                                  double(frame.height())},
                                                 {{double(visible.x()), double(visible.y())},
                                                  double(visible.width()), double(visible.height())});
    // The layout places the outer frame; the widget's own geometry excludes the decorations around it.
    window.setGeometry(static_cast<int>(fitted.origin.x) + (inner.x() - frame.x()),
                       static_cast<int>(fitted.origin.y) + (inner.y() - frame.y()),
                       static_cast<int>(fitted.width) - (frame.width() - inner.width()),
                       static_cast<int>(fitted.height) - (frame.height() - inner.height()));
}

} // namespace orvane
