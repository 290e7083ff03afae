/*
 * Shows one checkable swatch per palette and animates the mark of the chosen one. A click goes
 * through choose(), an outside change through setSelected(), and both end in moveRing(), which
 * gives each swatch's spring its target. While a spring is moving, a shared timer calls step() to
 * advance them all and repaint. The checked state, the ring and selected_ are kept in agreement by
 * moveRing(), so a change to selected_ must be followed by it.
 */
#include "UI/Settings/Kit/PalettePicker.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/PressDownButton.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"
#include "UI/Settings/Model/SpringFade.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace orvane {

namespace {

constexpr double kSwatchDiameter = 18;
// Swatch centres lie this far apart: the swatch and the row's spacing of 10.
constexpr int kSwatchPitch = 28;
constexpr int kSwatchHeight = 32;
constexpr double kRingGap = 4;
constexpr double kRingWidth = 2;
constexpr double kRingOpacity = 0.92;
constexpr double kSelectedScale = 1.06;

} // namespace

// One palette's swatch; its selection strength (0 to 1) comes from the picker's spring.
class PaletteSwatch final : public PressDownButton {
public:
    PaletteSwatch(RingPalette palette, QWidget* parent) : PressDownButton(parent), palette_(palette) {
        const QString name = QString::fromUtf8(title(palette).data(), static_cast<int>(title(palette).size()));
        setText(name);
        setToolTip(plainToolTip(name));
        setAccessibleName(name);
        setCheckable(true);
        setFixedSize(kSwatchPitch, kSwatchHeight);
    }

    RingPalette ringPalette() const { return palette_; }
    SpringFade& selection() { return selection_; }
    void setGrows(bool grows) { grows_ = grows; }

    QSize sizeHint() const override { return {kSwatchPitch, kSwatchHeight}; }

protected:
    // Everything after the translation is drawn around the origin, so the scale grows the swatch
    // from its centre. It comes on top of the press scale that applyPress() has already put on the
    // painter.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        applyPress(painter);
        const double strength = selection_.value();
        const QPointF centre = QRectF(rect()).center();
        // Halfway through the spring, at strength 0.5, the scale is 1.03; under reduced motion it
        // stays 1.
        const double scale = grows_ ? 1 + (kSelectedScale - 1) * strength : 1;
        painter.translate(centre);
        painter.scale(scale, scale);
        const Rgb colour = rgb(palette_);
        const QColor fill = QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                                             static_cast<float>(colour.blue));
        const double radius = kSwatchDiameter / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QPointF(), radius, radius);
        // The border and the ring are drawn in the text colour, so both show on every swatch in either scheme.
        const QColor primary = palette().color(QPalette::WindowText);
        QColor border = primary;
        border.setAlphaF(0.14f);
        painter.setPen(QPen(border, 0.5));
        painter.setBrush(Qt::NoBrush);
        // Pulled in by half the pen's width, so the border's outer edge falls on the fill's edge:
        // 8.75 + 0.25 = 9.
        painter.drawEllipse(QPointF(), radius - 0.25, radius - 0.25);
        if (strength > 0) {
            QColor ring = primary;
            // The strength is capped at 1 to keep the alpha in range should the spring run past
            // its target; the scale above has no such cap.
            ring.setAlphaF(static_cast<float>(kRingOpacity * std::min(strength, 1.0)));
            painter.setPen(QPen(ring, kRingWidth));
            const double ringRadius = radius + kRingGap + kRingWidth / 2;
            painter.drawEllipse(QPointF(), ringRadius, ringRadius);
        }
        if (hasFocus()) {
            painter.setPen(QPen(OrvaneAccent::color(palette()), 1.5));
            const double focusRadius = radius + kRingGap + kRingWidth + 1;
            painter.drawEllipse(QPointF(), focusRadius, focusRadius);
        }
    }

private:
    RingPalette palette_;
    SpringFade selection_{OrvaneMotion::detent()};
    bool grows_ = true;
};

PalettePicker::PalettePicker(RingPalette selected, std::function<void(RingPalette)> onChange, KitDetent detent,
                             std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent),
      selected_(selected),
      onChange_(std::move(onChange)),
      detent_(std::move(detent)),
      reduceMotion_(std::move(reduceMotion)) {
    setAccessibleName(QStringLiteral("Palette"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // No spacing here: each swatch widget is 28 wide around an 18 wide circle, which already
    // leaves 10 between circles.
    row->setSpacing(0);
    for (const RingPalette palette : allCases<RingPalette>()) {
        auto* swatch = new PaletteSwatch(palette, this);
        // The press feedback of the swatches runs on the same clock and motion rule as the ring.
        swatch->setMotion(detent_.clock, reduceMotion_);
        QObject::connect(swatch, &QAbstractButton::clicked, this, [this, palette] { choose(palette); });
        row->addWidget(swatch, 0, Qt::AlignVCenter);
        swatches_.push_back(swatch);
    }
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { step(); });
    // Puts the ring in place without animation. It comes last because it walks the swatches made
    // above.
    moveRing(false);
}

std::vector<QAbstractButton*> PalettePicker::swatches() const { return {swatches_.begin(), swatches_.end()}; }

void PalettePicker::setSelected(RingPalette palette) {
    // Returns early on the same palette, so echoing the stored value back does not restart the
    // ring.
    if (palette == selected_) return;
    selected_ = palette;
    moveRing(true);
}

// The callback runs first, so selected() still gives the old palette inside it unless the callback
// itself calls setSelected(). Choosing the present palette again also reports and ticks.
void PalettePicker::choose(RingPalette palette) {
    if (onChange_) onChange_(palette);
    // A click on the chosen swatch unchecks it; the ring stays where the choice is.
    selected_ = palette;
    moveRing(true);
    detent_.tick();
}

void PalettePicker::moveRing(bool animated) {
    const bool reduce = reducesMotion();
    // step() reads the clock without a check, so the spring is used only when there is one.
    // Without it the ring jumps.
    const bool springs = animated && !reduce && detent_.clock;
    for (PaletteSwatch* swatch : swatches_) {
        const bool chosen = swatch->ringPalette() == selected_;
        // setChecked() does not emit clicked, so this cannot lead back into choose().
        swatch->setChecked(chosen);
        swatch->setGrows(!reduce);
        swatch->selection().moveTo(chosen ? 1 : 0, springs);
        swatch->update();
    }
    if (springs) step();
}

void PalettePicker::step() {
    bool moving = false;
    for (PaletteSwatch* swatch : swatches_) {
        // advance() stands before the "||" on purpose: the other way round, the first moving
        // swatch would short-circuit the test and those after it would stand still for that frame.
        moving = swatch->selection().advance(detent_.clock->now()) || moving;
        swatch->update();
    }
    if (moving) frames_->start();
    else frames_->stop();
}

} // namespace orvane
