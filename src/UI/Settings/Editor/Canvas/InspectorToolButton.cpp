/*
 * Paints a toolbar button from its Look and runs the given action on a click. The press, the hover
 * strength and the click itself come from the base classes; this code adds face, symbol and focus
 * outline, in the palette's own ink.
 */
#include "UI/Settings/Editor/Canvas/InspectorToolButton.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Text/PlainText.hpp"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

InspectorToolButton::InspectorToolButton(Look look, std::function<void()> action, QWidget* parent)
    : PressDownButton(parent), look_(std::move(look)) {
    // Reads `look_`, since the parameter has been moved from. The fixed size depends on
    // `look_.round` and so needs the member set as well.
    setToolTip(plainToolTip(QString::fromStdString(look_.help)));
    setAccessibleName(QString::fromStdString(look_.label));
    setFixedSize(sizeHint());
    QObject::connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // An empty action makes the click do nothing.
        if (action) action();
    });
}

QSize InspectorToolButton::sizeHint() const { return look_.round ? QSize(22, 22) : QSize(24, 24); }

void InspectorToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    if (!isEnabled()) painter.setOpacity(0.4);
    applyPress(painter);
    const QColor primary = palette().color(QPalette::WindowText);
    QColor face = primary;
    // Hover adds up to 0.05 at a strength of 1, taking a round face from 0.06 to 0.11.
    face.setAlphaF(static_cast<float>((look_.round ? 0.06 : 0.055) + 0.05 * hover()));
    QPainterPath shape;
    const QRectF box(rect());
    if (look_.round) {
        shape.addEllipse(box);
    } else {
        shape.addRoundedRect(box, 6, 6);
    }
    painter.fillPath(shape, face);
    QColor ink = look_.destructive ? QColor(255, 59, 48) : primary;
    ink.setAlphaF(look_.destructive ? 0.85F : look_.round ? 0.55F : 0.78F);
    painter.setPen(ink);
    painter.setFont(KitSymbol::font(look_.round ? 13 : 14));
    painter.drawText(box, Qt::AlignCenter, KitSymbol::text(look_.symbol));
    if (hasFocus()) painter.strokePath(shape, QPen(OrvaneAccent::color(dark), 1.5));
}

} // namespace orvane
