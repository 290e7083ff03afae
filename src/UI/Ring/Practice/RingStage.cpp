/*
 * Paints a practice Ring over a rounded backdrop and lays an input view on top of it. Signals from
 * the presentation and setters ask for an update, and paintEvent then draws in layers: the clipped
 * backdrop, the Ring with blurred backdrop as its glass, and the edge line. The costly pictures
 * are cached by size, so an animation frame redraws little more than the Ring. Blurs are also
 * shared between stages through keptBlurs. Setters that change what a picture shows must drop that
 * picture, because the size checks alone would not notice.
 */
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Ring/Practice/RingStageShadow.hpp"

#include "UI/Brand/ImageBlur.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Ring/AppIconCache.hpp"
#include "UI/Ring/RingView.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace orvane {

namespace {

constexpr double kCanvas = RingResolverConfiguration::canvasDiameter;
// How far the glass spreads the backdrop behind it, in canvas points.
constexpr double kFrostRadius = 28;
// When this many blurs are kept, the next new one empties the whole map before it is added.
constexpr std::size_t kKeptBlurs = 8;
// Blurring takes milliseconds and a new stage mostly asks for a picture an earlier one made.
std::map<std::tuple<bool, int, int, int>, QImage> keptBlurs;

} // namespace

// Empties the shared stores. A living stage still holds its own images and goes on painting with
// them.
void RingStage::forgetKeptPictures() {
    keptBlurs.clear();
    RingStageBackdrop::forgetKeptPictures();
    RingStageShadow::forgetKeptPictures();
}

RingStage::RingStage(RingPresentation& model, RingAppearance appearance, RingStageBackdrop backdrop, bool listens,
                     QWidget* parent)
    : QWidget(parent),
      model_(model),
      appearance_(appearance),
      backdrop_(backdrop),
      input_(new RingPracticeInputView(model, this)) {
    setListens(listens);
    const auto redraw = [this](const auto&) { update(); };
    // Calls to update are merged by Qt, so several signals in one turn lead to one repaint.
    observers_.push_back(model_.motion().observeFrame(redraw));
    observers_.push_back(model_.displayState().observe(redraw));
    observers_.push_back(model_.ring().observe(redraw));
    observers_.push_back(model_.isVisible().observe(redraw));
    observers_.push_back(model_.hub().observe(redraw));
    observers_.push_back(AppIconCache::shared().observeLoaded([this] { update(); }));
    setScale(1);
}

void RingStage::setReduceTransparency(bool reduce) {
    if (reduce == reduceTransparency_) return;
    reduceTransparency_ = reduce;
    update();
}

void RingStage::setScale(double scale) {
    scale_ = scale;
    // The input view must use the same scale as the painting, or clicks would land on other Ring
    // points than those drawn.
    input_->setScale(scale);
    applySize();
    update();
}

void RingStage::setStageSize(std::optional<QSize> size) {
    // A given size replaces the scaled square, and an empty one brings the square back. The scale
    // of the Ring does not change; paintEvent centres the canvas in the new size.
    stageSize_ = size;
    applySize();
}

void RingStage::applySize() {
    const int side = static_cast<int>(std::lround(kCanvas * scale_));
    setFixedSize(stageSize_.value_or(QSize(side, side)));
}

void RingStage::setAppearance(const RingAppearance& appearance) {
    if (appearance == appearance_) return;
    appearance_ = appearance;
    update();
}

void RingStage::setBackdrop(RingStageBackdrop backdrop) {
    if (backdrop == backdrop_) return;
    backdrop_ = backdrop;
    // The new backdrop has the same pixel size as the old one, so the size checks would keep the
    // old pictures; they are dropped by hand.
    backdropCache_ = QImage();
    blurCache_ = QImage();
    frostCache_ = QImage();
    pictures_ = {};
    update();
}

void RingStage::setListens(bool listens) {
    // With this attribute the mouse goes through to the widget below. Changing the focus policy
    // does not take focus away, so a stage that stops listening also clears it, or keys would
    // still reach the Ring.
    input_->setAttribute(Qt::WA_TransparentForMouseEvents, !listens);
    input_->setFocusPolicy(listens ? Qt::StrongFocus : Qt::NoFocus);
    if (!listens && input_->hasFocus()) input_->clearFocus();
}

