/*
 * Keeps the inputs of the ring editor's picture (ring, selection, accent, hover, drop target),
 * rebuilds a model from them, and eases the drawn picture towards that model with a frame timer.
 * The setters store their value and go through refresh(), which makes the model, gives the motion
 * its goal and asks for a repaint of the parts that look different. Pointer positions are turned
 * into canvas units and hit-tested there; clicks, keys and assistive actions end in activate() or
 * moveSector(), which call the owner's callbacks and leave the ring held here alone. Painting
 * works from two cached pictures, the bare stage and the stage with its glass, and lays the moving
 * parts over them.
 */
#include "UI/Settings/Editor/Canvas/EditorCanvas.hpp"

#include "UI/Ring/GreyInk.hpp"
#include "UI/Ring/Practice/RingStageBackdrop.hpp"
#include "UI/Settings/Editor/Canvas/EditorCanvasAccessible.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <QApplication>
#include <QDrag>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace orvane {

namespace {

using StageGeometry = EditorCanvasGeometry;
constexpr double kStageCorner = 16;
// Shared by stageRect(), which leaves this much room at the sides and below, and drawBackdrop(),
// which spreads the shadow over it; changing it alters the size of the stage as well as the
// shadow.
constexpr double kStageShadow = 8;

QString dragType() {
    return QString::fromLatin1(StageGeometry::dragMimeType.data(), static_cast<int>(StageGeometry::dragMimeType.size()));
}

} // namespace

// A null clock falls back to a SteadyClock, so refresh() and frame() can read the time without a
// check. Callbacks in `actions` may be left empty: each is tested before it is called.
EditorCanvas::EditorCanvas(Actions actions, std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion,
                           QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      clock_(clock ? std::move(clock) : std::make_shared<SteadyClock>()),
      reduceMotion_(std::move(reduceMotion)),
      accent_(rgb(RingPalette::ice)),
      frames_(new QTimer(this)) {
    installAccessible<EditorCanvas, EditorCanvasAccessible>();
    // Without tracking, Qt sends move events only while a button is held, and the hover highlight
    // would not follow the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Every frame covers what it draws with the opaque stage, so nothing beneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Ring editor"));
    setMinimumSize(200, 200);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { frame(); });
}

EditorCanvas::~EditorCanvas() = default;

// An unchanged ring returns early, so an owner may call this on any notification without
// rebuilding the model. A ring that turns read-only during a drag loses its drop mark, as it takes
// no drops.
void EditorCanvas::setRing(const Ring& ring, bool editable) {
    if (ring_ && *ring_ == ring && editable == editable_) return;
    ring_ = ring;
    editable_ = editable;
    if (!editable) dropTargetSlot_.reset();
    refresh();
}

void EditorCanvas::setSelection(std::optional<int> slot, std::optional<int> child, bool centerSelected) {
    selectedSlot_ = slot;
    selectedChild_ = child;
    centerSelected_ = centerSelected;
    refresh();
}

void EditorCanvas::setAccent(const Rgb& accent) {
    accent_ = accent;
    refresh();
}

// Before the first ring there is nothing to model, so the setters just store their values and the
// first setRing() picks them up.
void EditorCanvas::refresh() {
    if (!ring_) return;
    EditorCanvasModel::Inputs in;
    in.ring = &*ring_;
    in.editable = editable_;
    in.selectedSlot = selectedSlot_;
    in.selectedChild = selectedChild_;
    in.centerSelected = centerSelected_;
    in.accent = accent_;
    in.hoveredSlot = hoveredSlot_;
    in.dropTargetSlot = dropTargetSlot_;
    model_ = EditorCanvasModel::make(in);
    // An orb or the hub can stop being focusable when the model changes; keyboard focus then goes
    // back to the first item that can take it, so focusedItem_ does not point past the orbs.
    if (focusedItem_ && !isFocusable(*focusedItem_)) focusedItem_ = stepFocus(std::nullopt, true);
    const QRectF stage = stageRect();
    const double scale = StageGeometry::scale(stage.width(), stage.height(), model_.fanSlot.has_value());
    motion_.moveTo(model_, scale, reduceMotion_ && reduceMotion_());
    // advance() returns true while something is still moving. This starts the timer and frame()
    // stops it, so an idle canvas has no timer running; a change that needs no motion is shown by
    // the single update below.
    if (motion_.advance(clock_->now()) && !frames_->isActive()) frames_->start();
    update(changed());
}

