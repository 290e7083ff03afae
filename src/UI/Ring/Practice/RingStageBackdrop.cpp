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

// Drawing the artwork takes milliseconds, and every new stage asks for the same few sizes: the last pictures are
// kept (the main thread is the only caller).
std::map<std::tuple<bool, int, int>, QImage> keptBackdrops;

} // namespace

void RingStageBackdrop::forgetKeptPictures() { keptBackdrops.clear(); }

QImage RingStageBackdrop::image(QSize pixels) const {
    const auto key = std::make_tuple(warm, pixels.width(), pixels.height());
    if (const auto found = keptBackdrops.find(key); found != keptBackdrops.end()) return found->second;
    if (keptBackdrops.size() >= kKeptPictures) keptBackdrops.clear();
    return keptBackdrops[key] = drawBackdrop(warm, pixels);
}

} // namespace orvane
