#pragma once

#include "Platform/PixelImage.hpp"

#include <QImage>

namespace orvane {

// A copy of `image` Qt can draw.
QImage toQImage(const PixelImage& image);

} // namespace orvane
