#pragma once

#include "Base/Math/Size.hpp"
#include "Core/Ring/RingRim.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "UI/Ring/RingGlassLook.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <array>
#include <functional>
#include <map>
#include <memory>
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
// Ring leans, the rim wobbles) a picture would serve one frame only, so none is kept until the same glass is asked
// for twice in a row. The rim swelling evenly (the breath of a Ring opening) does not count as moving: a picture
// drawn at a nearby swell serves, scaled by the caller. A few glass pictures are kept, so the plain Ring every
// opening starts from survives the Ring before resting with its rim bent toward the pointer. An opening after a
// Ring that closed bent (released toward a slot) starts with that bend springing back: the glass of its first
// frame can be drawn ahead, once the Ring before has closed (keepGlass).
// Frosted glass is kept the same way, but a picture of it serves only copied pixel for pixel where it was made, for
// the same frost and rim: the frost stays in place behind glass that moves, grows or swells, so only the Ring at rest
// (as the Appearance preview's between its openings) draws it from a picture. While a plain Ring opens, its frosted
// glass is kept with the frost left out: the frost is filled into the rim's disc on the device and the picture drawn
// over it, scaled.
//
// The slices (halo, glyph, mark and label) and the hub's content (disc, artwork and text): their text costs the
// most after the glass and changes only when a slice is lit, relabelled or rescaled or the hub says something
// else, so each picture is kept from one frame, and one Ring, to the next. The last few looks of each are kept,
// so a Ring that closed with a slot lit opens the next one with the pictures of its unlit slots and plain hub.
class RingViewCache {
public:
    // Everything the glass is drawn from, its rim's even swell aside.
    struct GlassKey {
        RingStyle style = RingStyle::segmentedGlass;
        RingRim::Samples rim{}; // the rim's shape, less its swell
        Size lean;
        Size hubOffset;
        std::vector<RingViewModel::Plate> plates;
        RingGlassLook::Environment environment;
        double pixelScale = 1; // pixels per canvas point
        // Frosted glass: the frost's picture (its cache key, 0 for glass without frost), where it lies in the Ring's
        // points, and where the Ring's origin falls within a device pixel. The frost stays in place on the device,
        // so such a picture serves only drawn pixel for pixel where it was made.
        qint64 frost = 0;
        QRectF frostArea;
        QPointF pixelPhase;
        // Frosted glass drawn with its frost left out as holes, for the frost to be filled beneath it where the glass
        // is on the device: such a picture serves scaled, like glass without frost.
        bool frostLeftOut = false;
        // Rims this close are the same glass: a thousandth of a point never shows, and the same motion stepped over
        // the same time lands that close however the clock rounded the time.
        static constexpr double rimTolerance = 1e-3;
        // The rim is the plain circle, however swollen (the glass every opening starts from).
        bool isPlainRim() const { return rim == RingRim::Samples{}; }
        friend bool operator==(const GlassKey& a, const GlassKey& b);
    };

    // Everything a slice's picture is drawn from.
    struct SliceKey {
        RingViewModel::Slice slice; // its place and opacity left out
        double pixelScale = 1;      // pixels per point of the slice, its own scale included
        friend bool operator==(const SliceKey&, const SliceKey&) = default;
    };

    // Everything the hub's picture is drawn from.
    struct HubKey {
        RingViewModel::Hub hub; // its offset and arcs left out
        double pixelScale = 1;
        friend bool operator==(const HubKey&, const HubKey&) = default;
    };

    // Everything the glow under the pointer is drawn from (at full strength).
    struct GlowKey {
        Rgb palette;
        double pixelScale = 1;
        friend bool operator==(const GlowKey&, const GlowKey&) = default;
    };

    // A kept picture and the points it covers.
    struct Picture {
        QImage image;
        QRectF area;
        double swell = 0; // the rim's swell it was drawn at (glass only)
    };

    // Draws a part on a transparent picture, in points, with the part's origin where the caller's is.
    using Draw = std::function<void(QPainter&)>;

    // How far the swell of a kept glass picture may be from the one asked for.
    static constexpr double swellReach = 1.5;

