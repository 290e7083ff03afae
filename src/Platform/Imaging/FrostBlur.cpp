#include "Platform/Imaging/FrostBlur.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvane {

namespace {

// Four planes of channel values (in the byte order of a pixel word in memory), one float a sample, in kept memory.
struct Planes {
    int width = 0;
    int height = 0;
    std::array<std::vector<float>, 4>& channels;

    Planes(int w, int h, std::array<std::vector<float>, 4>& memory) : width(w), height(h), channels(memory) {
        for (auto& c : channels) c.resize(static_cast<std::size_t>(w) * h);
    }
};

// Averages factor × factor blocks (fewer at the right and bottom edges) into `low`. Column sums of up to 16 rows of
// bytes fit in 16 bits, so the inner loop is plain integer adds over whole rows.
void reduce(const PixelImage& source, int factor, Planes& low, std::vector<std::uint16_t>& columns) {
    const int w = source.width;
    const int h = source.height;
    columns.resize(static_cast<std::size_t>(w) * 4);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.pixels.data());
    for (int by = 0; by < low.height; ++by) {
        std::fill(columns.begin(), columns.end(), std::uint16_t{0});
        const int rows = std::min(factor, h - by * factor);
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* row = bytes + static_cast<std::size_t>(by * factor + r) * w * 4;
            for (int i = 0; i < w * 4; ++i) columns[i] = static_cast<std::uint16_t>(columns[i] + row[i]);
        }
        for (int bx = 0; bx < low.width; ++bx) {
            const int cols = std::min(factor, w - bx * factor);
            std::array<std::uint32_t, 4> sums{};
            for (int x = bx * factor; x < bx * factor + cols; ++x)
                for (int c = 0; c < 4; ++c) sums[c] += columns[x * 4 + c];
            const float count = static_cast<float>(rows * cols);
            for (int c = 0; c < 4; ++c) low.channels[c][by * low.width + bx] = static_cast<float>(sums[c]) / count;
        }
    }
}

// One box pass of the given radius along a line of `count` samples `stride` apart, edges held.
void boxLine(float* line, int count, int stride, int radius, std::vector<float>& scratch) {
    scratch.resize(count);
    for (int i = 0; i < count; ++i) scratch[i] = line[i * stride];
    const auto at = [&](int i) { return scratch[std::clamp(i, 0, count - 1)]; };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    const float scale = 1.f / static_cast<float>(2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        line[i * stride] = sum * scale;
        sum += at(i + radius + 1) - at(i - radius);
    }
}

// Three box passes each way: close to a Gaussian.
void blur(Planes& planes, int radius, std::vector<float>& scratch) {
    for (auto& channel : planes.channels) {
        for (int pass = 0; pass < 3; ++pass) {
            for (int y = 0; y < planes.height; ++y)
                boxLine(channel.data() + static_cast<std::size_t>(y) * planes.width, planes.width, 1, radius, scratch);
            for (int x = 0; x < planes.width; ++x)
                boxLine(channel.data() + x, planes.height, planes.width, radius, scratch);
        }
    }
}

// Where output pixel i samples the reduced image: the left source index and the weight (0…256) of the right one.
struct Tap {
    int index;
    std::uint16_t weight;
};

std::vector<Tap> taps(int outputCount, int lowCount, int factor) {
    std::vector<Tap> out(outputCount);
    for (int i = 0; i < outputCount; ++i) {
        const double position = std::clamp((i + 0.5) / factor - 0.5, 0.0, static_cast<double>(lowCount - 1));
        const int index = std::min(static_cast<int>(position), std::max(lowCount - 2, 0));
        out[i] = {index, static_cast<std::uint16_t>(std::lround((position - index) * 256))};
    }
    return out;
}

// Scales the reduced image back up into `out` with bilinear filtering: each reduced row is widened once, then every
// output row blends two widened rows in 16-bit lanes (a byte times a weight of at most 256 fits).
void enlarge(const Planes& low, int width, int height, int factor, std::vector<std::uint16_t>& wide,
             std::uint32_t* out) {
    const auto across = taps(width, low.width, factor);
    const auto down = taps(height, low.height, factor);
    wide.resize(static_cast<std::size_t>(low.height) * width * 4);
    for (int ly = 0; ly < low.height; ++ly) {
        std::uint16_t* row = wide.data() + static_cast<std::size_t>(ly) * width * 4;
        for (int x = 0; x < width; ++x) {
            const Tap t = across[x];
            const int right = std::min(t.index + 1, low.width - 1);
            const float w = t.weight / 256.f;
            for (int c = 0; c < 4; ++c) {
                const auto& channel = low.channels[c];
                const float left = channel[ly * low.width + t.index];
                const float value = left + (channel[ly * low.width + right] - left) * w;
                // Averages of bytes stay within 0…255: rounding needs no clamp.
                row[x * 4 + c] = static_cast<std::uint16_t>(value + 0.5f);
            }
        }
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    for (int y = 0; y < height; ++y) {
        const Tap t = down[y];
        const std::uint16_t* top = wide.data() + static_cast<std::size_t>(t.index) * width * 4;
        const std::uint16_t* bottom =
            wide.data() + static_cast<std::size_t>(std::min(t.index + 1, low.height - 1)) * width * 4;
        const auto wb = t.weight;
        const auto wt = static_cast<std::uint16_t>(256 - wb);
        std::uint8_t* row = bytes + static_cast<std::size_t>(y) * width * 4;
        for (int i = 0; i < width * 4; ++i)
            row[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(top[i] * wt + bottom[i] * wb) >> 8);
    }
}

bool hasPixels(const PixelImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height;
}

double pixelsPerPoint(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

} // namespace

PixelImage FrostBlur::apply(const PixelImage& source, double radius) {
    if (!hasPixels(source)) return source;
    PixelImage out(source.width, source.height);
    FrostBlur().applyInto(source, radius, out.pixels.data());
    return out;
}

PixelImage FrostBlur::backdrop(const PixelImage& captured, double scale) {
    return apply(captured, backdropRadius * pixelsPerPoint(scale));
}

bool FrostBlur::backdropInto(const PixelImage& captured, double scale, std::uint32_t* out) {
    return applyInto(captured, backdropRadius * pixelsPerPoint(scale), out);
}

bool FrostBlur::applyInto(const PixelImage& source, double radius, std::uint32_t* out) {
    if (!hasPixels(source)) return false;
    if (!std::isfinite(radius) || radius < 1) radius = 1;
    // Reduce so that the blur itself works on a radius of a few pixels, whatever the requested one.
    const int factor = std::clamp(static_cast<int>(std::lround(radius / 4)), 1, 16);
    Planes low((source.width + factor - 1) / factor, (source.height + factor - 1) / factor, planes_);
    reduce(source, factor, low, columns_);
    blur(low, std::max(1, static_cast<int>(std::lround(radius / factor / 2))), line_);
    enlarge(low, source.width, source.height, factor, wide_, out);
    return true;
}

} // namespace orvane
