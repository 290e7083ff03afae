/*
 * Checks that the setters of SettingsNavigation keep workspace, Ring, slot, child and hub
 * consistent with each other, and that observers hear of a field only when its value changes. Each
 * case puts a navigation into a starting selection, attaches a Watched, runs one writer, and
 * compares both the resulting fields and the recorded notifications. A second test covers how
 * destination() is derived from the same fields.
 */
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The selection as one comparable line, and which fields told their observers.
struct Watched {
    // The observers capture this, so a Watched must not be copied or moved while connected.
    // Attaching records nothing by itself: the case that sets the same Ring expects an empty
    // record right after it.
    explicit Watched(SettingsNavigation& nav) : nav(nav) {
        connections.push_back(nav.workspace().observe([this](auto&) { heard += "workspace "; }));
        connections.push_back(nav.ring().observe([this](auto&) { heard += "ring "; }));
        connections.push_back(nav.slot().observe([this](auto&) { heard += "slot "; }));
        connections.push_back(nav.child().observe([this](auto&) { heard += "child "; }));
        connections.push_back(nav.centerSelected().observe([this](auto&) { heard += "center "; }));
    }
    SettingsNavigation& nav;
    std::vector<Connection> connections;
    // Names are added in the order the notifications arrive, each with a trailing space, so
    // comparing this text checks the order as well as the set of changed fields.
    std::string heard;
};

// The defaults match a new SettingsNavigation, which shows the everyday Ring with nothing
// selected. A case can therefore write {} for an untouched start.
struct Selection {
    SettingsWorkspace workspace = SettingsWorkspace::rings;
    EditorRingID ring = EditorRingID::everyday();
    std::optional<int> slot;
    std::optional<int> child;
    bool center = false;
};

// Goes from the widest field to the narrowest, because setting another Ring clears slot, child and
// hub, and setting another slot clears the child. With setChild(1) called before setSlot(3), the
// child would be lost and the case would start from the wrong selection.
void apply(SettingsNavigation& nav, const Selection& s) {
    nav.setWorkspace(s.workspace);
    nav.setRing(s.ring);
    nav.setSlot(s.slot);
    nav.setChild(s.child);
    nav.setCenterSelected(s.center);
}

struct WriterCase {
    const char* name;
    Selection before;
    // Holds one call on the navigation, so that the record shows the notifications of that call
    // alone.
    std::function<void(SettingsNavigation&)> write;
    Selection after;
    const char* heard;
};

