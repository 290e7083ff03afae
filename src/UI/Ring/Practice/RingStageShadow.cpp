#include "UI/Ring/Practice/RingStageShadow.hpp"

#include "UI/Brand/ImageBlur.hpp"

#include <QPainter>
#include <QPainterPath>

#include <map>
#include <tuple>

namespace orvane {

namespace {

constexpr std::size_t kKeptShadows = 8;

// Blurring takes milliseconds and every new stage (each pane shown, each page rebuilt) casts a shadow an earlier
// stage of the same size already cast.
std::map<std::tuple<int, int, double>, QImage> keptShadows;

// The blurred shadow of a stage of `side` (the margin included) with corners of `cornerRadius`.
QImage blurredShadow(QSize side, double cornerRadius) {
    const auto key = std::make_tuple(side.width(), side.height(), cornerRadius);
    if (const auto found = keptShadows.find(key); found != keptShadows.end()) return found->second;
    const int margin = RingStageShadow::margin();
    QImage shape(side, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter draw(&shape);
    draw.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(margin, margin, side.width() - 2 * margin, side.height() - 2 * margin), cornerRadius,
                           cornerRadius);
    draw.fillPath(outline, QColor::fromRgbF(0, 0, 0, 0.1f));
    draw.end();
    if (keptShadows.size() >= kKeptShadows) keptShadows.clear();
    return keptShadows.emplace(key, ImageBlur::blurred(shape, RingStageShadow::radius)).first->second;
}

} // namespace

void RingStageShadow::forgetKeptPictures() { keptShadows.clear(); }

void RingStageShadow::paint(QPainter& painter, QRect stage, double cornerRadius) {
    const int margin = RingStageShadow::margin();
    const QSize side = stage.size() + QSize(2 * margin, 2 * margin);
    if (image_.size() != side || cornerRadius_ != cornerRadius) {
        image_ = blurredShadow(side, cornerRadius);
        cornerRadius_ = cornerRadius;
    }
    painter.drawImage(stage.topLeft() - QPoint(margin, margin) + QPoint(0, static_cast<int>(offset)), image_);
}

} // namespace orvane
