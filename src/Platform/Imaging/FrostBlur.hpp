#pragma once

#include "Platform/PixelImage.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace orvane {

// Frosts an image: a wide, soft blur, made cheap enough to run while a window opens by blurring a reduced copy and
// scaling it back up smoothly (a blur that wide keeps no detail the reduction could lose).
//
// A FrostBlur keeps its working memory from one frost to the next: most of a frost's cost was giving fresh pages to
// its buffers, not the blur itself.
class FrostBlur {
public:
    // How wide the frost of glass over the desktop is, in points.
    static constexpr double backdropRadius = 24;

    // `radius` is in the image's pixels; the result has the source's size.
    static PixelImage apply(const PixelImage& source, double radius);
    // A capture of the desktop frosted as glass over it, on a screen of `scale` device pixels per point (so the
    // blur is the same size in points on every screen).
    static PixelImage backdrop(const PixelImage& captured, double scale);
    // backdrop() written into `out`: the capture's size, its rows `captured.width` pixels apart. False, with nothing
    // written, for an image without pixels.
    bool backdropInto(const PixelImage& captured, double scale, std::uint32_t* out);

private:
    bool applyInto(const PixelImage& source, double radius, std::uint32_t* out);

    std::array<std::vector<float>, 4> planes_; // the reduced image, one plane a channel
    std::vector<std::uint16_t> columns_;       // column sums of a band of source rows
    std::vector<std::uint16_t> wide_;          // the reduced rows widened to the source's width
    std::vector<float> line_;                  // one line of a box pass
};

} // namespace orvane
