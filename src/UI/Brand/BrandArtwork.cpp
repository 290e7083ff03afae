/*
 * Draws named SVG artwork from the program's resources into transparent images. Drawing and
 * measuring share one lookup that parses a file on first request and keeps the result, so either
 * may come first. Forgetting empties that store.
 */
#include "UI/Brand/BrandArtwork.hpp"

#include "Base/Support/Log.hpp"

#include <QPainter>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <string>

namespace orvane {

namespace {

// Each artwork's parsed drawing, kept between pictures until forget().
std::map<std::string, std::unique_ptr<QSvgRenderer>, std::less<>> renderers;

// A name that fails to parse is kept as a null entry, so it is logged once and not tried again
// until forget(). The map owns the drawing, so the pointer holds only until then.
QSvgRenderer* renderer(std::string_view name) {
    if (auto it = renderers.find(name); it != renderers.end()) return it->second.get();
    auto svg = std::make_unique<QSvgRenderer>(QStringLiteral(":/brand/%1.svg").arg(QString::fromUtf8(name.data(), static_cast<int>(name.size()))));
    if (!svg->isValid()) {
        logLine("Orvane: missing artwork " + std::string(name));
        svg.reset();
    }
    return renderers.emplace(std::string(name), std::move(svg)).first->second.get();
}

} // namespace

QImage BrandArtwork::render(std::string_view name, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer* svg = renderer(name);
    if (!svg || pixels.isEmpty()) return image;
    const QSizeF natural = svg->viewBoxF().size();
    // A 200 by 100 drawing asked for at 64 by 64 becomes 64 by 32, painted 16 pixels down.
    const QSizeF fitted = natural.scaled(QSizeF(pixels), Qt::KeepAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg->render(&painter, QRectF(QPointF((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2), fitted));
    return image;
}

void BrandArtwork::forget() { renderers.clear(); }

QSizeF BrandArtwork::naturalSize(std::string_view name) {
    QSvgRenderer* svg = renderer(name);
    return svg ? svg->viewBoxF().size() : QSizeF();
}

} // namespace orvane