void EditorCanvas::frame() {
    if (!motion_.advance(clock_->now())) frames_->stop();
    update(changed());
}

QRectF EditorCanvas::sectorBox(double angle) const {
    // The wedge out past its rim's glow, from points along its arcs (dense enough that the arc between two stays
    // within the margin), and the hub with its arc.
    constexpr int kSteps = 8;
    QPolygonF outline;
    for (int step = 0; step <= kSteps; ++step) {
        // Nine angles, 5.625 degrees apart, run from 22.5 degrees before `angle` to 22.5 after it:
        // the eighth of the circle that belongs to one plate.
        const double a = angle - std::numbers::pi / 8 + step * std::numbers::pi / 4 / kSteps;
        outline << fromCanvas(StageGeometry::at(a, StageGeometry::hubRadius))
                << fromCanvas(StageGeometry::at(a, StageGeometry::outerRadius + 8));
    }
    // The margin grows with the scale, plus one pixel for rounding: at scale 0.5 it is 3 pixels.
    const double margin = 4 * canvasScale() + 1;
    const double hub = (StageGeometry::hubRadius + 12) * canvasScale();
    const QPointF c = canvasCenter();
    return outline.boundingRect().adjusted(-margin, -margin, margin, margin) |
           QRectF(c.x() - hub, c.y() - hub, 2 * hub, 2 * hub);
}

// Compares text keys and the spotlight's angle with those of the last call and then replaces them.
// The result therefore has to reach update(): a region thrown away is not reported again by the
// next call.
QRegion EditorCanvas::changed() {
    Drawn now;
    if (model_.activeSlot) now.spotlight = motion_.spotlightAngle();
    for (std::size_t k = 0; k < model_.plates.size() && k < now.plates.size(); ++k) {
        const double scale = EditorCanvasPainter::drawnScale(motion_.plateScale(static_cast<int>(k)));
        now.plates[k] = EditorCanvasPainter::plateKey(model_.plates[k], model_.editable, scale);
    }
    // Whatever goes into this text redraws the whole canvas when it changes, so a fan that opens
    // or a scale that eases repaints it all on each frame. Plates and the spotlight are kept out
    // of it to get their smaller regions below.
    now.rest = EditorCanvasPainter::hubKey(model_.hub, accent_) + "|" + std::to_string(model_.orbs.size()) + "|" +
               std::to_string(motion_.fanShown()) + "|" + std::to_string(motion_.leavingOrbs().size()) + "," +
               std::to_string(motion_.leavingShown()) + "|" + std::to_string(canvasScale()) + "|" +
               std::to_string(focusedItem_.value_or(-1)) + std::to_string(hasFocus()) + "|" +
               std::to_string(model_.activeAccent.red + 2 * model_.activeAccent.green + 4 * model_.activeAccent.blue) +
               std::to_string(model_.strongSpotlight);
    for (const auto& orb : model_.orbs) now.rest += orb.symbol + std::to_string(orb.selected);
    QRegion region;
    if (now.rest != drawn_.rest) {
        region = canvasBounds().toAlignedRect();
    } else {
        if (now.spotlight != drawn_.spotlight) {
            // The sector the light left has to be drawn again as well as the one it reached, or
            // the old light would stay on screen.
            if (drawn_.spotlight) region |= sectorBox(*drawn_.spotlight).toAlignedRect();
            if (now.spotlight) region |= sectorBox(*now.spotlight).toAlignedRect();
        }
        for (std::size_t k = 0; k < now.plates.size(); ++k) {
            if (now.plates[k] == drawn_.plates[k]) continue;
            const QPointF c = fromCanvas(StageGeometry::plateCenter(static_cast<int>(k)));
            // 44 canvas units to each side of the plate's centre, so at scale 0.5 the square is 44
            // pixels across.
            const double half = 44 * canvasScale();
            region |= QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half).toAlignedRect();
        }
    }
    drawn_ = std::move(now);
    return region;
}

