/*
 * Lays out a strip in one row: a tinted glyph, a message that takes the spare width, and a control
 * at the end. Both constructors end in the second, which builds the row; the first only turns a
 * model banner into a pill button to pass along. The colour stored there is read again on each
 * paint for a faint fill and a stronger outline.
 */
#include "UI/Settings/Kit/SettingsBanner.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/WrappingLabel.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace orvane {

namespace {

PillButton* bannerButton(const SettingsWindowModel::Banner& banner, std::function<void()> action) {
    PillButton::Options options;
    options.prominent = banner.prominent;
    return new PillButton(banner.actionTitle, options, std::move(action));
}

} // namespace

// The button is made before this widget exists, so it starts without a parent and gets one when
// the layout takes it.
SettingsBanner::SettingsBanner(const SettingsWindowModel::Banner& banner, const QColor& color,
                               std::function<void()> action, QWidget* parent)
    : SettingsBanner(banner.symbol, banner.text, color, bannerButton(banner, std::move(action)), parent) {}

SettingsBanner::SettingsBanner(const std::string& symbolName, const std::string& message, const QColor& color,
                               QWidget* trailing, QWidget* parent)
    : QWidget(parent), color_(color) {
    setAccessibleName(QString::fromStdString(message));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);

    auto* symbol = new PlainLabel(KitSymbol::text(symbolName));
    symbol->setFont(KitSymbol::font(15));
    QPalette symbolPalette = symbol->palette();
    symbolPalette.setColor(QPalette::WindowText, color);
    symbol->setPalette(symbolPalette);
    symbol->setAccessibleName(QString());
    layout->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* text = new WrappingLabel(QString::fromStdString(message));
    text->setObjectName(QStringLiteral("bannerText"));
    TextStyle{12}.apply(*text);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    // Adds to the layout's own spacing of 10, so the message ends at least 18 short of the
    // control.
    layout->addSpacing(8);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
}

void SettingsBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    QPainterPath shape;
    // The 0.5 wide outline is centred on this path; the 0.25 inset puts the stroke between 0 and
    // 0.5, so the widget's edge does not clip it.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
    QColor fill = color_;
    // Replaces whatever alpha the caller's colour had.
    fill.setAlphaF(dark ? 0.13F : 0.08F);
    painter.fillPath(shape, fill);
    QColor edge = color_;
    edge.setAlphaF(dark ? 0.24F : 0.18F);
    painter.strokePath(shape, QPen(edge, 0.5));
}

} // namespace orvane
