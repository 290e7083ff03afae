#pragma once

#include "Core/Math/Size.hpp"
#include "Core/Ring/RingRim.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "UI/Ring/RingGlassLook.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Parts of the Ring kept as pictures between frames while what they are drawn from stays the same; the Ring's
// and each slice's scale, position and opacity are applied when a picture is drawn, so the opening motion reuses
// them. One cache per window.
//
// The glass (well, annulus or plates, hub disc and the rim's edge): filling those large antialiased shapes is
// most of a frame's cost, yet while the Ring rests they are the same picture every frame. While they move (the
// rim swells as the Ring opens, leans, wobbles) a picture would serve one frame only, so none is kept until the
// same glass is asked for twice in a row.
//
// The slices (halo, glyph, mark and label): their text costs the most after the glass and changes only when a
// slice is lit, relabelled or rescaled, so each slice's picture is kept from one frame, and one Ring, to the next.
class RingViewCache {
public:
    // Everything the glass is drawn from.
    struct GlassKey {
        RingStyle style = RingStyle::segmentedGlass;
        RingRim::Samples rim{};
        Size lean;
        Size hubOffset;
        std::vector<RingViewModel::Plate> plates;
        RingGlassLook::Environment environment;
        double pixelScale = 1; // pixels per canvas point
        friend bool operator==(const GlassKey&, const GlassKey&) = default;
    };

    // Everything a slice's picture is drawn from.
    struct SliceKey {
        RingViewModel::Slice slice; // its place and opacity left out
        double pixelScale = 1;      // pixels per point of the slice, its own scale included
        friend bool operator==(const SliceKey&, const SliceKey&) = default;
    };

    // Draws a part on a transparent picture, in points, with the part's origin where the caller's is.
    using Draw = std::function<void(QPainter&)>;

    // The glass for `key` over the canvas square of `side` points centred on the origin, or null when it differs
    // from the last frame's (the caller draws it directly).
    const QImage* glass(GlassKey key, double side, const Draw& draw);
    // The picture of the slice `id` covering `area` (points around the slice's centre), drawn anew when its key
    // changed.
    const QImage* slice(const std::string& id, SliceKey key, const QRectF& area, const Draw& draw);
    // How many pictures were drawn (a measure of how well the cache serves).
    int drawCount() const { return drawCount_; }

    // Draws a picture made at `pixelScale` pixels per point with its top left corner at `topLeft`: copied pixel
    // for pixel when the painter's scale is the picture's (at rest), resampled smoothly otherwise.
    static void drawPicture(QPainter& painter, const QImage& picture, QPointF topLeft, double pixelScale);

private:
    struct Kept {
        QImage picture;
        bool isDrawn = false;
    };
    void render(Kept& kept, const QRectF& area, double pixelScale, const Draw& draw);

    std::optional<GlassKey> glassKey_; // the last frame's glass
    Kept glass_;
    std::map<std::string, std::pair<SliceKey, Kept>> slices_;
    int drawCount_ = 0;
};

} // namespace orvane