    // The glass for `key` at `swell`, or null when it is not kept and was not among the last two glasses asked for
    // (the caller draws it directly). A new picture covers `area` (points) at `swell`; a kept one may have been drawn
    // at another swell, up to `swellReach` away, while the rim swells: an unswollen rim, or one asked for at the same
    // swell twice in a row, gets a picture of its own.
    const Picture* glass(const GlassKey& key, double swell, const QRectF& area, const Draw& draw);
    // Draws the glass for `key` at `swell` as a kept picture now, unless one that would serve it is kept: for a frame
    // about to be shown whose glass is not kept, drawn ahead while nothing else is drawn.
    void keepGlass(const GlassKey& key, double swell, const QRectF& area, const Draw& draw);
    // The picture of the slice `id` covering `area` (points around the slice's centre), drawn anew when its key
    // changed.
    const QImage* slice(const std::string& id, SliceKey key, const QRectF& area, const Draw& draw);
    // The hub's picture covering `area` (points around the hub's centre, asked for before drawing), drawn anew
    // when its key changed.
    const Picture* hub(HubKey key, const std::function<QRectF()>& area, const Draw& draw);
    // The glow's picture covering `area` (points around its centre), drawn anew when its key changed.
    const QImage* glow(GlowKey key, const QRectF& area, const Draw& draw);
    // The cover `artwork` as the hub shows it, `pixels` a side, made by `make` only when another cover or size was
    // kept: the hub's picture is drawn anew with every frame of its tilt and veil, and a cover scaled at each would
    // cost more than the frame.
    const QImage& artwork(const std::shared_ptr<const PixelImage>& artwork, int pixels,
                          const std::function<QImage()>& make);
    // Lets go of the frosted glass kept in place: it serves only over the frost it was drawn with, and a frost once
    // dropped never comes back (a new one is another picture).
    void forgetFrostedGlass();
    // Lets go of every picture kept; the counts below go on.
    void forgetPictures();
    // How many pictures were drawn, and how many frames took their glass from a picture (measures of how well the
    // cache serves).
    int drawCount() const { return drawCount_; }
    int glassServedCount() const { return glassServed_; }

    // Draws a picture made at `pixelScale` pixels per point with its top left corner at `topLeft`: copied pixel
    // for pixel when the painter's scale is the picture's (at rest), resampled smoothly otherwise.
    static void drawPicture(QPainter& painter, const QImage& picture, QPointF topLeft, double pixelScale);
    // The points `area` grown to whole pixels at `pixelScale`, so a picture of it keeps the canvas's pixel grid; with
    // a `phase`, the grid of a device on which the points' origin falls that far into a pixel.
    static QRectF pixelAligned(const QRectF& area, double pixelScale, QPointF phase = {});

private:
    template <typename Key>
    struct Kept {
        Key key;
        Picture picture;
        unsigned lastUse = 0;
    };
    // The kept pictures of one part, at most `count`, the least recently used giving way to a new one.
    template <typename Key>
    struct KeptLooks {
        std::size_t count = 1;
        std::vector<Kept<Key>> looks;
        Kept<Key>* find(const Key& key);
        Kept<Key>& slotFor(const Key& key);
    };

    void render(Picture& picture, const QRectF& area, double pixelScale, const Draw& draw);
    // The kept picture of `key` among `looks`, drawn over `area()` (points) when none is kept.
    template <typename Key>
    Picture& look(KeptLooks<Key>& looks, Key key, const std::function<QRectF()>& area, const Draw& draw);
    // Draws `key`'s glass at `swell` into the place kept for it.
    Picture& drawGlass(const GlassKey& key, double swell, const QRectF& area, const Draw& draw);
    // Where `key`'s glass is kept: its own place, a free one, or the least recently used bent rim's. The glass of an
    // even rim, which every opening starts from, gives way only to another even rim.
    Kept<GlassKey>& glassSlotFor(const GlassKey& key);

    unsigned uses_ = 0;
    // The last two glasses asked for, and at which swell, the latest last: a frame of frosted glass asks for its
    // picture kept in place and, when there is none, for the one kept with the frost left out.
    struct Asked {
        GlassKey key;
        double swell = 0;
    };
    std::vector<Asked> asked_;
    KeptLooks<GlassKey> glasses_{3, {}};
    std::map<std::string, KeptLooks<SliceKey>> slices_;
    KeptLooks<HubKey> hubs_{3, {}};
    KeptLooks<GlowKey> glows_{1, {}};
    struct KeptArtwork {
        std::weak_ptr<const PixelImage> cover; // not kept alive by the cache
        int pixels = 0;
        QImage image;
    };
    std::optional<KeptArtwork> artwork_;
    int drawCount_ = 0;
    int glassServed_ = 0;
};

} // namespace orvane
