/*
 * Slides a content widget in from the top edge and back out, with one spring value driving its
 * position, its opacity and the height this widget asks for. Both directions go through start,
 * which sets the target, and step, which the frame timer repeats until the spring rests.
 */
#include "UI/Settings/Kit/TopEdgeReveal.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <QGraphicsOpacityEffect>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {

TopEdgeReveal::TopEdgeReveal(QWidget* content, std::shared_ptr<const Clock> clock, bool animated, QWidget* parent)
    : QWidget(parent), content_(content), clock_(std::move(clock)), shown_(OrvaneMotion::smooth()) {
    setAccessibleName(content_->accessibleName());
    content_->setParent(this);
    opacity_ = new QGraphicsOpacityEffect(this);
    content_->setGraphicsEffect(opacity_);
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { step(); });
    start(1, animated);
}

void TopEdgeReveal::dismiss(bool animated, std::function<void()> gone) {
    gone_ = std::move(gone);
    start(0, animated);
}

// A call for the state already under way returns early, so a running move is not restarted. A null
// clock keeps the earlier one.
void TopEdgeReveal::setShown(bool shown, bool animated, std::shared_ptr<const Clock> clock) {
    if (shown == isComing()) return;
    if (clock) clock_ = std::move(clock);
    if (!shown) {
        dismiss(animated, [this] { hide(); });
        return;
    }
    // Coming back during a dismissal drops its callback, which therefore does not run.
    gone_ = nullptr;
    show();
    start(1, animated);
}

void TopEdgeReveal::start(double target, bool animated) {
    const bool moves = animated && clock_;
    shown_.moveTo(target, moves);
    if (moves) {
        shown_.advance(clock_->now());
        frames_->start();
    }
    step();
}

void TopEdgeReveal::step() {
    const bool moving = frames_->isActive() && shown_.advance(clock_->now());
    if (!moving) frames_->stop();
    place();
    updateGeometry();
    // The callback is taken out of gone_ before it runs, so it runs once and may itself set a new
    // one.
    if (!moving && shown_.value() <= 0 && gone_) std::exchange(gone_, nullptr)();
}

int TopEdgeReveal::contentHeight(int width) const {
    return content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
}

int TopEdgeReveal::heightForWidth(int width) const {
    return static_cast<int>(std::lround(std::clamp(shown_.value(), 0.0, 1.0) * contentHeight(width)));
}

QSize TopEdgeReveal::sizeHint() const {
    const QSize full = content_->sizeHint();
    return {full.width(), heightForWidth(full.width())};
}

void TopEdgeReveal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void TopEdgeReveal::place() {
    const double shown = std::clamp(shown_.value(), 0.0, 1.0);
    const int full = contentHeight(width());
    // With 0.25 shown of a content 40 high, the top is at -30 and this widget asks for a height of
    // 10: the content's lowest 10 pixels show.
    content_->setGeometry(0, static_cast<int>(std::lround((shown - 1) * full)), width(), full);
    opacity_->setOpacity(shown);
    // Fully shown, the content is drawn as it is rather than through a picture.
    opacity_->setEnabled(shown < 1);
}

} // namespace orvane
