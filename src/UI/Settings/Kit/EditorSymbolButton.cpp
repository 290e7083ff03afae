/*
 * Draws a 20 by 20 button from a symbol font, with the label serving as both accessible name and
 * tooltip. Press and hover come from PressDownButton and are read anew at each paint.
 */
#include "UI/Settings/Kit/EditorSymbolButton.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Text/PlainText.hpp"

#include <QPainter>

namespace orvane {

namespace {

constexpr int kSymbolPixels = 14;

} // namespace

EditorSymbolButton::EditorSymbolButton(const std::string& symbol, const std::string& label,
                                       std::function<void()> action, QWidget* parent)
    : PressDownButton(parent), symbol_(KitSymbol::text(symbol)) {
    setAccessibleName(QString::fromStdString(label));
    setToolTip(plainToolTip(QString::fromStdString(label)));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Calling an empty std::function throws, so a button without an action gets no connection.
    if (action) QObject::connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize EditorSymbolButton::sizeHint() const { return {20, 20}; }

void EditorSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyPress(painter);
    const bool dark = OrvaneAccent::isDark(palette());
    if (hasFocus()) {
        painter.setPen(QPen(OrvaneAccent::color(dark), 1.5));
        // Half of the 1.5 pen falls outside the path; the inset of 1 keeps it within the widget's
        // bounds.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    const QColor ink = palette().color(QPalette::WindowText);
    // The symbol's opacity rises with hover(), from 0.5 at 0 to 0.8 at 1.
    painter.setPen(KitColors::at(ink, 0.5 + 0.3 * hover()));
    painter.setFont(KitSymbol::font(kSymbolPixels));
    painter.drawText(rect(), Qt::AlignCenter, symbol_);
}

} // namespace orvane
