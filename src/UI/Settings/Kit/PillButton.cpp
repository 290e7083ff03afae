#include "UI/Settings/Kit/PillButton.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"

#include <QFontMetricsF>

#include <cmath>

namespace orvane {

namespace {

constexpr double kSymbolGap = 5;

} // namespace

PillButton::PillButton(const std::string& title, Options options, std::function<void()> action, QWidget* parent)
    : PressDownButton(parent), options_(std::move(options)) {
    setText(QString::fromStdString(title));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action) QObject::connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void PillButton::setProminent(bool prominent) {
    if (prominent == options_.prominent) return;
    options_.prominent = prominent;
    update();
}

QFont PillButton::titleFont() const {
    QFont font = this->font();
    font.setPixelSize(options_.large ? 14 : 12);
    font.setWeight(QFont::Medium);
    return font;
}

QSize PillButton::sizeHint() const {
    double width = QFontMetricsF(titleFont()).horizontalAdvance(text()) + (options_.large ? 32 : 24);
    if (options_.symbol) width += height() * 0.55 + kSymbolGap;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(height())};
}

void PillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = OrvaneAccent::isDark(palette());
    const QPainterPath capsule = KitCapsule::prepare(painter, *this);
    applyPress(painter);
    const double hover = this->hover();

    QColor fill;
    QColor ink;
    if (options_.prominent) {
        fill = options_.tint.value_or(OrvaneAccent::color(dark));
        fill.setAlphaF(static_cast<float>(fill.alphaF() * (1 - 0.1 * hover)));
        ink = Qt::white;
    } else {
        const double lift = 0.04 * hover;
        fill = KitCapsule::neutral(dark, 0.12 + lift, 0.06 + lift);
        ink = options_.tint.value_or(palette().color(QPalette::WindowText));
    }
    painter.fillPath(capsule, fill);
    if (!options_.prominent) {
        painter.strokePath(capsule, QPen(KitCapsule::neutral(dark, 0.1, 0.1), 0.5));
    }
    if (hasFocus()) painter.strokePath(capsule, QPen(OrvaneAccent::color(dark), 1.5));

    const QFont font = titleFont();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double symbolSide = options_.symbol ? height() * 0.55 : 0;
    const double contentWidth = textWidth + (options_.symbol ? symbolSide + kSymbolGap : 0);
    double x = (width() - contentWidth) / 2;
    painter.setPen(ink);
    if (options_.symbol) {
        painter.setFont(KitSymbol::font(static_cast<int>(std::lround(symbolSide))));
        painter.drawText(QRectF(x, 0, symbolSide, height()), Qt::AlignCenter, KitSymbol::text(*options_.symbol));
        x += symbolSide + kSymbolGap;
    }
    painter.setFont(font);
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace orvane
