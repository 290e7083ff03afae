#pragma once

#include <QColor>
#include <QWidget>

#include <optional>
#include <string>

namespace orvane {

// A square tile with a symbol: in the accent when active, else in its tint or the neutral ink. Decoration only.
class SettingsIcon final : public QWidget {
public:
    SettingsIcon(std::string symbol, std::optional<QColor> tint, double size, bool active, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    std::optional<QColor> tint_;
    double size_;
    bool active_;
};

} // namespace orvane
