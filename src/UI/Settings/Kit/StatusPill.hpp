#pragma once

#include "UI/Text/PlainText.hpp"

#include <QColor>

#include <functional>
#include <string>

namespace orvane {

// A small capsule that states something: a symbol and a short text in one colour, on a faint fill of it with a
// hairline border. Not interactive; a label underneath, so a screen reader reads it as static text.
class StatusPill : public PlainLabel {
public:
    // The colour for the dark (true) or light scheme, asked at each paint so the pill follows the appearance.
    using Tint = std::function<QColor(bool dark)>;

    StatusPill(std::string text, std::string symbol, Tint tint, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The colour it draws in now.
    QColor color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    QFont symbolFont() const;

    QString symbol_;
    Tint tint_;
};

} // namespace orvane
