/*
 * Draws a navigation row by hand on top of a plain button, which supplies the click, the press
 * state and the title text. The constants below are shared by `sizeHint()` and `paintEvent()`, so
 * the height asked for fits what is drawn. Painting goes from the left edge to the symbol, then
 * from the right edge to the shortcut, and the title gets what is left between them.
 */
#include "UI/Popover/PopoverNavRow.hpp"

#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Popover/PopoverInk.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr double kPaddingX = 8;
constexpr double kPaddingY = 5;
constexpr double kSymbolBox = 16;
constexpr double kSpacing = 8;
constexpr double kTitlePixels = 13;

} // namespace

PopoverNavRow::PopoverNavRow(const std::string& title, std::string symbol, std::optional<std::string> shortcut,
                             QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), shortcut_(std::move(shortcut)) {
    setText(QString::fromStdString(title));
    setProperty(NeutralButtonStyle::ownStyleProperty, true);
    // Repainted as the pointer comes and goes.
    setAttribute(Qt::WA_Hover);
    // Focus arrives by Tab and not by a click, so a clicked row does not stay lit through
    // `hasFocus()` once the pointer leaves.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PopoverNavRow::sizeHint() const {
    const QFontMetricsF metrics(PopoverInk::font(font(), kTitlePixels));
    // The taller of text and symbol box decides, rounded up so nothing is cut: a text height of
    // 17.3 gives 27.3 and so 28, while one of 15 yields to the box and gives 26. The width is only
    // a wish, since the row expands.
    return {200, static_cast<int>(std::ceil(std::max(metrics.height(), kSymbolBox) + 2 * kPaddingY))};
}

void PopoverNavRow::paintEvent(QPaintEvent*) {
    using Role = PopoverInk::Role;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const bool lit = underMouse() || hasFocus();
    if (lit || isDown()) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 6, 6);
        QColor fill = PopoverInk::color(Role::primary, colors);
        // A press wins over hover and focus, so the plate darkens while the button is down.
        fill.setAlphaF(isDown() ? 0.12f : 0.07f);
        painter.fillPath(plate, fill);
    }

    const double height = this->height();
    double x = kPaddingX;
    painter.setPen(PopoverInk::color(lit ? Role::accent : Role::secondary, colors));
    painter.setFont(PopoverInk::symbolFont(12.5));
    painter.drawText(QRectF(x, 0, kSymbolBox, height), Qt::AlignCenter, PopoverInk::glyph(symbol_));
    x += kSymbolBox + kSpacing;

    double right = width() - kPaddingX;
    if (shortcut_) {
        const QFont small = PopoverInk::font(font(), 11);
        const QString shortcut = QString::fromStdString(*shortcut_);
        const double shortcutWidth = QFontMetricsF(small).horizontalAdvance(shortcut);
        painter.setFont(small);
        painter.setPen(PopoverInk::color(Role::tertiary, colors));
        painter.drawText(QRectF(right - shortcutWidth, 0, shortcutWidth, height), Qt::AlignVCenter | Qt::AlignRight,
                         shortcut);
        // The title must end before the shortcut. In a row 200 wide with a shortcut 20 wide, the
        // shortcut spans 172 to 192 and the title 32 to 164.
        right -= shortcutWidth + kSpacing;
    }
    painter.setFont(PopoverInk::font(font(), kTitlePixels));
    painter.setPen(PopoverInk::color(Role::primary, colors));
    painter.drawText(QRectF(x, 0, right - x, height), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace orvane