// The shadow is drawn 3 points lower than the card, so the bottom gives up 8 + 3 points, each side
// 8 and the top none: a 400 by 300 widget has a 384 by 289 stage.
QRectF EditorCanvas::stageRect() const {
    return QRectF(rect()).adjusted(kStageShadow, 0, -kStageShadow, -kStageShadow - 3);
}

QRectF EditorCanvas::canvasBounds() const {
    const double half = StageGeometry::side / 2 * canvasScale() + 2;
    const QPointF center = canvasCenter();
    return QRectF(center.x() - half, center.y() - half, 2 * half, 2 * half) & QRectF(rect());
}

// Canvas units count from the centre of the stage, whatever the window's size: at scale 0.5, a
// point 30 pixels right of the centre is at x = 60.
Point EditorCanvas::toCanvas(QPointF position) const {
    const QPointF offset = (position - canvasCenter()) / canvasScale();
    return {offset.x(), offset.y()};
}

QPointF EditorCanvas::fromCanvas(Point offset) const {
    return canvasCenter() + QPointF(offset.x, offset.y) * canvasScale();
}

// The box is a square around the item's centre, with the shorter side of a plate as its size. An
// orb number past the present orbs gives an empty rectangle.
QRectF EditorCanvas::itemRect(int item) const {
    Point center;
    double side = 0;
    if (item < EditorCanvasPainter::hubItem) {
        center = StageGeometry::plateCenter(item);
        side = std::min(StageGeometry::plateWidth, StageGeometry::plateHeight);
    } else if (item == EditorCanvasPainter::hubItem) {
        side = StageGeometry::hubDiameter;
    } else {
        const auto orb = static_cast<std::size_t>(item - EditorCanvasPainter::firstOrbItem);
        if (orb >= model_.orbs.size()) return {};
        center = model_.orbs[orb].center;
        side = StageGeometry::orbDiameter;
    }
    const double s = canvasScale();
    const QPointF middle = fromCanvas(center);
    return {middle.x() - side * s / 2, middle.y() - side * s / 2, side * s, side * s};
}

EditorCanvasGeometry::Hit EditorCanvas::hitAt(QPointF position) const {
    return StageGeometry::hitTest(toCanvas(position), model_.fanSlot, static_cast<int>(model_.orbs.size()));
}

std::optional<int> EditorCanvas::plateAt(QPointF position) const {
    const auto hit = hitAt(position);
    if (hit.kind != StageGeometry::Hit::Kind::plate) return std::nullopt;
    return hit.index;
}

// Clicks, Space or Return and assistive presses all come through here, so the checks for a
// disabled hub and for orbs that cannot be selected hold for each of them.
void EditorCanvas::activate(int item) {
    if (item < EditorCanvasPainter::hubItem) {
        if (actions_.select) actions_.select(item);
    } else if (item == EditorCanvasPainter::hubItem) {
        if (model_.hub.enabled && actions_.selectCenter) actions_.selectCenter();
    } else {
        const auto orb = static_cast<std::size_t>(item - EditorCanvasPainter::firstOrbItem);
        if (orb < model_.orbs.size() && model_.orbs[orb].selectable && actions_.selectChild)
            actions_.selectChild(static_cast<int>(orb));
    }
}

void EditorCanvas::moveSector(int slot, bool clockwise) {
    if (!editable_ || !actions_.swap) return;
    // Adding 7 modulo 8 steps back by one without going below zero: from slot 0, clockwise swaps
    // with 1 and counterclockwise with 7.
    actions_.swap(slot, (slot + (clockwise ? 1 : 7)) % 8);
}

