#pragma once

#include "UI/Settings/Model/SettingsWindowModel.hpp"

#include <QWidget>

#include <functional>

namespace orvane {

// One banner above the settings workspace: a symbol, a message that wraps onto as many lines as it needs, and a
// pill button at the trailing end, on a rounded fill of the banner's colour.
class SettingsBanner final : public QWidget {
public:
    SettingsBanner(const SettingsWindowModel::Banner& banner, const QColor& color, std::function<void()> action,
                   QWidget* parent = nullptr);
    // A banner whose trailing control is the caller's own.
    SettingsBanner(const std::string& symbol, const std::string& text, const QColor& color, QWidget* trailing,
                   QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace orvane
