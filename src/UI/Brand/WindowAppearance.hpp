#pragma once

#include "Core/Models/AppearanceScheme.hpp"

#include <QPalette>

namespace orvane {

// The look of every window of the program, its popover and its panels: automatic keeps the desktop's own palette
// and style; light and dark draw everything with the Fusion style in a light or a dark palette. Main thread only.
struct WindowAppearance {
    // Does nothing before there is a QApplication.
    static void apply(AppearanceScheme scheme);
    static QPalette palette(bool dark);
};

} // namespace orvane
