/*
 * Draws a button as bare centred text, with hover, press and focus shown only by the ink. The font
 * given to the constructor is stored on the widget, and both the size and the painting read it
 * from there.
 */
#include "UI/Popover/PopoverTextButton.hpp"

#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Popover/PopoverInk.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orvane {

PopoverTextButton::PopoverTextButton(const QString& text, const QFont& font, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFont(font);
    setProperty(NeutralButtonStyle::ownStyleProperty, true);
    setCursor(Qt::PointingHandCursor);
    // Repainted as the pointer comes and goes.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PopoverTextButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounded up before the slack is added, so fractional text widths are not clipped: 30.2
    // becomes 31 and then 35.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 4,
            static_cast<int>(std::ceil(metrics.height())) + 2};
}

void PopoverTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    // Hover counts only while the button is enabled, so a disabled one stays in the faded
    // secondary ink under the pointer.
    const bool lit = (underMouse() && isEnabled()) || isDown() || hasFocus();
    painter.setPen(PopoverInk::color(lit ? PopoverInk::Role::primary : PopoverInk::Role::secondary, palette()));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace orvane
