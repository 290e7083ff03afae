#pragma once

#include <QWidget>

#include <optional>
#include <string>

namespace orvane {

// What a page shows beside or above its content (a live preview, say), and where.
struct SettingsPageAccessory {
    QWidget* view = nullptr;
    double width = 0;
    bool onTop = false;
};

// One settings page: the heading (title, optional subtitle), the scrolling content in a column at most 780 points
// wide and centred, and an optional accessory beside the content or above it.
class SettingsPage final : public QWidget {
public:
    SettingsPage(const std::string& title, const std::optional<std::string>& subtitle, QWidget* content,
                 SettingsPageAccessory accessory = {}, QWidget* parent = nullptr);
};

} // namespace orvane
