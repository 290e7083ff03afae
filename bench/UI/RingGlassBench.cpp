#include "Platform/Imaging/FrostBlur.hpp"
#include "UI/Ring/RingGlassPainter.hpp"
#include "UI/Ring/RingRimShape.hpp"
#include "UI/Ring/ShapePathQt.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace orvane;

// The 680-point Ring canvas on a screen of scale 2, and the frost radius of the screen backdrop (24 points).
constexpr int side = 1360;
constexpr double radius = 48;

// A busy desktop: stripes and a gradient, so the blur has something to do.
PixelImage desktop() {
    PixelImage image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.pixels[y * side + x] = 0xFF000000u | static_cast<std::uint32_t>((x / 7) % 2 ? 0xE0 : 0x30) << 16 |
                                         static_cast<std::uint32_t>(y * 255 / side) << 8 |
                                         static_cast<std::uint32_t>((x + y) % 256);
    return image;
}

// Frosting the captured screen area behind the Ring (the capture itself excluded): done once as the Ring opens.
void BM_FrostBackdrop(benchmark::State& state) {
    const PixelImage captured = desktop();
    for (auto _ : state) benchmark::DoNotOptimize(FrostBlur::apply(captured, radius));
}
BENCHMARK(BM_FrostBackdrop)->Unit(benchmark::kMillisecond);

// Painting the frosted annulus for one frame, from the backdrop made at open.
void BM_PaintFrostedAnnulus(benchmark::State& state) {
    PixelImage frost = FrostBlur::apply(desktop(), radius);
    const QImage backdrop(reinterpret_cast<const uchar*>(frost.pixels.data()), side, side,
                          QImage::Format_ARGB32_Premultiplied);
    const QPainterPath shape = toQPainterPath(RingRimShape{std::vector<double>(180, 0), 56}.path({{0, 0}, 680, 680}));
    const RingGlassLook look = RingGlassLook::surface(true, false, {});
    QImage target(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.scale(2, 2);
        RingGlassPainter::paint(painter, shape, look, &backdrop, QRectF(0, 0, 680, 680));
    }
}
BENCHMARK(BM_PaintFrostedAnnulus)->Unit(benchmark::kMillisecond);

} // namespace
