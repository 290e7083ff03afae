/*
 * Feeds mouse, wheel, key and trackpad contact events to a SpinPadInput and paints the dial from
 * the app state. Input runs through input_, whose callbacks call the spin coordinator; changes in
 * the observed state values ask for a repaint, and paintEvent then builds a new model from them.
 * Contacts are taken from the coordinator only between enter and leave, which followContacts
 * switches. Mouse, wheel and key input is stamped with now(), while contacts keep the time of
 * their frame.
 */
#include "UI/Spike/TestSpinPad.hpp"

#include "Platform/EventTap.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QWheelEvent>

#include <cmath>

namespace orvane {

namespace {

// Points a smooth scroll moves per step of its device, when the event carries no pixel distance.
constexpr double kPointsPerScrollStep = 10;
constexpr int kNotch = 120; // a wheel notch in Qt's eighths of a degree

} // namespace

TestSpinPad::TestSpinPad(AppState& state, std::shared_ptr<const Clock> clock, QWidget* parent)
    : QWidget(parent), state_(state), clock_(std::move(clock)) {
    setAccessibleName(QStringLiteral("Test-Spin Pad"));
    setAccessibleDescription(QStringLiteral("Spin one finger, drag the mouse in a circle or turn the wheel here"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, which is all a drag needs.
    setMouseTracking(false);
    setFixedSize(padWidth, padHeight);
    // Each callback reads the coordinator when it runs.
    input_.setCallbacks({[this] { state_.coordinator().beginPlaygroundSpin(SpinInputCoordinator::padCenter); },
                         [this](Point point, double time) { state_.coordinator().ingestPlaygroundPoint(point, time); },
                         [this](double units, double time) { state_.coordinator().ingestPlaygroundScroll(units, time); },
                         [this] {
                             // A touch that ends while another source owns the coordinator leaves that spin alone.
                             auto& coordinator = state_.coordinator();
                             if (coordinator.activeSource() == SpinTriggerSource::inWindowPlayground) {
                                 coordinator.endActiveSessionIfNeeded(false);
                             }
                         },
                         [this](bool entered) {
                             // Woken early, the sound engine plays the first click on time.
                             if (entered) state_.coordinator().audio().warmUp();
                         }});
    // update() only schedules a paint, so several values changing in one go end in a single
    // paintEvent.
    const auto redraw = [this](const auto&) { update(); };
    observers_.push_back(state_.dialAngleRadians().observe(redraw));
    observers_.push_back(state_.sessionDetents().observe(redraw));
    observers_.push_back(state_.lifetimeSessionDetents().observe(redraw));
    observers_.push_back(state_.activeSource().observe(redraw));
    observers_.push_back(state_.store().observeSettings(redraw));
}

// The contact handler given to the coordinator captures this widget and has to be removed before
// the widget goes. If a finger is being followed, its end is still reported, so the coordinator
// must be alive here.
TestSpinPad::~TestSpinPad() { followContacts(false); }

void TestSpinPad::followContacts(bool follow) {
    // A repeated call changes nothing, so the destructor can ask to stop after a leave has already
    // done so.
    if (follow == followsContacts_) return;
    followsContacts_ = follow;
    if (follow) {
        state_.coordinator().setPlaygroundContacts([this](const TouchFrame& frame) { contactFrame(frame); });
    } else {
        state_.coordinator().setPlaygroundContacts({});
        // The contacts stop coming: a followed finger ends its spin as if lifted.
        input_.touchesCancelled();
    }
}

// input_ sees only the fingers that pass the filter. A followed finger that begins to rest or
// grows past the size limit is therefore missing from the list, and its spin ends as if it had
// lifted; once it passes again it counts as newly landed.
void TestSpinPad::contactFrame(const TouchFrame& frame) {
    std::vector<SpinPadInput::Touch> touching;
    for (const TouchPoint& touch : frame.touches) {
        // Resting fingers and palms are not spins.
        if (touch.isResting || touch.majorAxis > SpinInputCoordinator::maxFingerMajorAxis) continue;
        touching.push_back({touch.id, touch.position});
    }
    // Read before the frame is handed on, since that call can change it. Comparing before and
    // after picks out the one frame in which a spin begins.
    const bool wasFollowing = input_.followedTouch().has_value();
    input_.contactFrame(touching, frame.timestamp);
    // While a finger spins on the pad the touchpad moves no pointer, so the pointer stays over the pad.
    if (!wasFollowing && input_.followedTouch()) state_.coordinator().multitouchBridge().setExclusive(true);
}

Point TestSpinPad::padLocation(const QPointF& position) const {
    // The pad's own points with the origin at the bottom left, y up.
    return {position.x(), height() - position.y()};
}

void TestSpinPad::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    input_.mouseDown(padLocation(event->position()), {double(width()), double(height())}, now());
}

void TestSpinPad::mouseMoveEvent(QMouseEvent* event) {
    // No button check is needed, because mouseDragged ignores moves outside a drag.
    input_.mouseDragged(padLocation(event->position()), {double(width()), double(height())}, now());
}

void TestSpinPad::mouseReleaseEvent(QMouseEvent* event) {
    // Another button let go in the middle of a drag must not end it.
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    input_.mouseUp();
}

void TestSpinPad::wheelEvent(QWheelEvent* event) {
    SpinPadInput::Scroll scroll;
    scroll.timestamp = now();
    scroll.functionHeld = (state_.coordinator().eventTap().heldModifierFlags() & event_flags::secondaryFn) != 0;
    const int angle = event->angleDelta().y();
    const bool touchpad = event->pointingDevice() &&
                          event->pointingDevice()->type() == QInputDevice::DeviceType::TouchPad;
    // A touchpad counts as precise even when it gives no pixel distance, other devices only when
    // they give one. Precise scrolls are the ones that need Fn in scrollUnits.
    if (touchpad || !event->pixelDelta().isNull()) {
        scroll.kind = SpinPadInput::ScrollKind::precise;
        // An angle of 240 is 2 steps and so 20 points, which scrollUnits turns into 20 / 18, about
        // 1.11 detents.
        scroll.delta = event->pixelDelta().isNull() ? angle / double(kNotch) * kPointsPerScrollStep
                                                    : double(event->pixelDelta().y());
    } else {
        // An angle of -240 is two whole notches; 30 is a quarter of one and goes on unrounded as
        // 0.25. An angle of 0 passes as notched with a delta of 0, which scrollUnits drops.
        scroll.kind = angle % kNotch == 0 ? SpinPadInput::ScrollKind::notched : SpinPadInput::ScrollKind::highResolution;
        scroll.delta = angle / double(kNotch);
    }
    input_.scroll(scroll);
    // Accepted even when the scroll is ignored, so Qt does not offer it to the parent widget,
    // which might scroll under the pad.
    event->accept();
}

void TestSpinPad::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Down) {
        const double units = key == Qt::Key_Right || key == Qt::Key_Up ? 1 : -1;
        // A key press goes in as one wheel notch, the kind that counts without Fn: Right and Up
        // turn one detent clockwise, Left and Down one back.
        input_.scroll({units, SpinPadInput::ScrollKind::notched, false, now()});
        return;
    }
    QWidget::keyPressEvent(event);
}

void TestSpinPad::enterEvent(QEnterEvent* event) {
    followContacts(true);
    input_.hoverChanged(true);
    QWidget::enterEvent(event);
}

void TestSpinPad::leaveEvent(QEvent* event) {
    // This ends a touch spin only; a mouse drag goes on outside the pad until the button is
    // released.
    followContacts(false);
    input_.hoverChanged(false);
    QWidget::leaveEvent(event);
}

void TestSpinPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Centred in the pad. Dividing by 2.0 keeps half points: 5 spare points give an offset of 2.5,
    // not 2.
    const QRectF dial((width() - dialSide) / 2.0, (height() - dialSide) / 2.0, dialSide, dialSide);
    painter_.paint(painter, palette(), QRectF(rect()), dial,
                             RotaryDialModel::make({dial.width(), dial.height(), state_.dialAngleRadians().get(),
                                                    state_.sensitivity(), state_.sessionDetents().get(),
                                                    state_.lifetimeSessionDetents().get(), state_.activeSource().get()}),
                             hasFocus());
}

} // namespace orvane
