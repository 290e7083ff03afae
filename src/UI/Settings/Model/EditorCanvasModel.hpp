#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingPalette.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What the Ring editor's canvas shows, decided without drawing: the spotlight, each plate with its highlight and
// spoken label, the hub and the fan of an open Group. Made afresh from the inputs whenever one changes.
struct EditorCanvasModel {
    struct Inputs {
        const Ring* ring = nullptr; // always set; eight slots
        bool editable = false;      // false for a preset: no hub, drops or moves
        std::optional<int> selectedSlot;
        std::optional<int> selectedChild;
        bool centerSelected = false;
        Rgb accent;
        // The canvas's own state: the plate under the pointer and the plate a drag is over.
        std::optional<int> hoveredSlot;
        std::optional<int> dropTargetSlot;
    };

    enum class KindMark { none, knob, group };

    struct Plate {
        Point center; // offset from the canvas centre
        bool empty = false;
        std::string symbol; // "plus" (editable) or "circle.dotted" for an empty slot
        std::string title;
        bool selected = false;
        bool accented = false; // selected, or a drag is over it
        bool hovered = false;
        Rgb tint;              // the slice's tint, else the accent
        double scale = 1;      // 1.06 accented, 1.03 hovered, else 1 (the motion may hold it at 1)
        KindMark mark = KindMark::none;
        std::string accessibilityLabel; // "Top Right: Mute", "Bottom: empty"
        std::string accessibilityHint;
    };

    struct Hub {
        bool pinned = false;
        std::string title;   // the pinned Knob's title, else the Ring's name
        std::string caption; // "SCROLL TO TURN", "PIN A KNOB" or "NO PIN"
        bool enabled = false;
        bool selected = false;
        std::string accessibilityLabel;
    };

    struct Orb {
        Point center;
        double angle = 0;
        std::string symbol;
        bool selected = false;
        bool selectable = false; // a Smart Group's previews are not
        std::string accessibilityLabel;
    };

    std::optional<int> activeSlot; // the drag target, else the selection, else the hovered plate
    bool strongSpotlight = false;  // a selected or targeted slot; a hovered one glows weakly
    Rgb activeAccent;
    bool editable = false;
    std::vector<Plate> plates;
    Hub hub;
    std::optional<int> fanSlot; // the open Group's slot, while it has children
    std::vector<Orb> orbs;

    static EditorCanvasModel make(const Inputs& inputs);

    // The title a pinned Knob goes by: its catalog title, else the title of the Ring's first Knob slot with the
    // same identifier, else the identifier.
    static std::string centerTitle(const Ring& ring, const RingKnob& knob);
};

} // namespace orvane
