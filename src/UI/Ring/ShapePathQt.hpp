/*
 * Declares the conversion from a ShapePath to Qt's own path.
 */
#pragma once

#include "UI/Ring/ShapePath.hpp"

#include <QPainterPath>

namespace orvane {

QPainterPath toQPainterPath(const ShapePath& path);

} // namespace orvane
