#pragma once

#include "Core/Models/AppearanceScheme.hpp"
#include "Platform/ColorSchemeService.hpp"

#include <QPalette>

namespace orvane {

// The look of every window of the program, its popover and its panels: automatic follows the desktop's scheme,
// keeping its own palette and style while it is light and drawing with the Fusion style in a dark palette while it
// is dark (a Qt without a platform theme never learns of a dark desktop); light and dark draw everything with the
// Fusion style in a light or a dark palette. Main thread only.
struct WindowAppearance {
    // Does nothing before there is a QApplication.
    static void apply(AppearanceScheme scheme, ColorScheme desktop = ColorScheme::light);
    static QPalette palette(bool dark);
};

} // namespace orvane
