#pragma once

#include "Core/Math/Size.hpp"
#include "Core/Ring/RingRim.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "UI/Ring/RingGlassLook.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <QImage>
#include <QPainter>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// The Ring's glass (well, annulus or plates, hub disc and the rim's edge) kept as a picture while nothing it is
// drawn from changes. Filling those large antialiased shapes is most of a frame's cost, yet while the Ring rests
// they are the same picture every frame. While they move (the rim swells as the Ring opens, leans, wobbles) a
// picture would be drawn for one frame only, so none is kept until the same glass is asked for twice in a row.
// The Ring's scale, lift and opacity are applied when the picture is drawn. One cache per window.
class RingGlassCache {
public:
    // Everything the picture is drawn from.
    struct Key {
        RingStyle style = RingStyle::segmentedGlass;
        RingRim::Samples rim{};
        Size lean;
        Size hubOffset;
        std::vector<RingViewModel::Plate> plates;
        RingGlassLook::Environment environment;
        double pixelScale = 1; // pixels per canvas point
        friend bool operator==(const Key&, const Key&) = default;
    };

    // The picture for `key`, or null when the glass differs from the last frame's (the caller draws it directly).
    // A picture is drawn by `draw`, which gets a painter on a transparent canvas of `side` points (pixelScale
    // pixels each) with the origin in the middle.
    const QImage* picture(Key key, double side, const std::function<void(QPainter&)>& draw);
    // How many times a picture was drawn (a measure of how well the cache serves).
    int drawCount() const { return drawCount_; }

private:
    std::optional<Key> key_; // the last frame's glass
    QImage picture_;
    bool isDrawn_ = false; // the picture shows key_
    int drawCount_ = 0;
};

} // namespace orvane
