#pragma once

#include "UI/Ring/RingGlassLook.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace orvane {

class RingViewCache;

// Draws one Ring exactly as its view model says: glass, rim, slices, fan, hub and marker, on a canvas of
// `RingResolverConfiguration::canvasDiameter` points with the Ring's centre in the middle. The painter's
// transform maps points to pixels; the host scales it.
class RingView {
public:
    // The side of the hub's artwork, in points of the Ring.
    static constexpr double artworkDiameter = 120;
    // The most points of the screen a cover fills: the hub's artwork in a Ring of the largest size.
    static constexpr double largestArtworkPoints() { return artworkDiameter * RingAppearance::sizeRange.upper; }

    struct Glass {
        RingGlassLook::Environment environment;
        const QImage* frost = nullptr; // the blurred backdrop behind the canvas, for a frost look
        double displayScale = 1;       // pixels per point: the rim's edge is one pixel wide
        RingViewCache* cache = nullptr; // keeps parts between frames; all drawn afresh every frame without one
    };

    static void paint(QPainter& painter, const RingViewModel& model, const Glass& glass);
    // Draws the glass of a frame of `model` into the glass's cache now, when the frame would not find it kept: for
    // a frame about to be shown, drawn ahead while nothing else is. Only a rim bent out of the plain circle needs
    // it; the plain Ring's glass is kept by the Rings that show it.
    static void keepGlass(const RingViewModel& model, const Glass& glass);
    // What the Ring's glass covers in this frame, on the canvas (points from its top-left corner), and never less
    // than it covers grown full size: the rim as bent now, the droplets and the plates. A window that cannot be
    // see-through is cut to it, so the desktop shows everywhere else.
    static QPainterPath outline(const RingViewModel& model);
    // Renders the presentation's current frame into an image of the whole canvas at `scale` pixels per point,
    // as a host that shows the Ring as a picture does (no frame clock is involved).
    static QImage render(const RingPresentation& model, const RingViewModel::Environment& environment,
                         RingGlassLook::Environment glass, double scale);
};

} // namespace orvane
