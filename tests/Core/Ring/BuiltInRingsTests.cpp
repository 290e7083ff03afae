/*
 * Checks the ready-made rings: the everyday ring, put together from the knob and action catalogs,
 * and three variants that differ from it in one slot holding a capture group. The variants are
 * compared with the live everyday ring instead of a written-out list, so a change to it must carry
 * over to them.
 */
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/Ring.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

std::vector<std::string> builtInSlotIDs(const Ring& ring) {
    std::vector<std::string> ids;
    for (const auto& slot : ring.slots()) ids.push_back(slot.id);
    return ids;
}

// The group pointer is null for a slice that is not a group and is dereferenced here untested, so
// callers must check it first, as the ASSERT below does.
std::vector<std::string> childIDs(const RingSlice& group) {
    std::vector<std::string> ids;
    for (const auto& child : *group.kind.asGroup()) ids.push_back(child.id);
    return ids;
}

TEST(BuiltInRings, EverydayIsMadeFromTheCatalogs) {
    const Ring& everyday = Ring::everyday();
    EXPECT_EQ(everyday.name(), "Everyday");
    EXPECT_EQ(builtInSlotIDs(everyday), (std::vector<std::string>{"volume", "brightness", "dimmer", "timer", "micMute",
                                                           "screenshot", "darkMode", "lockScreen"}));
    EXPECT_EQ(everyday.slots()[0], KnobLibrary::slice("volume"));
    EXPECT_EQ(everyday.slots()[6], ActionLibrary::slice("darkMode"));
    EXPECT_EQ(everyday.centerKnob(), KnobLibrary::knob("volume"));
    EXPECT_EQ(&Ring::everyday(), &everyday); // built once
}

TEST(BuiltInRings, PracticeAndSamplesReplaceOneSlotWithTheCaptureGroup) {
    struct Case {
        const Ring& ring;
        const char* name;
        // Index of the one slot that may differ from the everyday ring; the comparison loop skips
        // it.
        std::size_t slot;
        const char* symbol;
        std::vector<std::string> children;
    } cases[] = {
        {Ring::practice(), "Everyday", 5, "camera.viewfinder",
         {"captureScreen", "captureArea", "captureWindow", "captureClipboard"}},
        {Ring::sampleWithFourChildren(), "Capture tools", 0, "camera",
         {"captureScreen", "captureArea", "captureWindow", "captureClipboard"}},
        {Ring::sampleWithGroup(), "Group preview", 5, "camera", {"captureScreen", "captureArea"}},
    };
    const Ring& everyday = Ring::everyday();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ring.name(), c.name);
        EXPECT_EQ(c.ring.centerKnob(), everyday.centerKnob());
        for (std::size_t i = 0; i < Ring::kSlotCount; ++i) {
            if (i != c.slot) {
                EXPECT_EQ(c.ring.slots()[i], everyday.slots()[i]) << i;
            }
        }
        const RingSlice& group = c.ring.slots()[c.slot];
        EXPECT_EQ(group.id, "capture");
        EXPECT_EQ(group.title, "Capture");
        EXPECT_EQ(group.symbol, c.symbol);
        ASSERT_NE(group.kind.asGroup(), nullptr);
        EXPECT_EQ(childIDs(group), c.children);
        // A path of one index opens the group in that slot: {5} on the practice ring gives its
        // four children.
        EXPECT_EQ(c.ring.slices({static_cast<int>(c.slot)}).size(), c.children.size());
    }
    // Index 2 is the third child, captureWindow. The loop compared only the children's
    // identifiers, so title, symbol and action are checked here on one of them.
    const RingSlice& window = Ring::practice().slots()[5].kind.asGroup()->at(2);
    EXPECT_EQ(window.title, "Window");
    EXPECT_EQ(window.symbol, "macwindow");
    EXPECT_EQ(window.kind, RingSlice::Kind::action(RingAction::system("captureWindow")));
}

} // namespace
} // namespace orvane
