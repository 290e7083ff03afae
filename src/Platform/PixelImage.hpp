#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace orvane {

// An image in memory: rows top to bottom, one 32-bit word a pixel, 0xAARRGGBB with premultiplied alpha (the layout
// of Qt's ARGB32_Premultiplied, so the drawing code wraps it without copying).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    PixelImage() = default;
    PixelImage(int width, int height, std::uint32_t fill = 0)
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill) {}
    // A picture whose pixels were handed on is empty, not a size without pixels to write into.
    PixelImage(const PixelImage&) = default;
    PixelImage& operator=(const PixelImage&) = default;
    PixelImage(PixelImage&& other) noexcept
        : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)),
          pixels(std::exchange(other.pixels, {})) {}
    PixelImage& operator=(PixelImage&& other) noexcept {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        pixels = std::exchange(other.pixels, {});
        return *this;
    }

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    friend bool operator==(const PixelImage&, const PixelImage&) = default;
};

} // namespace orvane
