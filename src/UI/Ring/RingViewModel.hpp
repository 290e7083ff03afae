#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Size.hpp"
#include "Core/Ring/RingFluidFrame.hpp"
#include "Core/Ring/RingPalette.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "Platform/PixelImage.hpp"
#include "UI/Ring/RingPresentation.hpp"
#include "UI/Ring/RingViewMotion.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Everything one frame of the Ring shows, computed from the presentation and the spring frame: positions (points
// relative to the Ring's centre, y down), sizes, opacities, colours and texts. The painter draws exactly this and
// decides nothing; tests read it without a display.
struct RingViewModel {
    // What the view depends on besides the presentation and the frame.
    struct Environment {
        RingAppearance appearance;
        // App icons of an open Smart Group, by slice identifier.
        std::map<std::string, std::shared_ptr<const PixelImage>> appIcons;
        // The icon an App Ring's hub names (`RingHub::icon`), when it has been found.
        std::shared_ptr<const PixelImage> hubIcon;
        // Points on screen per point of the Ring: below 1 on a stage that shows the Ring small.
        double viewScale = 1;
    };

    struct Glyph {
        enum class Kind { space, badge, appIcon, symbol };
        Kind kind = Kind::space;
        std::string text; // the badge, or the symbol name
        std::shared_ptr<const PixelImage> image;
        double size = 24; // the font size; the square of a space or an icon
        friend bool operator==(const Glyph&, const Glyph&) = default;
    };
    enum class KindMark { none, knob, group };

    // One slice icon, centred on `center`.
    struct Slice {
        std::string id;
        Point center;
        double scale = 1;
        double opacity = 1; // everything combined: availability, focus, dimming and the unfolding
        Glyph glyph;
        bool lit = false;
        bool focused = false;
        double litAmount = 0; // 0 … 1 while the lit look fades in or out
        Rgb glyphColor{1, 1, 1};
        double glyphOpacity = 0.92;
        KindMark kindMark = KindMark::none;
        std::optional<std::string> label;
        double labelWidth = 64;
        double width = 42;
        double height = 48;
        double spacing = 4;
        friend bool operator==(const Slice&, const Slice&) = default;
    };

    // A floating plate or a droplet's glass.
    struct Plate {
        Point center;
        double scale = 1;
        double opacity = 1;
        std::optional<RingFluidDroplet> droplet; // a droplet's shape; a circle otherwise
        friend bool operator==(const Plate&, const Plate&) = default;
    };

    struct TextLine {
        std::string text;
        double size = 12;
        bool semibold = true; // medium otherwise
        bool monospaced = false;
        double opacity = 1;
        double maxWidth = 98;
        int maxLines = 1;
        double minimumScale = 0.65; // how far a line too long for its width may shrink
        friend bool operator==(const TextLine&, const TextLine&) = default;
    };

    struct ValueArc {
        double fraction = 0;
        double lineWidth = 2;
        double opacity = 0.5;
        double rotation = -90; // degrees
        friend bool operator==(const ValueArc&, const ValueArc&) = default;
    };

    struct Hub {
        Size offset;      // 0.55 of the lean
        double tilt = 0;  // degrees
        std::shared_ptr<const PixelImage> icon; // an App Ring's small icon above its title
        std::vector<TextLine> lines;    // the main block, the hint, the next-Ring line
        std::shared_ptr<const PixelImage> artwork; // an App Ring's artwork filling the hub
        bool artworkPlaceholder = false;           // a fill-the-hub App Ring without an image
        double artworkVeil = 0.62;
        double arcAngle = 0;
        double innerArcOpacity = 0;
        double outerArcOpacity = 0;
        std::optional<ValueArc> valueArc;
        // While the value's digits change (the value is the first line then): where they change from and how far
        // they have got.
        std::optional<RollingDigits::Roll> valueRoll;
        friend bool operator==(const Hub&, const Hub&) = default;
    };

    struct Marker {
        Point center;
        double reach = 150;
        double opacity = 1;
        friend bool operator==(const Marker&, const Marker&) = default;
    };

    // The whole Ring.
    double scale = 1;
    double lift = 0;
    double opacity = 1;
    Size lean;
    RingStyle style = RingStyle::segmentedGlass;
    Rgb palette;
    RingRim::Samples rim{};
    // Back to front: droplet glass, then (floating plates) the plates.
    std::vector<Plate> droplets;
    std::vector<Plate> plates;
    Point glowCenter;
    double glowOpacity = 0;
    double aimAngle = 0;
    std::vector<Slice> slots;
    std::vector<Slice> fan;
    Hub hub;
    std::optional<Marker> marker;
    std::string accessibilityLabel;

    // The frame as the view shows it: the state, the fluid's frame and where the view's own motion has got to.
    static RingViewModel make(const RingPresentation& model, const RingFluid::Frame& frame,
                              const Environment& environment);
    // Where the view's own motion is headed in the presentation's state now.
    static RingViewMotion::Targets targets(const RingPresentation& model);
    // Names a slice for the view's motion: a root slot or a child of the open Group.
    static std::string sliceKey(const std::string& id, bool child);

    // The position of a slot at a radius, from 12 o'clock clockwise, y down.
    static Point slotPosition(int slot, double radius);
    // The caption suffix of a Knob.
    static std::string unitLabel(const RingKnob& knob, const std::optional<std::string>& detail);
    // A Knob's value as shown: its text, with "%" for a percentage.
    static std::string valueText(const RingKnob& knob);

    friend bool operator==(const RingViewModel&, const RingViewModel&) = default;
};

} // namespace orvane
