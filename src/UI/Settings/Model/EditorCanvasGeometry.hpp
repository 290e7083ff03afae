#pragma once

#include "Base/Math/Point.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Where everything on the Ring editor's canvas lies, free of any toolkit: a 472-point square with the Ring's centre
// in the middle, the eight plates on a circle around the hub and the open Group's children fanned out beyond them.
// Angles run from 12 o'clock, clockwise on screen; offsets are from the centre, y down.
struct EditorCanvasGeometry {
    static constexpr double side = 472;
    static constexpr double outerDiameter = 336;
    static constexpr double outerRadius = outerDiameter / 2;
    static constexpr double hubDiameter = 114;
    static constexpr double hubRadius = hubDiameter / 2;
    static constexpr double plateRadius = 116;
    static constexpr double plateWidth = 72;
    static constexpr double plateHeight = 64;
    static constexpr double orbRadius = 206;
    static constexpr double orbDiameter = 48;
    static constexpr int slotCount = 8;

    // "TOP", "TOP RIGHT", … "TOP LEFT" for slot mod 8 (0 is the top, then clockwise), and the same capitalized
    // word by word ("Top Right") for spoken labels.
    static std::string_view directionName(int slot);
    static std::string directionTitle(int slot);

    // The angle of sector k: k × 45°.
    static double slotAngle(int slot);
    // The point at `angle` and `radius` from the centre.
    static Point at(double angle, double radius);
    static Point plateCenter(int slot) { return at(slotAngle(slot), plateRadius); }
    // Child i of n in the fan of the Group in `slot`: straight outward for one child, else 0.34 radians apart
    // until the fan would pass 0.72π, which then holds them all.
    static double orbAngle(int slot, int child, int count);
    static Point orbCenter(int slot, int child, int count) { return at(orbAngle(slot, child, count), orbRadius); }

    // What a point (an offset from the centre) falls on, front to back: an orb of the open fan (`fanSlot` with
    // `fanCount` children, when open), a plate, the hub, the bare annulus, or nothing (the stage around it).
    struct Hit {
        enum class Kind { none, orb, plate, hub, annulus };
        Kind kind = Kind::none;
        int index = 0; // the orb's child or the plate's slot
        friend bool operator==(const Hit&, const Hit&) = default;
    };
    static Hit hitTest(Point offset, std::optional<int> fanSlot, int fanCount);

    // The scale of the square in the room offered: the smaller side over 395 (470 with an open Group, whose fan
    // reaches further out), kept within 0.55…1.06.
    static double scale(double width, double height, bool groupOpen);

    // The private drag type of a plate, whose data is the slot number in decimal; text from other programs is never
    // read as a slot.
    static constexpr std::string_view dragMimeType = "application/x-orvane-editor-slot";
    static std::string dragData(int slot) { return std::to_string(slot); }
    // The number a dropped payload names: ASCII digits with an optional leading sign, in the signed 64-bit range.
    static std::optional<std::int64_t> parseDragData(std::string_view data);
};

} // namespace orvane
