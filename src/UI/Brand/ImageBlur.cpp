#include "UI/Brand/ImageBlur.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane {

namespace {

// One box pass along rows (or columns): every channel of a premultiplied pixel averaged over 2r+1 neighbours,
// with a running sum so the cost does not grow with the radius.
void boxPass(QImage& image, int r, bool rows) {
    const int lines = rows ? image.height() : image.width();
    const int length = rows ? image.width() : image.height();
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    const auto pixel = [&](int i, int j) -> QRgb& {
        const int x = rows ? j : i;
        const int y = rows ? i : j;
        return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
    };
    const int window = 2 * r + 1;
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < length; ++j) line[static_cast<std::size_t>(j)] = pixel(i, j);
        const auto at = [&](int j) -> QRgb { return j < 0 || j >= length ? 0 : line[static_cast<std::size_t>(j)]; };
        long a = 0, red = 0, green = 0, blue = 0;
        for (int j = -r; j <= r; ++j) {
            const QRgb c = at(j);
            a += qAlpha(c), red += qRed(c), green += qGreen(c), blue += qBlue(c);
        }
        for (int j = 0; j < length; ++j) {
            pixel(i, j) = qRgba(static_cast<int>(red / window), static_cast<int>(green / window),
                                static_cast<int>(blue / window), static_cast<int>(a / window));
            const QRgb in = at(j + r + 1);
            const QRgb out = at(j - r);
            a += qAlpha(in) - qAlpha(out);
            red += qRed(in) - qRed(out);
            green += qGreen(in) - qGreen(out);
            blue += qBlue(in) - qBlue(out);
        }
    }
}

} // namespace

QImage ImageBlur::blurred(const QImage& image, double radius) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of this half-width spread about as far as a Gaussian of the radius.
    const int r = static_cast<int>(std::lround(std::max(radius, 0.0) / 2));
    if (r == 0 || result.isNull()) return result;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(result, r, true);
        boxPass(result, r, false);
    }
    return result;
}

} // namespace orvane
