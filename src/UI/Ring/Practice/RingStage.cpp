#include "UI/Ring/Practice/RingStage.hpp"

#include "UI/Brand/ImageBlur.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Ring/AppIconCache.hpp"
#include "UI/Ring/RingView.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <tuple>

namespace orvane {

namespace {

constexpr double kCanvas = RingResolverConfiguration::canvasDiameter;
// How far the glass spreads the backdrop behind it, in canvas points.
constexpr double kFrostRadius = 28;
constexpr std::size_t kKeptBlurs = 8;

} // namespace

RingStage::RingStage(RingPresentation& model, RingAppearance appearance, RingStageBackdrop backdrop, bool listens,
                     QWidget* parent)
    : QWidget(parent),
      model_(model),
      appearance_(appearance),
      backdrop_(backdrop),
      input_(new RingPracticeInputView(model, this)) {
    setListens(listens);
    const auto redraw = [this](const auto&) { update(); };
    observers_.push_back(model_.motion().observeFrame(redraw));
    observers_.push_back(model_.displayState().observe(redraw));
    observers_.push_back(model_.ring().observe(redraw));
    observers_.push_back(model_.isVisible().observe(redraw));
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
    input_->setScale(scale);
    applySize();
    update();
}

void RingStage::setStageSize(std::optional<QSize> size) {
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
    backdropCache_ = QImage();
    blurCache_ = QImage();
    frostCache_ = QImage();
    update();
}

void RingStage::setListens(bool listens) {
    input_->setAttribute(Qt::WA_TransparentForMouseEvents, !listens);
    input_->setFocusPolicy(listens ? Qt::StrongFocus : Qt::NoFocus);
    if (!listens && input_->hasFocus()) input_->clearFocus();
}

void RingStage::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

void RingStage::resizeEvent(QResizeEvent*) { input_->setGeometry(rect()); }

const QImage& RingStage::backdropImage(QSize pixels) const {
    if (backdropCache_.size() != pixels) backdropCache_ = backdrop_.image(pixels);
    return backdropCache_;
}

const QImage& RingStage::frostImage(QSize pixels, QRect canvas) const {
    if (blurCache_.size() != pixels || frostCanvas_.size() != canvas.size()) {
        // Blurring takes milliseconds and a new stage mostly asks for a picture an earlier one made.
        static std::map<std::tuple<bool, int, int, int>, QImage> kept;
        const auto key = std::make_tuple(backdrop_.warm, pixels.width(), pixels.height(), canvas.width());
        auto found = kept.find(key);
        if (found == kept.end()) {
            if (kept.size() >= kKeptBlurs) kept.clear();
            const double pixelsPerPoint = canvas.width() / kCanvas;
            found = kept.emplace(key, ImageBlur::blurred(backdropImage(pixels), kFrostRadius * pixelsPerPoint)).first;
        }
        blurCache_ = found->second;
        frostCache_ = QImage();
    }
    if (frostCache_.isNull() || frostCanvas_ != canvas) {
        // The canvas may reach past the stage; what lies outside is clipped away anyway.
        frostCache_ = canvas == blurCache_.rect() ? blurCache_ : blurCache_.copy(canvas);
        frostCanvas_ = canvas;
    }
    return frostCache_;
}

void RingStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double pixelRatio = devicePixelRatioF();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(bounds, cornerRadius_, cornerRadius_);
    painter.save();
    painter.setClipPath(clip);
    const QSize pixels(static_cast<int>(std::lround(width() * pixelRatio)), static_cast<int>(std::lround(height() * pixelRatio)));
    painter.drawImage(bounds, backdropImage(pixels));

    RingGlassLook::Environment glass;
    glass.material = appearance_.material;
    glass.scheme = appearance_.scheme;
    glass.systemScheme = OrvaneAccent::isDark(palette()) ? ColorScheme::dark : ColorScheme::light;
    glass.reduceTransparency = reduceTransparency_;
    // The frost blends with the stage's own backdrop, so it is there even when the stage is rendered to an image.
    glass.backdropAvailable = true;
    const double canvasSide = kCanvas * scale_;
    const QPointF origin((width() - canvasSide) / 2, (height() - canvasSide) / 2);
    const QRect canvasPixels(static_cast<int>(std::lround(origin.x() * pixelRatio)),
                             static_cast<int>(std::lround(origin.y() * pixelRatio)),
                             static_cast<int>(std::lround(canvasSide * pixelRatio)),
                             static_cast<int>(std::lround(canvasSide * pixelRatio)));
    const QImage& frost = frostImage(pixels, canvasPixels);
    painter.translate(origin);
    painter.scale(scale_, scale_);
    RingViewModel::Environment environment;
    environment.appearance = appearance_;
    AppIconCache::shared().fill(environment, model_);
    RingView::paint(painter, RingViewModel::make(model_, model_.motion().frame(), environment),
                    RingView::Glass{glass, &frost, scale_ * pixelRatio});
    painter.restore();
    painter.strokePath(clip, QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 0.5));
}

} // namespace orvane
