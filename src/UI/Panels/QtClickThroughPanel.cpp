#include "UI/Panels/QtClickThroughPanel.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

// Xlib defines macros (Bool, Status …) that Qt's headers must not see: it comes last.
#include "Platform/Linux/X11/X11WindowProperties.hpp"

namespace orvane::ui {
namespace {

constexpr unsigned long kAllDesktops = 0xFFFFFFFF;
constexpr long kAddState = 1;
constexpr long kSourcePager = 2;

linux_platform::X11Coordinates primaryScreenCoordinates() {
    const QRect main = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    return {{main.x(), main.y(), main.width(), main.height()}};
}

} // namespace

QtClickThroughPanel::QtClickThroughPanel(const Rect& frame, OverlayPanels::Level level,
                                         std::shared_ptr<WindowService> windows,
                                         std::shared_ptr<linux_platform::X11WindowProperties> x11,
                                         std::function<linux_platform::X11Coordinates()> coordinates,
                                         std::unique_ptr<QWidget> content, PanelShowThrough* showThrough)
    : widget_(std::move(content)), showThrough_(showThrough), level_(level), windows_(std::move(windows)), x11_(std::move(x11)),
      coordinates_(std::move(coordinates)) {
    const bool plain = !widget_;
    if (plain) widget_ = std::make_unique<QWidget>();
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                            Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint;
    if (level == OverlayPanels::Level::shade) flags |= Qt::WindowStaysOnTopHint;
    // A panel with content (the Ring, a slider's gauge) comes and goes under the pointer: it bypasses the window
    // manager, so it maps at once, above everything, on every desktop, and can never be given the focus.
    if (!plain) flags |= Qt::X11BypassWindowManagerHint;
    widget_->setWindowFlags(flags);
    widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    widget_->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    widget_->setFocusPolicy(Qt::NoFocus);
    if (plain) {
        widget_->setAutoFillBackground(true);
        QPalette palette = widget_->palette();
        palette.setColor(QPalette::Window, Qt::black);
        widget_->setPalette(palette);
    } else {
        widget_->setAttribute(Qt::WA_TranslucentBackground);
    }
    widget_->setWindowTitle("Orvane");
    setFrame(frame);
    setAlpha(alpha_);
}

QtClickThroughPanel::~QtClickThroughPanel() = default;

WindowID QtClickThroughPanel::windowID() const { return widget_->isVisible() ? WindowID(widget_->winId()) : 0; }

void QtClickThroughPanel::setFrame(const Rect& frame) {
    frame_ = frame;
    const auto root = (coordinates_ ? coordinates_() : primaryScreenCoordinates()).toX(frame);
    const QRect geometry(root.x, root.y, root.width, root.height);
    if (!showThrough_) widget_->setGeometry(geometry);
    else if (showThrough_->place(geometry)) orderFront();
}

void QtClickThroughPanel::setAlpha(double alpha) {
    alpha_ = alpha;
    // Shown as the window's opacity: a compositing desktop blends it; without a compositor it stays opaque.
    widget_->setWindowOpacity(alpha);
}

void QtClickThroughPanel::show() {
    if (widget_->isVisible()) return;
    if (showThrough_) showThrough_->prepare();
    if (x11_ && !bypassesWindowManager()) {
        // Set before mapping, so the window manager never shows the panel on one desktop or in a task bar.
        const ::Window window = ::Window(widget_->winId());
        x11_->connection().checked([&] {
            XChangeProperty(x11_->display(), window, x11_->atom("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&kAllDesktops), 1);
        });
        widget_->show();
        applyDesktopHints();
    } else {
        mapAhead();
        widget_->show();
    }
    shownBefore_ = true;
}

void QtClickThroughPanel::mapAhead() {
    // Qt's show runs the widget's show machinery and reads the window's _NET_WM_STATE back from the server (a round
    // trip) before it maps. A window that bypasses the window manager and has been shown before carries every
    // property Qt sets at a show already: it is placed where the widget stands (Qt places a hidden window only as it
    // shows it), raised and mapped at once; Qt's show then finds it in place and its own map changes nothing.
    if (!shownBefore_ || !bypassesWindowManager()) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QWindow* window = widget_->windowHandle();
    if (!x11 || !window || !window->handle()) return;
    if (window->geometry() != widget_->geometry()) window->setGeometry(widget_->geometry());
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_map_window(connection, id);
    // Waits for the server to have mapped it: Qt's show, which follows, takes the processor meanwhile otherwise.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void QtClickThroughPanel::applyDesktopHints() {
    // A mapped window changes desktop and state only through requests to the window manager.
    const ::Window window = ::Window(widget_->winId());
    x11_->sendToWindowManager(window, "_NET_WM_DESKTOP", {long(kAllDesktops), kSourcePager, 0, 0, 0});
    x11_->sendToWindowManager(window, "_NET_WM_STATE",
                              {kAddState, long(x11_->atom("_NET_WM_STATE_STICKY")),
                               long(x11_->atom("_NET_WM_STATE_SKIP_TASKBAR")), kSourcePager, 0});
    x11_->sendToWindowManager(window, "_NET_WM_STATE",
                              {kAddState, long(x11_->atom("_NET_WM_STATE_SKIP_PAGER")), 0, kSourcePager, 0});
}

bool QtClickThroughPanel::bypassesWindowManager() const {
    return widget_->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

void QtClickThroughPanel::orderFront() {
    show();
    widget_->raise();
}

bool QtClickThroughPanel::orderBelow(WindowID window, std::function<void(bool placed)> placed) {
    show();
    return windows_ && windows_->orderBelow(WindowID(widget_->winId()), window, std::move(placed));
}

void QtClickThroughPanel::orderOut() { widget_->hide(); }

bool QtClickThroughPanel::isVisible() const { return widget_->isVisible(); }

} // namespace orvane::ui