void EditorCanvas::drawBackdrop(QSize pixels, double pixelRatio) {
    // Opaque, so each frame copies it rather than blending it.
    backdrop_ = QImage(pixels, QImage::Format_RGB32);
    // The window's colour stays visible outside the rounded corners, where the shadow fades over
    // it.
    backdrop_.fill(palette().color(QPalette::Window));
    QPainter stage(&backdrop_);
    stage.setRenderHint(QPainter::Antialiasing);
    // The image is sized in device pixels; from here on the drawing is in the widget's own points.
    stage.scale(pixelRatio, pixelRatio);
    // The stage stands a little above the window: a soft shadow 3 points down, fading over 8.
    const QRectF card = stageRect();
    // Four rounded shapes, spread by 8, 6, 4 and 2 points, each black at 0.02. They overlap
    // towards the card, so the shadow builds up to about 0.08 at its edge and thins out to a
    // single layer at the rim.
    for (double spread = kStageShadow; spread > 0; spread -= 2) {
        QPainterPath shadow;
        shadow.addRoundedRect(card.adjusted(-spread, -spread, spread, spread).translated(0, 3), kStageCorner + spread,
                              kStageCorner + spread);
        stage.fillPath(shadow, GreyInk::black(0.08 * 2 / kStageShadow));
    }
    QPainterPath corners;
    corners.addRoundedRect(card, kStageCorner, kStageCorner);
    stage.setClipPath(corners);
    stage.drawImage(card, RingStageBackdrop{false}.image((card.size() * pixelRatio).toSize()));
    QRadialGradient vignette(card.center(), 340);
    // The centre stays clear out to 80 points; from there the darkening grows to 0.28 at 340
    // points.
    vignette.setColorAt(80.0 / 340, Qt::transparent);
    vignette.setColorAt(1, GreyInk::black(0.28));
    stage.fillRect(card, vignette);
    // The border straddles the edge of the card, so with the clip still on its outer half would be
    // cut away.
    stage.setClipping(false);
    stage.strokePath(corners, QPen(GreyInk::white(0.12), 0.5));
    // The glass picture is a copy of the old backdrop; emptying it makes paintEvent() build it
    // again.
    stage_ = QImage();
}

void EditorCanvas::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The closed window keeps the canvas for its next opening, but not its two window-sized stage pictures: the
    // first frame draws them again.
    if (!window()->isVisible()) {
        // The test asks about the window, not the canvas, so a canvas hidden inside an open window
        // keeps its pictures and comes back without redrawing them.
        backdrop_ = QImage();
        stage_ = QImage();
    }
}

void EditorCanvas::paintEvent(QPaintEvent* event) {
    const double pixelRatio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * pixelRatio).toSize();
    // A resize shows up as a different size in device pixels, and an emptied backdrop has size
    // zero, so both lead to a new drawing here.
    if (backdrop_.size() != pixels) drawBackdrop(pixels, pixelRatio);
    const double scale = canvasScale();
    // While the canvas grows or shrinks its glass is drawn with every frame; at rest it is part of the stage.
    const bool glassInStage = ring_ && motion_.isScaleSettled();
    // Rebuilt when the picture is missing or was made at another scale. While the scale is still
    // moving this is skipped, which spares a window-sized copy on each frame.
    if (glassInStage && (stage_.isNull() || stageScale_ != scale)) {
        stage_ = backdrop_.copy();
        QPainter stage(&stage_);
        stage.setRenderHint(QPainter::Antialiasing);
        stage.scale(pixelRatio, pixelRatio);
        stage.translate(canvasCenter());
        stage.scale(scale, scale);
        painter_.paintGlass(stage, scale * pixelRatio);
        stageScale_ = scale;
    }
    QPainter painter(this);
    const QRect dirty = event->rect();
    // The source rectangle is in device pixels: at ratio 2, a dirty area at (10, 20) of 30 by 40
    // is read from (20, 40) at 60 by 80.
    painter.drawImage(dirty, glassInStage ? stage_ : backdrop_,
                      QRectF(QPointF(dirty.topLeft()) * pixelRatio, QSizeF(dirty.size()) * pixelRatio));
    if (!ring_) return;
    painter.translate(canvasCenter());
    painter.scale(scale, scale);
    // The last argument has the painter draw the glass just when the stage picture lacks it;
    // otherwise it would be laid down twice.
    painter_.paint(painter, model_, motion_, accent_, scale * pixelRatio, hasFocus() ? focusedItem_ : std::nullopt,
                   !glassInStage);
}

