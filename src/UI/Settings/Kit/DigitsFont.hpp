#pragma once

#include <QFont>

namespace orvane {

// The system's fixed-width font at the size of `font`, in points or in pixels as `font` gives it, so a number
// keeps its width as its digits change.
QFont monospacedDigits(const QFont& font);

} // namespace orvane
