/*
 * Draws a capsule button whose look follows from its options, the palette and the press and hover
 * feedback of its base class. sizeHint() and paintEvent() measure the title with the same font and
 * flags, so the space asked for matches what is drawn. The shadow is a graphics effect outside
 * paintEvent(), so updateShadow() has to run whenever the palette or the prominence changes.
 */
#include "UI/Settings/Kit/PillButton.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Text/PlainText.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>

#include <cmath>

namespace orvane {

namespace {

constexpr double kSymbolGap = 5;
// The text is drawn as a button shows it: "&&" as one "&".
constexpr int kTitleFlags = Qt::TextShowMnemonic;

} // namespace

PillButton::PillButton(const std::string& title, Options options, std::function<void()> action, QWidget* parent)
    : PressDownButton(parent), options_(std::move(options)) {
    // As written: a button takes "&" for the mark of its keyboard accelerator, which a screen reader then leaves
    // out ("Start Spin & Flick" read as "Start Spin  Flick") and Alt with the next key would press.
    setText(menuText(title));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty action is not connected, since calling an empty std::function throws.
    if (action) QObject::connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    updateShadow();
}

void PillButton::changeEvent(QEvent* event) {
    PressDownButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateShadow();
}

void PillButton::updateShadow() {
    const bool dark = OrvaneAccent::isDark(palette());
    // The widget owns its effect, so the one made on the first call is found here and recoloured
    // later.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    if (!shadow) {
        shadow = new QGraphicsDropShadowEffect(this);
        shadow->setOffset(0, 1);
        setGraphicsEffect(shadow);
    }
    QColor color;
    if (options_.prominent) {
        color = options_.tint.value_or(OrvaneAccent::color(dark));
        // Scales the tint's own alpha: an opaque tint gives a shadow of 0.25 in the dark scheme
        // and 0.2 in the light one.
        color.setAlphaF(static_cast<float>(color.alphaF() * (dark ? 0.25 : 0.2)));
    } else {
        color = QColor::fromRgbF(0, 0, 0, dark ? 0.16F : 0.04F);
    }
    shadow->setColor(color);
    // The effect's radius is about twice the blur's.
    shadow->setBlurRadius(options_.prominent ? 8 : 3);
}

void PillButton::setProminent(bool prominent) {
    if (prominent == options_.prominent) return;
    // Prominence affects colours and shadow but not sizeHint(), so a repaint is enough and no new
    // layout is needed.
    options_.prominent = prominent;
    updateShadow();
    update();
}

QFont PillButton::titleFont() const {
    QFont font = this->font();
    font.setPixelSize(options_.large ? 14 : 12);
    font.setWeight(QFont::Medium);
    return font;
}

double PillButton::titleWidth(const QFont& font) const {
    return QFontMetricsF(font).size(kTitleFlags, text()).width();
}

QSize PillButton::sizeHint() const {
    double width = titleWidth(titleFont()) + (options_.large ? 32 : 24);
    // A regular button with a symbol and a title 60 wide asks for 60 + 24 + 14.3 + 5 = 103.3,
    // rounded up to 104, by 26.
    if (options_.symbol) width += height() * 0.55 + kSymbolGap;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(height())};
}

void PillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = OrvaneAccent::isDark(palette());
    const QPainterPath capsule = KitCapsule::prepare(painter, *this, kDisabledOpacity);
    // Has to come after prepare(), which sets the painter's opacity outright, while applyPress()
    // multiplies it. In the other order a disabled button would lose the press's opacity.
    applyPress(painter);
    const double hover = this->hover();

    QColor fill;
    QColor ink;
    if (options_.prominent) {
        fill = options_.tint.value_or(OrvaneAccent::color(dark));
        fill.setAlphaF(static_cast<float>(fill.alphaF() * (1 - 0.1 * hover)));
        ink = Qt::white;
    } else if (dark) {
        // The white overlay goes from 0.075 at rest to 0.12 under the pointer; halfway through the
        // easing it is 0.0975.
        fill = QColor::fromRgbF(1, 1, 1, static_cast<float>(0.075 + (0.12 - 0.075) * hover));
        ink = options_.tint.value_or(palette().color(QPalette::WindowText));
    } else {
        fill = palette().color(QPalette::Base);
        fill.setAlphaF(static_cast<float>(1 - 0.15 * hover));
        ink = options_.tint.value_or(palette().color(QPalette::WindowText));
    }
    painter.fillPath(capsule, fill);
    // A hairline just inside the edge: a light sheen fading down a prominent capsule, the tint or a neutral grey
    // round a plain one.
    const QPainterPath edge = KitCapsule::inset(rect(), 0.75);
    if (options_.prominent) {
        // The widget's real height, named explicitly because this class's height() hides it and
        // returns the nominal 26 or 34.
        QLinearGradient sheen(0, 0, 0, QWidget::height());
        sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.28F));
        sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        painter.strokePath(edge, QPen(QBrush(sheen), 0.5));
    } else if (options_.tint) {
        QColor border = *options_.tint;
        border.setAlphaF(static_cast<float>(border.alphaF() * 0.32));
        painter.strokePath(edge, QPen(border, 0.5));
    } else {
        painter.strokePath(edge, QPen(KitCapsule::neutral(dark, 0.09, 0.08), 0.5));
    }
    if (hasFocus()) painter.strokePath(capsule, QPen(OrvaneAccent::color(dark), 1.5));

    const QFont font = titleFont();
    const double textWidth = titleWidth(font);
    const double symbolSide = options_.symbol ? height() * 0.55 : 0;
    const double contentWidth = textWidth + (options_.symbol ? symbolSide + kSymbolGap : 0);
    // Symbol, gap and title are centred as one group; x then moves past the symbol to where the
    // title starts.
    double x = (width() - contentWidth) / 2;
    painter.setPen(ink);
    if (options_.symbol) {
        painter.setFont(KitSymbol::font(static_cast<int>(std::lround(symbolSide))));
        painter.drawText(QRectF(x, 0, symbolSide, height()), Qt::AlignCenter, KitSymbol::text(*options_.symbol));
        x += symbolSide + kSymbolGap;
    }
    painter.setFont(font);
    // One pixel wider than measured, as slack for rounding.
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), kTitleFlags | Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace orvane