TEST(SettingsNavigationTests, EveryWriterKeepsTheSelectionWholeAndTellsOnlyOfRealChanges) {
    const auto browser = EditorRingID::preset(AppRingFamily::browser);
    const auto custom = EditorRingID::stored("6E1B8A4C-0000-4000-8000-000000000001");
    // Has slot, child and hub all set, so that a change of Ring has something to clear in each of
    // them and an unwanted reset in the other cases shows.
    const Selection selected{SettingsWorkspace::rings, EditorRingID::everyday(), 3, 1, true};
    // A field that was already empty isn't announced: going from slot 2 without a child to another
    // Ring gives "ring slot ", not "ring slot child ". When a destination changes both the Ring
    // and the workspace, the workspace comes last, so whoever hears of it finds the new Ring
    // already selected. Ring ids compare by kind as well as name, which keeps the stored "browser"
    // apart from the browser preset.
    const std::vector<WriterCase> cases = {
        {"same ring changes nothing", selected, [](auto& nav) { nav.setRing(EditorRingID::everyday()); }, selected, ""},
        {"another ring clears slot, child and hub", selected, [&](auto& nav) { nav.setRing(browser); },
         {SettingsWorkspace::rings, browser, {}, {}, false}, "ring slot child center "},
        {"a stored ring named like a family is another ring", {SettingsWorkspace::rings, browser, 2, {}, false},
         [](auto& nav) { nav.setRing(EditorRingID::stored("browser")); },
         {SettingsWorkspace::rings, EditorRingID::stored("browser"), {}, {}, false}, "ring slot "},
        {"same slot keeps the child", {SettingsWorkspace::rings, custom, 2, 1, false},
         [](auto& nav) { nav.setSlot(2); }, {SettingsWorkspace::rings, custom, 2, 1, false}, ""},
        {"another slot clears the child", {SettingsWorkspace::rings, custom, 2, 1, false},
         [](auto& nav) { nav.setSlot(5); }, {SettingsWorkspace::rings, custom, 5, {}, false}, "slot child "},
        {"no slot clears the child", {SettingsWorkspace::rings, custom, 2, 1, true},
         [](auto& nav) { nav.setSlot(std::nullopt); }, {SettingsWorkspace::rings, custom, {}, {}, true},
         "slot child "},
        {"a first slot tells of no child when there was none", {},
         [](auto& nav) { nav.setSlot(0); }, {SettingsWorkspace::rings, EditorRingID::everyday(), 0, {}, false},
         "slot "},
        {"the hub is independent of the slot", {SettingsWorkspace::rings, custom, 4, 0, false},
         [](auto& nav) { nav.setCenterSelected(true); }, {SettingsWorkspace::rings, custom, 4, 0, true}, "center "},
        {"a pane keeps the Ring and its selection", selected,
         [](auto& nav) { nav.setDestination(SettingsDestination::pane(SettingsWorkspace::general)); },
         {SettingsWorkspace::general, EditorRingID::everyday(), 3, 1, true}, "workspace "},
        {"the same Ring from a pane restores its selection", {SettingsWorkspace::general, custom, 3, 1, true},
         [&](auto& nav) { nav.setDestination(SettingsDestination::ring(custom)); },
         {SettingsWorkspace::rings, custom, 3, 1, true}, "workspace "},
        {"another Ring from a pane clears the selection and shows the Rings", {SettingsWorkspace::triggers, custom, 3, 1, true},
         [&](auto& nav) { nav.setDestination(SettingsDestination::ring(browser)); },
         {SettingsWorkspace::rings, browser, {}, {}, false}, "ring slot child center workspace "},
        {"the Rings pane shows the open Ring as it was", {SettingsWorkspace::appearance, custom, 6, {}, false},
         [](auto& nav) { nav.setDestination(SettingsDestination::pane(SettingsWorkspace::rings)); },
         {SettingsWorkspace::rings, custom, 6, {}, false}, "workspace "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsNavigation nav;
        apply(nav, c.before);
        // Created after apply, so the notifications of the setup don't end up in the record. It is
        // also destroyed before nav, to which it holds a reference.
        Watched watched(nav);
        c.write(nav);
        EXPECT_EQ(nav.workspace().get(), c.after.workspace);
        EXPECT_TRUE(nav.ring().get() == c.after.ring);
        EXPECT_EQ(nav.slot().get(), c.after.slot);
        EXPECT_EQ(nav.child().get(), c.after.child);
        EXPECT_EQ(nav.centerSelected().get(), c.after.center);
        EXPECT_EQ(watched.heard, c.heard);
    }
}

// The Ring is the destination only while the workspace is rings; with another workspace the pane
// is reported, although the navigation still remembers the Ring underneath.
TEST(SettingsNavigationTests, DestinationReadsThePaneOrTheOpenRing) {
    SettingsNavigation nav;
    EXPECT_TRUE(nav.destination() == SettingsDestination::ring(EditorRingID::everyday()));
    nav.setRing(EditorRingID::preset(AppRingFamily::code));
    EXPECT_TRUE(nav.destination() == SettingsDestination::ring(EditorRingID::preset(AppRingFamily::code)));
    nav.setWorkspace(SettingsWorkspace::appearance);
    EXPECT_TRUE(nav.destination() == SettingsDestination::pane(SettingsWorkspace::appearance));
}

} // namespace
} // namespace orvane
