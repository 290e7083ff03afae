/*
 * Gives a button eased hover and press feedback, which subclasses draw through applyPress() and
 * hover(). Mouse, keyboard and pointer events change feedback_ at the clock's present time, then
 * feedbackChanged() repaints and runs the frame timer for as long as something moves. Clock and
 * motion rule are looked up at each use, so a button may be built before it is placed in its
 * window.
 */
#include "UI/Settings/Kit/PressDownButton.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"
#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace orvane {

PressDownButton::PressDownButton(QWidget* parent) : QAbstractButton(parent) {
    setProperty(NeutralButtonStyle::ownStyleProperty, true);
    setFocusPolicy(Qt::TabFocus);
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { feedbackChanged(); });
    const auto press = [this](bool down) {
        feedback_.setPressed(down, clock().now(), reducesMotion());
        feedbackChanged();
    };
    QObject::connect(this, &QAbstractButton::pressed, this, [press] { press(true); });
    QObject::connect(this, &QAbstractButton::released, this, [press] { press(false); });
}

void PressDownButton::setMotion(std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion) {
    clock_ = std::move(clock);
    reduceMotion_ = std::move(reduceMotion);
}

// A clock given by setMotion() wins, then that of the surrounding environment, then one steady
// clock shared by all buttons. The reference belongs to whichever supplied it, so it is used at
// once and not stored.
const Clock& PressDownButton::clock() const {
    if (clock_) return *clock_;
    if (const KitEnvironment* environment = KitEnvironment::of(*this); environment && environment->detent.clock) {
        return *environment->detent.clock;
    }
    static const SteadyClock steady;
    return steady;
}

bool PressDownButton::reducesMotion() const {
    // The button's own rule is final: if it answers false, the environment is not asked.
    if (reduceMotion_) return reduceMotion_();
    const KitEnvironment* environment = KitEnvironment::of(*this);
    return environment && environment->reducesMotion();
}

void PressDownButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // click() emits pressed and released as well, so the key runs the same feedback as the
        // mouse.
        if (isEnabled()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PressDownButton::enterEvent(QEnterEvent* event) {
    feedback_.setHovered(true, clock().now());
    feedbackChanged();
    QAbstractButton::enterEvent(event);
}

void PressDownButton::leaveEvent(QEvent* event) {
    feedback_.setHovered(false, clock().now());
    feedbackChanged();
    QAbstractButton::leaveEvent(event);
}

void PressDownButton::applyPress(QPainter& painter) const {
    const double now = clock().now();
    const double scale = feedback_.scale(now);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale, scale);
    // Moving the origin back makes the scale act about the centre while callers go on drawing in
    // widget coordinates.
    painter.translate(-centre);
    painter.setOpacity(painter.opacity() * feedback_.opacity(now));
}

double PressDownButton::hover() const { return isEnabled() ? feedback_.hover(clock().now()) : 0; }

// Also the timer's own handler, so the timer stops itself on the first frame where nothing moves,
// after asking for that last repaint.
void PressDownButton::feedbackChanged() {
    update();
    if (feedback_.isMoving(clock().now())) frames_->start();
    else frames_->stop();
}

} // namespace orvane
