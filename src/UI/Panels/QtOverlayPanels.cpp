#include "UI/Panels/QtOverlayPanels.hpp"

#include "UI/Panels/QtClickThroughPanel.hpp"

#include <QGuiApplication>

// Xlib defines macros that Qt's headers must not see: it comes last.
#include "Platform/Linux/X11/X11WindowProperties.hpp"

namespace orvane::ui {

QtOverlayPanels::QtOverlayPanels(std::shared_ptr<WindowService> windows) : windows_(std::move(windows)) {
    // The X11 hints go over a connection of our own to the same server Qt draws on.
    if (QGuiApplication::platformName() == "xcb") {
        if (auto connection = linux_platform::X11Connection::open()) {
            x11_ = std::make_shared<linux_platform::X11WindowProperties>(std::move(connection));
        }
    }
}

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

} // namespace orvane::ui