// The scale the motion heads for depends on the stage's size, so a resize goes through the model
// and the motion again.
void EditorCanvas::resizeEvent(QResizeEvent*) { refresh(); }

void EditorCanvas::changeEvent(QEvent* event) {
    // The stage's corners show the window's colour.
    if (event->type() == QEvent::PaletteChange) backdrop_ = QImage();
    QWidget::changeEvent(event);
}

// A press is just remembered. Whether it becomes a click or a drag is settled by the release or by
// the distance moved.
void EditorCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressedAt_ = event->position();
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (pressedAt_ && (event->buttons() & Qt::LeftButton)) {
        // The plate under the press is dragged, not the one the pointer has reached since. With a
        // start distance of 10, moving 6 across and 4 down is enough. Hover stays as it was while
        // the button is down.
        const auto plate = plateAt(*pressedAt_);
        if (plate && editable_ &&
            (event->position() - *pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            // Forgotten before the drag starts, so that no later move or release takes the same
            // press for a second drag or a click.
            pressedAt_.reset();
            startDrag(*plate);
        }
        return;
    }
    setHovered(plateAt(event->position()));
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return;
    const auto pressed = hitAt(*pressedAt_);
    pressedAt_.reset();
    const auto released = hitAt(event->position());
    // A click counts when press and release hit the same thing, so sliding off an item before
    // letting go cancels it.
    if (!(pressed == released)) return;
    using Kind = StageGeometry::Hit::Kind;
    switch (released.kind) {
    case Kind::plate: activate(released.index); break;
    case Kind::orb: activate(EditorCanvasPainter::firstOrbItem + released.index); break;
    case Kind::hub: activate(EditorCanvasPainter::hubItem); break;
    case Kind::annulus:
    case Kind::none:
        if (actions_.clear) actions_.clear();
        break;
    }
}

void EditorCanvas::leaveEvent(QEvent*) { setHovered(std::nullopt); }

void EditorCanvas::setHovered(std::optional<int> slot) {
    // Pointer moves within one plate end here and do not rebuild the model.
    if (slot == hoveredSlot_) return;
    hoveredSlot_ = slot;
    refresh();
}

void EditorCanvas::setDropTarget(std::optional<int> slot) {
    if (slot == dropTargetSlot_) return;
    dropTargetSlot_ = slot;
    refresh();
}

// Runs until the drag ends: exec() spins its own event loop, in which the drag and drop handlers
// below are called. The swap happens in dropEvent(), so the result of exec() is not needed. ring_
// is set here, because editable_ becomes true only together with a ring.
void EditorCanvas::startDrag(int slot) {
    auto* data = new QMimeData;
    data->setData(dragType(), QByteArray::fromStdString(StageGeometry::dragData(slot)));
    auto* drag = new QDrag(this);
    // The drag owns its data from here, and Qt disposes of the drag object itself once it is over.
    drag->setMimeData(data);
    const QPixmap preview = EditorCanvasPainter::dragChip(ring_->slots()[static_cast<std::size_t>(slot)],
                                                          devicePixelRatioF(), seeThrough_ && seeThrough_());
    drag->setPixmap(preview);
    // Half the pixmap's size in device pixels, brought back to points: a chip 120 pixels wide at
    // ratio 2 is held 30 points from its left edge.
    drag->setHotSpot(QPoint(preview.width() / 2, preview.height() / 2) / devicePixelRatioF());
    drag->exec(Qt::MoveAction);
}

bool EditorCanvas::takesDrop(const QDropEvent& event) const {
    // Any X client can offer a drop of our type; only a drag that started here knows what it carries. A drop from
    // another program has no source.
    return editable_ && event.source() == this && event.mimeData()->hasFormat(dragType());
}

