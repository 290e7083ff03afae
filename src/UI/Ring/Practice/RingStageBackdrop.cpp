#include "UI/Ring/Practice/RingStageBackdrop.hpp"

#include "UI/Brand/BrandArtwork.hpp"

#include <QPainter>

#include <algorithm>
#include <map>
#include <tuple>

namespace orvane {

namespace {

constexpr std::size_t kKeptPictures = 8;

QImage drawBackdrop(bool warm, QSize pixels) {
    const char* name = warm ? "RingBackdropWarm" : "RingBackdropTeal";
    const int side = std::max(pixels.width(), pixels.height());
    const QImage square = BrandArtwork::render(name, {side, side});
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.drawImage(QPoint((pixels.width() - side) / 2, (pixels.height() - side) / 2), square);
    return result;
}

} // namespace

QImage RingStageBackdrop::image(QSize pixels) const {
    // Drawing the artwork takes milliseconds, and every new stage asks for the same few sizes: the last pictures
    // are kept (the main thread is the only caller).
    static std::map<std::tuple<bool, int, int>, QImage> kept;
    const auto key = std::make_tuple(warm, pixels.width(), pixels.height());
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
    if (kept.size() >= kKeptPictures) kept.clear();
    return kept[key] = drawBackdrop(warm, pixels);
}

} // namespace orvane
