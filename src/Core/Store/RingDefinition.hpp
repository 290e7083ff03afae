#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Store/SliceDefinition.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane {

struct KnobsFile;

// One stored Ring, as the user edits it and "rings.json" holds it.
struct RingDefinition {
    static constexpr const char* everydayID = "everyday";

    std::string id;   // "everyday" for the Everyday Ring, a UUID for a custom Ring
    std::string name;
    std::vector<SliceDefinition> slots; // one per direction; a usable Ring has eight
    std::optional<std::string> center;  // the Knob pinned in the hub
    std::vector<std::string> apps;      // bundle identifiers of the apps the Ring belongs to
    bool enabled = true;

    // The built-in Everyday Ring in its stored form, identified "everyday"; built once.
    static const RingDefinition& everyday();

    // Eight empty slots identified "<id>.slot0" … "<id>.slot7", no centre, no apps, enabled.
    static RingDefinition blank(std::string id, std::string name);

    // The stored form of a compiled Ring. Badges, unavailable reasons, details and quick-level slices are dropped;
    // a Smart Group goes back to its kind. A keystroke Knob that nothing else names is appended to `knobs` as a
    // Custom Knob with the slice's title and symbol; the hub Knob is titled with its own identifier.
    static RingDefinition fromRing(const Ring& ring, std::string id, KnobsFile& knobs, std::vector<std::string> apps);
    // The identifier a stored Ring uses for `knob`, adding a Custom Knob to `knobs` when the Knob is a keystroke
    // Knob that neither the catalog, the seek Knob nor `knobs` already provides.
    static std::string knobReference(const RingKnob& knob, const std::string& title, const std::string& symbol,
                                     KnobsFile& knobs);

    // Every Knob identifier the Ring uses: the centre and the Knob slices at any depth.
    std::set<std::string> knobIDs() const;

    // Editing (RingDefinitionEditing.cpp). Each keeps slice IDs unique and Groups flat and one level deep, mostly by
    // ignoring a request that would break that; an index outside its list does nothing.

    // The IDs in use, slot by slot with a Group's children after it, optionally leaving one slot out.
    std::set<std::string> allIDs(std::optional<int> excludingSlot = std::nullopt) const;
    // `wanted` ("slice" when empty) when it is free, else the first free "<wanted>-2", "<wanted>-3", …
    static std::string unique(const std::string& wanted, const std::set<std::string>& taken);

    void swapSlots(int first, int second);
    // Swaps with the slot `offset` away, wrapping round the eight directions; returns that slot's index (the index
    // itself when it is not a slot).
    int moveSlot(int index, int offset);
    // Replaces the slot, renaming the slice and a Group's children where their IDs are taken elsewhere.
    void place(SliceDefinition slice, int index);
    void clearSlot(int index);
    // Only into a Group (not a Smart Group) of fewer than eight, and never a Group or Smart Group itself.
    void addChild(SliceDefinition child, int slot);
    void removeChild(int child, int slot);
    // Without wrapping: a move past either end does nothing.
    void moveChild(int child, int offset, int slot);
    // Keeps the new child's ID as it is; a Group or Smart Group is refused.
    void replaceChild(int child, int slot, SliceDefinition slice);

    // "center" is left out when unset; "apps" and "enabled" may be missing or null on reading.
    json::Json toJson() const;
    static RingDefinition fromJson(const json::Json& value);

    bool operator==(const RingDefinition&) const = default;
};

} // namespace orvane
