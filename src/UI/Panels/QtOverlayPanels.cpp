#include "UI/Panels/QtOverlayPanels.hpp"

#include "UI/Panels/QtClickThroughPanel.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <optional>

// Xlib defines macros that Qt's headers must not see: it comes last.
#include "Platform/Linux/X11/X11ScreenService.hpp"
#include "Platform/Linux/X11/X11WindowProperties.hpp"

namespace orvane::ui {

// Where the screens are, asked of the X server once and again only after Qt saw them change.
struct QtOverlayPanels::ScreenLayout {
    std::shared_ptr<linux_platform::X11WindowProperties> x11;
    std::optional<linux_platform::X11Coordinates> coordinates;

    const linux_platform::X11Coordinates& current() {
        if (!coordinates) coordinates = linux_platform::X11ScreenService::coordinates(*x11);
        return *coordinates;
    }
};

namespace {

// The Ring's panel. Placing it makes no round trip to the X server: the screens' layout is kept. Everything else
// is the content panel's, whose showing, as it bypasses the window manager, makes none either.
class QtRingContentPanel final : public ClickThroughPanel {
public:
    QtRingContentPanel(std::unique_ptr<ClickThroughPanel> panel, QWidget* widget,
                       std::shared_ptr<QtOverlayPanels::ScreenLayout> screens)
        : panel_(std::move(panel)), widget_(widget), screens_(std::move(screens)),
          frame_(panel_->frame()) {}

    WindowID windowID() const override { return panel_->windowID(); }
    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override {
        frame_ = frame;
        const auto root = screens_->current().toX(frame);
        widget_->setGeometry(root.x, root.y, root.width, root.height);
    }
    double alpha() const override { return panel_->alpha(); }
    void setAlpha(double alpha) override { panel_->setAlpha(alpha); }
    void orderFront() override { panel_->orderFront(); }
    bool orderBelow(WindowID window) override { return panel_->orderBelow(window); }
    void orderOut() override { panel_->orderOut(); }
    bool isVisible() const override { return panel_->isVisible(); }

private:
    std::unique_ptr<ClickThroughPanel> panel_;
    QWidget* widget_; // owned by the panel
    std::shared_ptr<QtOverlayPanels::ScreenLayout> screens_;
    Rect frame_;
};

} // namespace

QtOverlayPanels::QtOverlayPanels(std::shared_ptr<WindowService> windows) : windows_(std::move(windows)) {
    // The X11 hints go over a connection of our own to the same server Qt draws on.
    if (QGuiApplication::platformName() == "xcb") {
        if (auto connection = linux_platform::X11Connection::open()) {
            x11_ = std::make_shared<linux_platform::X11WindowProperties>(std::move(connection));
        }
    }
    if (!x11_) return;
    screens_ = std::make_shared<ScreenLayout>(ScreenLayout{x11_, std::nullopt});
    const auto forget = [layout = screens_] { layout->coordinates.reset(); };
    const auto watch = [this, forget](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &screenWatch_, forget);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    auto* app = static_cast<QGuiApplication*>(QGuiApplication::instance());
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
    return std::make_unique<QtClickThroughPanel>(frame, level, windows_, x11_);
}

std::unique_ptr<ClickThroughPanel> QtOverlayPanels::makeContentPanel(const Rect& frame,
                                                                     std::unique_ptr<QWidget> content) {
    if (!unavailableReason().empty()) return nullptr;
    return std::make_unique<QtClickThroughPanel>(frame, Level::shade, windows_, x11_, std::move(content));
}

std::unique_ptr<ClickThroughPanel> QtOverlayPanels::makeRingPanel(const Rect& frame,
                                                                  std::unique_ptr<QWidget> content) {
    QWidget* widget = content.get();
    auto panel = makeContentPanel(frame, std::move(content));
    if (!panel || !x11_) return panel;
    return std::make_unique<QtRingContentPanel>(std::move(panel), widget, screens_);
}

} // namespace orvane::ui
