#pragma once

#include "Platform/ScreenBackdrop.hpp"

#include <QRect>

namespace orvane::ui {

// A desktop area as Qt's rectangle, for drawing in the desktop picture's pixels.
inline QRect toQRect(const DesktopArea& area) { return QRect(area.x, area.y, area.width, area.height); }

} // namespace orvane::ui
