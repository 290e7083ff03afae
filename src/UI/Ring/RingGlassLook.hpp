#pragma once

#include "Core/Models/AppearanceScheme.hpp"
#include "Core/Models/RingMaterial.hpp"
#include "Platform/ColorSchemeService.hpp"

namespace orvane {

// What a glass surface is drawn with, before any drawing: every decision of the glass is here, so it is tested
// without a display, and the painter only does what the look says.
struct RingGlassLook {
    enum class Fill {
        solid,     // an opaque grey
        offscreen, // a gradient that reads as glass without anything to blur (images, or no backdrop to frost)
        frost,     // the blurred backdrop behind the Ring, darkened
    };

    // What the look depends on.
    struct Environment {
        RingMaterial material = RingMaterial::liquidGlass;
        AppearanceScheme scheme = AppearanceScheme::automatic;
        ColorScheme systemScheme = ColorScheme::light;
        bool reduceTransparency = false;
        bool offscreen = false;       // the Ring is rendered into an image
        bool backdropAvailable = true; // a frosted backdrop of what lies behind the Ring exists

        bool isDark() const;
        friend bool operator==(const Environment&, const Environment&) = default;
    };

    Fill fill = Fill::solid;
    double solidWhite = 0;   // grey level of the solid fill
    double overlayBlack = 0; // opacity of the black laid over the fill
    bool rimStroke = false;  // the thin light-catching edge

    // A glass surface: the annulus, or a plate, droplet or hub disc (`smoked` for the darker plates and droplets).
    // The system glass of newer systems does not exist here: liquid glass is drawn as frost.
    static RingGlassLook surface(bool isAnnulus, bool smoked, const Environment& environment);
    // The dark well behind the hub's content.
    static RingGlassLook hubWell(const Environment& environment);

    friend bool operator==(const RingGlassLook&, const RingGlassLook&) = default;
};

} // namespace orvane
