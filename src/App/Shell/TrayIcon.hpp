#pragma once

#include "Core/Shell/StatusItemText.hpp"
#include "Platform/ColorSchemeService.hpp"

#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

namespace orvane {

// The program's item in the desktop's tray (a StatusNotifierItem where the desktop offers one, else the XEmbed
// tray). Trays do not show text beside the icon, so the timer and keep-awake go into the tooltip, which names them
// in words. Main thread only.
class TrayIcon final : public QObject {
public:
    // `panel`: the scheme of the panel the tray sits in, which the icon's ink must stand out from.
    explicit TrayIcon(ColorScheme panel = ColorScheme::light);

    void setVisible(bool visible) { item_.setVisible(visible); }
    // Shows the text; the item is only touched when it changed.
    void show(const StatusItemText& text);
    // The panel turned light or dark: the icon is drawn in ink that shows on it.
    void setPanelScheme(ColorScheme panel);

    // Where the item sits on screen, to hang the popover under; empty when the tray does not say.
    QRect anchor() const { return item_.geometry(); }
    const QSystemTrayIcon& item() const { return item_; }

    // A click on the item: the popover opens or closes.
    std::function<void()> onActivated;

    // The tray artwork from the program's resources, else the dial symbol drawn from the icon font: black on a
    // light panel, white on a dark one.
    static QIcon icon(ColorScheme panel);

private:
    QSystemTrayIcon item_;
    StatusItemText shown_;
    ColorScheme panel_;
};

} // namespace orvane
