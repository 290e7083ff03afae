/*
 * Covers the desktop with a captured picture of it and routes pointer and keyboard input to a
 * subclass, positions in that picture's pixels. The constructor captures and sets the geometry;
 * present() then shows the window, filters the application's key events and starts a timer that
 * tries for both grabs until they are held or the attempts run out. dismiss() undoes this. One
 * scale factor, taken from the primary screen, converts between Qt's points and pixels everywhere
 * here.
 */
#include "UI/Panels/QtScreenOverlay.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace orvane::ui {

QtScreenOverlay::QtScreenOverlay(linux_platform::XShmScreenBackdrop& screen) {
    // A window the window manager never manages: it never gets the focus, and nothing is stacked above it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // Qt does not clear the background first, so paintOverlay() has to fill all it is asked to
    // repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a button is down.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    grabRetry_.setInterval(grabRetryMilliseconds);
    QObject::connect(&grabRetry_, &QTimer::timeout, this, [this] { tryGrabs(); });

    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    const QRect desktop = primary->virtualGeometry();
    scale_ = primary->devicePixelRatio() > 0 ? primary->devicePixelRatio() : 1;
    const auto pixels = [this](int points) { return int(std::lround(points * scale_)); };
    auto captured = screen.capture({pixels(desktop.x()), pixels(desktop.y()), pixels(desktop.width()),
                                    pixels(desktop.height())});
    if (!captured || captured->pixels.empty()) {
        logLine("Orvane: the screen could not be captured for a picker");
        return;
    }
    picture_ = std::move(*captured);
    // Wraps the buffer without copying it, so picture_ must have its final pixels first and keep
    // them as long as image_ is in use.
    image_ = QImage(reinterpret_cast<const uchar*>(picture_.pixels.data()), picture_.width, picture_.height,
                    picture_.width * int(sizeof(std::uint32_t)), QImage::Format_RGB32);
    setGeometry(desktop);
}

QtScreenOverlay::~QtScreenOverlay() { dismiss(); }

DesktopArea QtScreenOverlay::mainScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return {0, 0, picture_.width, picture_.height};
    // Counts from the desktop's top left: with a second screen at x -1920, a main screen at 0
    // moves to 1920.
    const QRect area = primary->geometry().translated(-primary->virtualGeometry().topLeft());
    const auto pixels = [this](int points) { return int(std::lround(points * scale_)); };
    return {pixels(area.x()), pixels(area.y()), pixels(area.width()), pixels(area.height())};
}

void QtScreenOverlay::present() {
    show();
    raise();
    qApp->installEventFilter(this);
    attemptsLeft_ = grabAttempts;
    grabRetry_.start();
}

void QtScreenOverlay::tryGrabs() {
    QWindow* window = windowHandle();
    // The X server refuses grabs for a window that is not viewable, so nothing is asked before it
    // is exposed. A grab once won is kept and only the missing one is tried again.
    if (window && window->isExposed()) {
        if (!holdsKeyboard_) holdsKeyboard_ = window->setKeyboardGrabEnabled(true);
        if (!holdsPointer_) holdsPointer_ = window->setMouseGrabEnabled(true);
    }
    if (holdsInput()) {
        grabRetry_.stop();
    } else if (--attemptsLeft_ <= 0) {
        grabRetry_.stop();
        // The window still works with what it got: clicks reach it anyway, as it covers the desktop.
        logLine(std::string("Orvane: a picker could not take the ") + (holdsKeyboard_ ? "pointer" : "keyboard") +
                " from another program");
    }
}

void QtScreenOverlay::dismiss() {
    grabRetry_.stop();
    if (qApp) qApp->removeEventFilter(this);
    if (QWindow* window = windowHandle()) {
        if (holdsKeyboard_) window->setKeyboardGrabEnabled(false);
        if (holdsPointer_) window->setMouseGrabEnabled(false);
    }
    holdsKeyboard_ = holdsPointer_ = false;
    hide();
}

QImage QtScreenOverlay::renderedImage() const {
    QImage image(picture_.width, picture_.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintOverlay(painter);
    return image;
}

std::pair<int, int> QtScreenOverlay::toPixel(const QPointF& local) const {
    // At a scale of 1.5, a local 10.5 gives pixel 15. Under a grab, positions can lie outside the
    // window, and these are clamped to the edge pixel; the inner max keeps the bounds in order for
    // an empty picture.
    const int x = int(std::floor(local.x() * scale_));
    const int y = int(std::floor(local.y() * scale_));
    return {std::clamp(x, 0, std::max(picture_.width - 1, 0)), std::clamp(y, 0, std::max(picture_.height - 1, 0))};
}

std::pair<int, int> QtScreenOverlay::pointer() const { return toPixel(mapFromGlobal(QCursor::pos())); }

void QtScreenOverlay::refresh(const DesktopArea& area) {
    // Rounded outwards with a point to spare: at a scale of 1.5, pixels 100 to 150 become points
    // 66 to 100, repainted from 65 to 101.
    const int left = int(std::floor(area.x / scale_));
    const int top = int(std::floor(area.y / scale_));
    const int right = int(std::ceil((area.x + area.width) / scale_));
    const int bottom = int(std::ceil((area.y + area.height) / scale_));
    update(QRect(left - 1, top - 1, right - left + 2, bottom - top + 2));
}

void QtScreenOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.scale(1 / scale_, 1 / scale_);
    paintOverlay(painter);
}

void QtScreenOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto [x, y] = toPixel(event->position());
    pressed(x, y);
}

void QtScreenOverlay::mouseMoveEvent(QMouseEvent* event) {
    const auto [x, y] = toPixel(event->position());
    moved(x, y);
}

void QtScreenOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto [x, y] = toPixel(event->position());
    released(x, y);
}

bool QtScreenOverlay::eventFilter(QObject*, QEvent* event) {
    // While the overlay is open every key is its own, whichever of the program's windows Qt would hand it to.
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepting it keeps a shortcut from firing; the key then comes as an ordinary KeyPress.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) escaped();
        return true;
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

} // namespace orvane::ui
