/*
 * Decides whether overlay windows can be made at all and hands each one what it needs to place
 * itself on X11. The constructor opens the X connection and, only when that works, sets up a
 * cached screen layout with Qt signals that empty it. Panels receive a function that reads the
 * cache, so the X server is asked again at the first placement after a change and not at the
 * change itself.
 */
#include "UI/Panels/QtOverlayPanels.hpp"

#include "UI/Panels/QtClickThroughPanel.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <optional>

// Xlib defines macros that Qt's headers must not see: it comes last.
#include "Platform/Linux/X11/X11ScreenService.hpp"
#include "Platform/Linux/X11/X11WindowProperties.hpp"

namespace orvane::ui {

// Where the screens are, asked of the X server once and again only after Qt saw them change: placing a panel (the
// Ring's, as it opens) makes no round trip.
struct QtOverlayPanels::ScreenLayout {
    std::shared_ptr<linux_platform::X11WindowProperties> x11;
    std::optional<linux_platform::X11Coordinates> coordinates;

    const linux_platform::X11Coordinates& current() {
        if (!coordinates) coordinates = linux_platform::X11ScreenService::coordinates(*x11);
        return *coordinates;
    }
};

QtOverlayPanels::QtOverlayPanels(std::shared_ptr<WindowService> windows, PanelShowThrough::Desktop desktop)
    : windows_(std::move(windows)), desktop_(std::move(desktop)) {
    // The X11 hints go over a connection of our own to the same server Qt draws on.
    if (QGuiApplication::platformName() == "xcb") {
        // When no connection opens, x11_ stays null and panels are still made, just without X11
        // properties and coordinates.
        if (auto connection = linux_platform::X11Connection::open()) {
            x11_ = std::make_shared<linux_platform::X11WindowProperties>(std::move(connection));
        }
    }
    if (!x11_) return;
    screens_ = std::make_shared<ScreenLayout>(ScreenLayout{x11_, std::nullopt});
    // Holds the layout rather than this object, and only empties it, so several signals for one
    // change cost a single new question.
    const auto forget = [layout = screens_] { layout->coordinates.reset(); };
    const auto watch = [this, forget](QScreen* screen) {
        // screenWatch_ is the context of each connection, so they end with it and `this` is not
        // used after that.
        QObject::connect(screen, &QScreen::geometryChanged, &screenWatch_, forget);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    auto* app = static_cast<QGuiApplication*>(QGuiApplication::instance());
    // A screen plugged in later needs its own geometry watch, or moving it would leave the kept
    // layout stale.
    QObject::connect(app, &QGuiApplication::screenAdded, &screenWatch_, [watch, forget](QScreen* screen) {
        watch(screen);
        forget();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, &screenWatch_, forget);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, &screenWatch_, forget);
}

QtOverlayPanels::~QtOverlayPanels() = default;

std::string QtOverlayPanels::unavailableReason() const {
    if (!QGuiApplication::instance()) return "No display";
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") return "No display";
    return {};
}

std::unique_ptr<ClickThroughPanel> QtOverlayPanels::makePanel(const Rect& frame, Level level) {
    if (!unavailableReason().empty()) return nullptr;
    return std::make_unique<QtClickThroughPanel>(frame, level, windows_, x11_, coordinates());
}

std::unique_ptr<ClickThroughPanel> QtOverlayPanels::makeContentPanel(const Rect& frame,
                                                                     std::unique_ptr<QWidget> content,
                                                                     PanelShowThrough* showThrough) {
    if (!unavailableReason().empty()) return nullptr;
    return std::make_unique<QtClickThroughPanel>(frame, Level::shade, windows_, x11_, coordinates(),
                                                 std::move(content), showThrough);
}

std::function<linux_platform::X11Coordinates()> QtOverlayPanels::coordinates() const {
    if (!screens_) return nullptr;
    // Shares ownership of the layout, so a panel that outlives this factory can still ask for it.
    return [layout = screens_] { return layout->current(); };
}

} // namespace orvane::ui
