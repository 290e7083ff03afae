#pragma once

#include "Core/Shell/StatusItemText.hpp"

#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

namespace orvane {

// The program's item in the desktop's tray (a StatusNotifierItem where the desktop offers one, else the XEmbed
// tray). Trays do not show text beside the icon, so the timer and keep-awake go into the tooltip, which names them
// in words. Main thread only.
class TrayIcon final : public QObject {
public:
    TrayIcon();

    void setVisible(bool visible) { item_.setVisible(visible); }
    // Shows the text; the item is only touched when it changed.
    void show(const StatusItemText& text);

    // Where the item sits on screen, to hang the popover under; empty when the tray does not say.
    QRect anchor() const { return item_.geometry(); }
    const QSystemTrayIcon& item() const { return item_; }

    // A click on the item: the popover opens or closes.
    std::function<void()> onActivated;

    // The tray artwork from the program's resources, else the dial symbol drawn from the icon font.
    static QIcon icon();

private:
    QSystemTrayIcon item_;
    StatusItemText shown_;
};

} // namespace orvane
