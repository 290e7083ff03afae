/*
 * Derives the whole picture of the canvas from one set of inputs, with no state kept between
 * calls. The active slot is settled first, since the spotlight's strength and colour follow from
 * it; then come the plates, the hub and, for a selected Group with children, its orbs. Positions
 * come from EditorCanvasGeometry, so what is shown lies where hit testing looks for it.
 */
#include "UI/Settings/Model/EditorCanvasModel.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "UI/Settings/Model/EditorCanvasGeometry.hpp"

namespace orvane {

namespace {

using Geometry = EditorCanvasGeometry;

bool holds(const std::optional<int>& slot, int k) { return slot && *slot == k; }

const RingSlice* sliceAt(const Ring& ring, std::optional<int> slot) {
    // The sign is checked before the cast, which would turn -1 into a huge index. Callers get
    // nullptr for no slot and for one outside the Ring alike.
    if (!slot || *slot < 0 || static_cast<std::size_t>(*slot) >= ring.slots().size()) return nullptr;
    return &ring.slots()[static_cast<std::size_t>(*slot)];
}

EditorCanvasModel::KindMark kindMark(const RingSlice& slice) {
    if (slice.kind.asKnob()) return EditorCanvasModel::KindMark::knob;
    if (slice.kind.asGroup()) return EditorCanvasModel::KindMark::group;
    return EditorCanvasModel::KindMark::none;
}

} // namespace

std::string EditorCanvasModel::centerTitle(const Ring& ring, const RingKnob& knob) {
    if (const auto* entry = KnobLibrary::entry(knob.id())) return entry->title;
    // Slots are searched in order, so if several carry this identifier under different titles, the
    // lowest slot names the Knob.
    for (const auto& slice : ring.slots()) {
        if (const auto* slotKnob = slice.kind.asKnob(); slotKnob && slotKnob->id() == knob.id()) return slice.title;
    }
    return knob.id();
}

EditorCanvasModel EditorCanvasModel::make(const Inputs& in) {
    const Ring& ring = *in.ring;
    EditorCanvasModel model;
    model.editable = in.editable;
    model.activeSlot = in.dropTargetSlot ? in.dropTargetSlot : in.selectedSlot ? in.selectedSlot : in.hoveredSlot;
    // The leading test matters: two empty optionals compare equal, so without it a canvas with
    // nothing active would count as strongly lit. With slot 3 under a drag and 5 selected, 3 is
    // active and strong; a slot that is merely hovered matches neither.
    model.strongSpotlight = model.activeSlot && (model.activeSlot == in.selectedSlot || model.activeSlot == in.dropTargetSlot);
    model.activeAccent = in.accent;
    // The accent stays when the active slice has no tint, or when the slot is outside the Ring.
    if (const auto* active = sliceAt(ring, model.activeSlot); active && active->tint) model.activeAccent = rgb(*active->tint);

    // Bounded by both counts: a shorter Ring yields fewer plates, and slots past the eighth have
    // no place on the circle.
    for (int k = 0; k < Geometry::slotCount && static_cast<std::size_t>(k) < ring.slots().size(); ++k) {
        const RingSlice& slice = ring.slots()[static_cast<std::size_t>(k)];
        Plate plate;
        plate.center = Geometry::plateCenter(k);
        plate.empty = slice.kind.isEmpty();
        plate.symbol = plate.empty ? (in.editable ? "plus" : "circle.dotted") : slice.symbol;
        plate.title = slice.title;
        plate.selected = holds(in.selectedSlot, k);
        // Two plates can be accented at once during a drag, the selected one and the target,
        // although the spotlight has a single slot.
        plate.accented = plate.selected || holds(in.dropTargetSlot, k);
        plate.hovered = holds(in.hoveredSlot, k);
        plate.tint = slice.tint ? rgb(*slice.tint) : in.accent;
        plate.scale = plate.accented ? 1.06 : plate.hovered ? 1.03 : 1;
        plate.mark = kindMark(slice);
        plate.accessibilityLabel = Geometry::directionTitle(k) + ": " + (plate.empty ? "empty" : slice.title);
        plate.accessibilityHint = plate.empty ? "Adds a slice here" : "Edits this slice";
        model.plates.push_back(std::move(plate));
    }

    Hub& hub = model.hub;
    hub.enabled = in.editable;
    hub.selected = in.centerSelected;
    if (const auto& knob = ring.centerKnob()) {
        hub.pinned = true;
        hub.title = centerTitle(ring, *knob);
        hub.caption = "SCROLL TO TURN";
        hub.accessibilityLabel = "Center, pinned to " + hub.title;
    } else {
        hub.title = ring.name();
        hub.caption = in.editable ? "PIN A KNOB" : "NO PIN";
        hub.accessibilityLabel = "Center, nothing pinned";
    }

    // Only a selection opens a fan; hovering or dragging over a Group does not. A non-null slice
    // also proves that selectedSlot holds a value, so it can be dereferenced below.
    if (const auto* group = sliceAt(ring, in.selectedSlot)) {
        const auto* children = group->kind.asGroup();
        if (children && !children->empty()) {
            const int slot = *in.selectedSlot;
            const int count = static_cast<int>(children->size());
            const bool smart = group->smart.has_value();
            model.fanSlot = slot;
            for (int i = 0; i < count; ++i) {
                const RingSlice& child = (*children)[static_cast<std::size_t>(i)];
                Orb orb;
                orb.angle = Geometry::orbAngle(slot, i, count);
                orb.center = Geometry::at(orb.angle, Geometry::orbRadius);
                orb.symbol = child.symbol;
                orb.selectable = !smart;
                // A selected child is ignored for a Smart Group, so an index left from another
                // selection highlights nothing.
                orb.selected = !smart && holds(in.selectedChild, i);
                orb.accessibilityLabel = child.title + ", in " + group->title;
                model.orbs.push_back(std::move(orb));
            }
        }
    }
    return model;
}

} // namespace orvane
