/*
 * Builds the fixed Rings that do not depend on an app. All start from the same eight catalog slots
 * with the volume Knob at the hub, and all but Everyday swap one slot for a capture group. Each is
 * made and checked on its first call and then shared by reference for the rest of the program.
 */
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/Ring.hpp"

#include <cstddef>

namespace orvane {
namespace {

// The order matters beyond layout, because withCaptureGroup() replaces by index: slot 0 is volume
// and slot 5 is screenshot.
std::vector<RingSlice> everydaySlots() {
    return {KnobLibrary::slice("volume"),     KnobLibrary::slice("brightness"), KnobLibrary::slice("dimmer"),
            KnobLibrary::slice("timer"),      ActionLibrary::slice("micMute"), ActionLibrary::slice("screenshot"),
            ActionLibrary::slice("darkMode"), ActionLibrary::slice("lockScreen")};
}

// Capture tools shown only on practice surfaces, where nothing runs; they are not catalog Actions.
std::vector<RingSlice> captureChildren(std::size_t count) {
    struct Tool {
        const char* id;
        const char* title;
        const char* symbol;
    };
    static constexpr Tool tools[] = {{"captureScreen", "Screen", "display"},
                                     {"captureArea", "Area", "crop"},
                                     {"captureWindow", "Window", "macwindow"},
                                     {"captureClipboard", "Clipboard", "doc.on.clipboard"}};
    std::vector<RingSlice> children;
    // The count must not exceed the four tools, since the index is not checked. A count of 2 gives
    // Screen and Area, in table order.
    for (std::size_t i = 0; i < count; ++i) {
        RingSlice child;
        child.id = tools[i].id;
        child.title = tools[i].title;
        child.symbol = tools[i].symbol;
        // Ring's constructor checks group children too, so this Action must pass isValid() even
        // though it is only shown.
        child.kind = RingSlice::Kind::action(RingAction::system(tools[i].id));
        children.push_back(std::move(child));
    }
    return children;
}

// The Everyday Ring with one slot replaced by the "capture" group.
Ring withCaptureGroup(std::string name, std::size_t slot, std::string symbol, std::size_t childCount) {
    auto slots = everydaySlots();
    RingSlice group;
    group.id = "capture";
    group.title = "Capture";
    group.symbol = std::move(symbol);
    group.kind = RingSlice::Kind::group(captureChildren(childCount));
    // Replacing instead of inserting keeps the total at the required eight; the slot must
    // therefore be 0 to 7.
    slots[slot] = std::move(group);
    return Ring(std::move(name), std::move(slots), KnobLibrary::knob("volume"));
}

} // namespace

const Ring& Ring::everyday() {
    static const Ring ring("Everyday", everydaySlots(), KnobLibrary::knob("volume"));
    return ring;
}

const Ring& Ring::practice() {
    // Carries the same name as the real Everyday Ring, with the group standing where screenshot
    // was.
    static const Ring ring = withCaptureGroup("Everyday", 5, "camera.viewfinder", 4);
    return ring;
}

const Ring& Ring::sampleWithFourChildren() {
    // Slot 0 gives up the volume slice, so volume remains only at the hub.
    static const Ring ring = withCaptureGroup("Capture tools", 0, "camera", 4);
    return ring;
}

const Ring& Ring::sampleWithGroup() {
    static const Ring ring = withCaptureGroup("Group preview", 5, "camera", 2);
    return ring;
}

} // namespace orvane