void EditorCanvas::dragEnterEvent(QDragEnterEvent* event) {
    if (!takesDrop(*event)) return;
    // Accepted wherever the drag comes in, even between plates: Qt sends move events only after an
    // accepted enter, and dragMoveEvent() then decides place by place.
    event->acceptProposedAction();
    setDropTarget(plateAt(event->position()));
}

void EditorCanvas::dragMoveEvent(QDragMoveEvent* event) {
    if (!takesDrop(*event)) return;
    const auto plate = plateAt(event->position());
    setDropTarget(plate);
    if (plate) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void EditorCanvas::dragLeaveEvent(QDragLeaveEvent*) { setDropTarget(std::nullopt); }

void EditorCanvas::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the mark is cleared first, whichever way the drop
    // turns out.
    setDropTarget(std::nullopt);
    const auto target = plateAt(event->position());
    if (!target || !takesDrop(*event)) return;
    const QByteArray payload = event->mimeData()->data(dragType());
    const auto from = StageGeometry::parseDragData(std::string_view(payload.constData(), payload.size()));
    if (!from || *from == *target) return;
    event->acceptProposedAction();
    // The owner checks that both are slots of the Ring.
    if (actions_.swap) actions_.swap(static_cast<int>(std::clamp<std::int64_t>(*from, -1, 8)), *target);
}

bool EditorCanvas::isFocusable(int item) const {
    if (item < EditorCanvasPainter::hubItem) return item >= 0 && static_cast<std::size_t>(item) < model_.plates.size();
    if (item == EditorCanvasPainter::hubItem) return model_.hub.enabled;
    const auto orb = static_cast<std::size_t>(item - EditorCanvasPainter::firstOrbItem);
    return orb < model_.orbs.size() && model_.orbs[orb].selectable;
}

// Without a starting item the walk begins just outside the range, so its first step tests item 0
// or the last one. Items that cannot take focus are passed over; nullopt means the walk ran off
// the end.
std::optional<int> EditorCanvas::stepFocus(std::optional<int> from, bool forward) const {
    const int count = itemCount();
    int item = from ? *from : (forward ? -1 : count);
    for (item += forward ? 1 : -1; item >= 0 && item < count; item += forward ? 1 : -1)
        if (isFocusable(item)) return item;
    return std::nullopt;
}

// Returning true keeps Tab inside the canvas. Past the last or first item the base class moves
// focus on to the next or previous widget.
bool EditorCanvas::focusNextPrevChild(bool next) {
    if (hasFocus()) {
        if (const auto item = stepFocus(focusedItem_, next)) {
            focusedItem_ = item;
            update();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void EditorCanvas::focusInEvent(QFocusEvent* event) {
    // Shift+Tab enters at the last item. Any other way in keeps the item focused before, if it can
    // still take focus, and otherwise starts at the first.
    if (event->reason() == Qt::BacktabFocusReason) {
        focusedItem_ = stepFocus(std::nullopt, false);
    } else if (!focusedItem_ || !isFocusable(*focusedItem_)) {
        focusedItem_ = stepFocus(std::nullopt, true);
    }
    update();
}

void EditorCanvas::focusOutEvent(QFocusEvent*) { update(changed()); }

void EditorCanvas::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        if (actions_.clear) actions_.clear();
        return;
    }
    if (!focusedItem_) return QWidget::keyPressEvent(event);
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        activate(*focusedItem_);
        return;
    }
    // The arrows go round the plates, clockwise on Right and Down.
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    if ((forward || key == Qt::Key_Left || key == Qt::Key_Up) && event->modifiers() == Qt::NoModifier) {
        // From the hub or an orb the arrows count as if from plate 0, so Right goes to plate 1 and
        // Left to plate 7. Arrows with a modifier go to the base class.
        const int plate = *focusedItem_ < EditorCanvasPainter::hubItem ? *focusedItem_ : 0;
        focusedItem_ = (plate + (forward ? 1 : 7)) % 8;
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvane
