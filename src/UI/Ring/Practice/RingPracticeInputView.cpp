/*
 * Turns Qt events into calls on input_ in the units used there: Ring points at the current scale,
 * and seconds instead of milliseconds. Pointer moves are split by the left button into hover and
 * drag. Keys take two steps: the shortcut check claims a Ring key first, and the key press that
 * follows does the work. Input that is not taken goes back to QWidget or is ignored, so a parent
 * can still use it.
 */
#include "UI/Ring/Practice/RingPracticeInputView.hpp"

#include "Core/Ring/RingKeyPolicy.hpp"
#include "UI/Ring/Practice/QtKeyTranslation.hpp"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace orvane {

namespace {

// Qt stamps input events in milliseconds.
double seconds(const QInputEvent& event) { return static_cast<double>(event.timestamp()) / 1000; }

} // namespace

RingPracticeInputView::RingPracticeInputView(RingPresentation& model, QWidget* parent)
    : QWidget(parent), model_(model), input_(model) {
    // Without tracking, Qt sends moves only while a button is held, and plain hovering would never
    // reach hoverMoved.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

Point RingPracticeInputView::ringPoint(QPointF position) const {
    return RingPracticeInput::ringPoint({position.x(), position.y()}, {static_cast<double>(width()), static_cast<double>(height())},
                                        scale_);
}

bool RingPracticeInputView::isRingKey(const QKeyEvent& event) const {
    const auto code = QtKeyTranslation::keyCode(event);
    return code && RingKeyPolicy::event(*code, QtKeyTranslation::flags(event), TriggerModifier::fn,
                                        model_.isVisible().get());
}

bool RingPracticeInputView::event(QEvent* event) {
    // While the Ring is open its keys (Escape among them) are the Ring's, not the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && isRingKey(static_cast<QKeyEvent&>(*event))) {
        // Accepting the override makes Qt send the key on as a normal key press for keyPressEvent;
        // otherwise a matching shortcut would take it.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void RingPracticeInputView::enterEvent(QEnterEvent* event) {
    setFocus(Qt::MouseFocusReason);
    input_.hoverEntered(ringPoint(event->position()));
}

void RingPracticeInputView::leaveEvent(QEvent*) { input_.hoverExited(); }

void RingPracticeInputView::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the held buttons are tested instead of button().
    if (event->buttons().testFlag(Qt::LeftButton))
        input_.dragged(ringPoint(event->position()), seconds(*event));
    else
        input_.hoverMoved(ringPoint(event->position()));
}

void RingPracticeInputView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    input_.pressed(ringPoint(event->position()), seconds(*event));
}

void RingPracticeInputView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    input_.released(ringPoint(event->position()));
}

void RingPracticeInputView::wheelEvent(QWheelEvent* event) {
    // A trackpad reports points; a notched wheel reports eighths of a degree, 120 to a notch, one line each.
    const bool precise = !event->pixelDelta().isNull();
    // One notch of 120 gives 1.0 and a half step of 60 gives 0.5; a purely sideways scroll gives
    // 0.
    const double delta = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    if (input_.scrolled(delta, precise, seconds(*event)))
        event->accept();
    else
        event->ignore();
}

void RingPracticeInputView::keyPressEvent(QKeyEvent* event) {
    const auto code = QtKeyTranslation::keyCode(*event);
    // A key without a code never reaches input_; it goes to QWidget, like one that input_ turns
    // down.
    if (!code || !input_.keyPressed(*code, QtKeyTranslation::flags(*event), event->isAutoRepeat()))
        QWidget::keyPressEvent(event);
}

} // namespace orvane
