/*
 * Draws a text capsule that cross-fades when its badge changes. setBadge keeps the outgoing badge
 * beside the new one and restarts change_ from 0; step advances it on the clock and runs the frame
 * timer while it moves. paintEvent then reads the progress and paints both badges with opposite
 * opacities, so the fade needs no state beyond those two badges and change_.
 */
#include "UI/Settings/Kit/EdgeBadge.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr double kPaddingX = 10;
constexpr double kPaddingY = 5;

} // namespace

EdgeBadge::EdgeBadge(Qt::Alignment alignment, std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion,
                     QWidget* parent)
    : QWidget(parent),
      alignment_(alignment),
      clock_(std::move(clock)),
      reduceMotion_(std::move(reduceMotion)),
      change_(OrvaneMotion::smooth(1)) {
    // The drawing's own accessibility value says whether the rims are on; the badges only repeat the menus.
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(frameWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { step(); });
}

void EdgeBadge::setBadge(const EdgeSlidersPaneModel::Badge& badge) {
    // An equal badge returns early, so setting the same value again does not restart a running
    // fade.
    if (badge == badge_) return;
    previous_ = badge_;
    badge_ = badge;
    // A fade needs a clock to advance it and a visible widget; without either, or under Reduce
    // Motion, the new badge shows at once.
    const bool animated = clock_ && !(reduceMotion_ && reduceMotion_()) && isVisible();
    // Going back to 0 without animation makes each change start from the previous badge at full
    // opacity, even when it interrupts another fade.
    change_.moveTo(0, false);
    change_.moveTo(1, animated);
    if (animated) step();
    update();
}

void EdgeBadge::step() {
    const bool moving = change_.advance(clock_->now());
    update();
    // Each step decides whether another frame follows, so the timer does not keep running once the
    // fade has settled.
    if (moving) frames_->start();
    else frames_->stop();
}

QFont EdgeBadge::textFont() const {
    QFont f = font();
    f.setPixelSize(12); // 11.5 points, rounded as every label of the window is
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize EdgeBadge::sizeHint() const {
    // Room for a label that wraps once ("Keyboard Backlight").
    const QFontMetricsF metrics(textFont());
    return {frameWidth, static_cast<int>(std::ceil(2 * metrics.lineSpacing() + 2 * kPaddingY))};
}

void EdgeBadge::paintBadge(QPainter& painter, const EdgeSlidersPaneModel::Badge& badge, double opacity) const {
    if (badge.text.empty() || opacity <= 0) return;
    const bool dark = OrvaneAccent::isDark(palette());
    const QFont f = textFont();
    const QFontMetricsF metrics(f);
    const QString text = QString::fromStdString(badge.text);
    // A label wider than the frame wraps between its words.
    const QRectF textBox = metrics.boundingRect(QRectF(0, 0, frameWidth - 2 * kPaddingX, 1000),
                                                Qt::AlignCenter | Qt::TextWordWrap, text);
    // A text 50 wide gives a capsule 70 wide; from 88 on the capsule fills the frame's 108.
    const double width = std::min(textBox.width(), frameWidth - 2 * kPaddingX) + 2 * kPaddingX;
    const double height = textBox.height() + 2 * kPaddingY;
    const double x = alignment_.testFlag(Qt::AlignRight) ? frameWidth - width
                     : alignment_.testFlag(Qt::AlignLeft) ? 0
                                                          : (frameWidth - width) / 2;
    const QRectF capsule(x, (this->height() - height) / 2, width, height);
    const double radius = std::min(height, metrics.height() + 2 * kPaddingY) / 2;
    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);
    const QColor cyan = KitColors::cyan(dark);
    const QColor neutral = dark ? Qt::white : Qt::black;
    painter.setOpacity(opacity);
    painter.fillPath(shape, badge.live ? KitColors::at(cyan, dark ? 0.16 : 0.12)
                                       : KitColors::at(neutral, dark ? 0.075 : 0.05));
    QPainterPath inner;
    // The inset of 0.25 is half the pen's width, which keeps the whole stroke inside the filled
    // capsule.
    inner.addRoundedRect(capsule.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
    painter.strokePath(inner, QPen(badge.live ? KitColors::at(cyan, 0.35) : KitColors::at(neutral, dark ? 0.09 : 0.08),
                                   0.5));
    QColor ink = palette().color(QPalette::WindowText);
    if (!badge.live) ink = KitColors::at(ink, 0.6);
    painter.setPen(ink);
    painter.setFont(f);
    painter.drawText(capsule.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY), Qt::AlignCenter | Qt::TextWordWrap,
                     text);
}

void EdgeBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A value outside 0 to 1 would not be a usable opacity for either badge.
    const double progress = std::clamp(change_.value(), 0.0, 1.0);
    paintBadge(painter, previous_, 1 - progress);
    paintBadge(painter, badge_, progress);
}

} // namespace orvane