void RingStage::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    // The kept ground is clipped to the corners and the kept edge is drawn along them, so both are
    // out of date.
    pictures_ = {};
    update();
}

void RingStage::resizeEvent(QResizeEvent*) { input_->setGeometry(rect()); }

const QImage& RingStage::backdropImage(QSize pixels) const {
    if (backdropCache_.size() != pixels) backdropCache_ = backdrop_.image(pixels);
    return backdropCache_;
}

const QImage& RingStage::frostImage(QSize pixels, QRect canvas) const {
    // The blur depends on the canvas's size, which sets the radius, but not on its position. A
    // canvas that only moves keeps the blur and needs just a new cut below.
    if (blurCache_.size() != pixels || frostCanvas_.size() != canvas.size()) {
        const auto key = std::make_tuple(backdrop_.warm, pixels.width(), pixels.height(), canvas.width());
        auto found = keptBlurs.find(key);
        if (found == keptBlurs.end()) {
            if (keptBlurs.size() >= kKeptBlurs) keptBlurs.clear();
            // The radius is given in canvas points: at two pixels a point it becomes 28 × 2 = 56
            // pixels.
            const double pixelsPerPoint = canvas.width() / kCanvas;
            found = keptBlurs.emplace(key, ImageBlur::blurred(backdropImage(pixels), kFrostRadius * pixelsPerPoint)).first;
        }
        blurCache_ = found->second;
        // The old cut came from the previous blur, so it is cleared to force a new one even if the
        // canvas stayed put.
        frostCache_ = QImage();
    }
    if (frostCache_.isNull() || frostCanvas_ != canvas) {
        // The canvas may reach past the stage; what lies outside is clipped away anyway.
        frostCache_ = canvas == blurCache_.rect() ? blurCache_ : blurCache_.copy(canvas);
        frostCanvas_ = canvas;
    }
    return frostCache_;
}

QPainterPath RingStage::edge() const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width(), height()), cornerRadius_, cornerRadius_);
    return shape;
}

namespace {

QImage clearPicture(QSize points, double pixelScale) {
    QImage picture(QSize(static_cast<int>(std::lround(points.width() * pixelScale)),
                         static_cast<int>(std::lround(points.height() * pixelScale))),
                   QImage::Format_ARGB32_Premultiplied);
    // The ratio lets painters work in points: 340 points at a scale of 1.5 make a picture 510
    // pixels wide that still measures 340.
    picture.setDevicePixelRatio(pixelScale);
    picture.fill(Qt::transparent);
    return picture;
}

bool fits(const QImage& picture, QSize points, double pixelScale) {
    return !picture.isNull() && picture.devicePixelRatio() == pixelScale &&
           picture.size() == QSize(static_cast<int>(std::lround(points.width() * pixelScale)),
                                   static_cast<int>(std::lround(points.height() * pixelScale)));
}

} // namespace

// Looks for a kept pair that matches the stage size, the drawing scale and the backdrop pixels,
// and otherwise makes one. New pairs fill the slots in turn, so painting on targets of different
// scales need not rebuild them each time. Emptied slots hold null images, which fits turns down.
// The reference lasts until its slot is filled again or pictures_ is reset.
const RingStage::Pictures& RingStage::pictures(double pixelScale, QSize backdropPixels) {
    for (const Pictures& kept : pictures_) {
        if (fits(kept.ground, size(), pixelScale) && kept.backdrop == backdropPixels) return kept;
    }
    Pictures& made = pictures_[nextPictures_];
    nextPictures_ = (nextPictures_ + 1) % pictures_.size();
    made.backdrop = backdropPixels;
    made.ground = clearPicture(size(), pixelScale);
    // Both painters end when the function returns, before the caller draws from the pictures.
    QPainter ground(&made.ground);
    ground.setRenderHint(QPainter::Antialiasing);
    ground.setClipPath(edge());
    ground.drawImage(QRectF(0, 0, width(), height()), backdropImage(backdropPixels));
    made.edge = clearPicture(size(), pixelScale);
    QPainter line(&made.edge);
    line.setRenderHint(QPainter::Antialiasing);
    line.strokePath(edge(), QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 0.5));
    return made;
}

void RingStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double pixelRatio = devicePixelRatioF();
    // The pictures are drawn at the pixels of whatever the stage is painted on, which may have more than the screen.
    const QTransform device = painter.deviceTransform();
    // m11 is the horizontal scale only while the transform merely moves or scales, as when the
    // stage is rendered to a larger image; under rotation or shear it is not, and the widget's own
    // pixel ratio is used.
    const double drawnScale = device.type() <= QTransform::TxScale ? device.m11() : pixelRatio;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    const QSize pixels(static_cast<int>(std::lround(width() * pixelRatio)), static_cast<int>(std::lround(height() * pixelRatio)));
    const Pictures& kept = pictures(drawnScale, pixels);
    painter.drawImage(bounds, kept.ground);
    // The clip, the shift and the scale below apply to the Ring alone; the matching restore
    // removes them before the edge is drawn.
    painter.save();
    painter.setClipPath(edge());

    RingGlassLook::Environment glass;
    glass.material = appearance_.material;
    glass.scheme = appearance_.scheme;
    glass.systemScheme = OrvaneAccent::isDark(palette()) ? ColorScheme::dark : ColorScheme::light;
    glass.reduceTransparency = reduceTransparency_;
    // The frost blends with the stage's own backdrop, so it is there even when the stage is rendered to an image.
    glass.backdropAvailable = true;
    const double canvasSide = kCanvas * scale_;
    // The canvas is centred: a 680 point canvas at scale 0.5 is 340 wide, so in a stage of 740 by
    // 500 it starts at 200, 80. The origin is negative when the stage is smaller than the canvas.
    const QPointF origin((width() - canvasSide) / 2, (height() - canvasSide) / 2);
    const QRect canvasPixels(static_cast<int>(std::lround(origin.x() * pixelRatio)),
                             static_cast<int>(std::lround(origin.y() * pixelRatio)),
                             static_cast<int>(std::lround(canvasSide * pixelRatio)),
                             static_cast<int>(std::lround(canvasSide * pixelRatio)));
    const QImage& frost = frostImage(pixels, canvasPixels);
    painter.translate(origin);
    // From here the painter works in canvas points, whatever the stage's scale.
    painter.scale(scale_, scale_);
    RingViewModel::Environment environment;
    environment.appearance = appearance_;
    environment.viewScale = scale_;
    AppIconCache::shared().fill(environment, model_);
    // The third glass value is pixels per canvas point: a scale of 0.5 on a target with two pixels
    // a point gives 1.
    RingView::paint(painter, RingViewModel::make(model_, model_.motion().frame(), environment),
                    RingView::Glass{glass, &frost, scale_ * drawnScale, &ringCache_});
    painter.restore();
    // The edge's line lies along the sides: only those bands of its picture are blended.
    const double band = std::min({cornerRadius_ + 1, bounds.width() / 2, bounds.height() / 2});
    // The side strips start below the top band and stop above the bottom one, so no part of the
    // translucent line is blended twice. With a radius of 20 on a 200 point square the band is 21
    // and the sides are 158 tall. Holding the band to half the width and height keeps the strips
    // from overlapping.
    for (const QRectF& strip : {QRectF(0, 0, bounds.width(), band), QRectF(0, bounds.height() - band, bounds.width(), band),
                                QRectF(0, band, band, bounds.height() - 2 * band),
                                QRectF(bounds.width() - band, band, band, bounds.height() - 2 * band)}) {
        // The target is in points, but the source rectangle counts the picture's own pixels, hence
        // the factor.
        painter.drawImage(strip, kept.edge,
                          QRectF(strip.x() * drawnScale, strip.y() * drawnScale, strip.width() * drawnScale,
                                 strip.height() * drawnScale));
    }
}

} // namespace orvane
