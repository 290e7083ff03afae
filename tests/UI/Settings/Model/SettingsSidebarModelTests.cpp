/*
 * Checks what the sidebar lists and what its button for a new Ring does. The first test passes
 * plain RingsFile and settings values to SettingsSidebarModel::sections and compares complete
 * items, so order, title, icon and state are all fixed. The other two run addCustomRing against a
 * store on a test bed together with a SettingsNavigation, and follow the new Ring from the store
 * to the selection and the file. There, settle() separates the writes of the setup from those of
 * the tested call.
 */
#include "UI/Settings/Model/SettingsSidebarModel.hpp"

#include "Core/Store/StoreTestBed.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Item = SettingsSidebarModel::Item;

// The two custom Rings differ in both respects that matter to a row: "Loose" is enabled and bound
// to no app, while "Bound" is disabled and has one, which gives it the "app.badge" icon.
TEST(SettingsSidebarModelTests, ListsEveryRingAndPaneInOrderUnderTheirHeadings) {
    RingsFile rings;
    rings.everyday.name = "Daily";
    auto off = RingDefinition::blank("b-id", "Bound");
    off.enabled = false;
    off.apps = {"org.gnome.Nautilus"};
    rings.custom = {RingDefinition::blank("a-id", "Loose"), off};
    OrvaneSettings settings;
    // Media is the only enabled family, so exactly one of the four presets below is on. The
    // disabled ones are still listed, and the order doesn't depend on the setting.
    settings.appRings.enabled = {AppRingFamily::media};

    const auto sections = SettingsSidebarModel::sections(rings, settings);
    ASSERT_EQ(sections.size(), 4U);
    EXPECT_EQ(sections[0].heading, "Rings");
    // The title is the name from the file, "Daily", and not a fixed label.
    EXPECT_EQ(sections[0].items,
              (std::vector<Item>{{SettingsDestination::ring(EditorRingID::everyday()), "Daily", "circle.hexagongrid",
                                  true, false}}));

    EXPECT_EQ(sections[1].heading, "App Rings");
    const auto preset = [](AppRingFamily f) { return SettingsDestination::ring(EditorRingID::preset(f)); };
    EXPECT_EQ(sections[1].items,
              (std::vector<Item>{{preset(AppRingFamily::browser), "Browser", "safari", false, true},
                                 {preset(AppRingFamily::media), "Media", "play.circle", true, true},
                                 {preset(AppRingFamily::design), "Design", "paintbrush.pointed", false, true},
                                 {preset(AppRingFamily::code), "Code & Docs",
                                  "chevron.left.forwardslash.chevron.right", false, true}}));

    EXPECT_EQ(sections[2].heading, "Custom Rings");
    EXPECT_TRUE(sections[2].endsWithAddRing);
    const auto stored = [](const char* id) { return SettingsDestination::ring(EditorRingID::stored(id)); };
    EXPECT_EQ(sections[2].items, (std::vector<Item>{{stored("a-id"), "Loose", "square.grid.2x2", true, true},
                                                   {stored("b-id"), "Bound", "app.badge", false, true}}));

    EXPECT_EQ(sections[3].heading, "Settings");
    const auto pane = [](SettingsWorkspace w) { return SettingsDestination::pane(w); };
    // Panes can't be switched on or off, so their state is left unset ({}) instead of false;
    // otherwise they would be read out as "Off".
    EXPECT_EQ(sections[3].items,
              (std::vector<Item>{{pane(SettingsWorkspace::appearance), "Appearance", "paintpalette", {}, false},
                                 {pane(SettingsWorkspace::triggers), "Triggers & Feel", "hand.point.up.left", {}, false},
                                 {pane(SettingsWorkspace::edgeSliders), "Edge Sliders",
                                  "rectangle.lefthalf.inset.filled", {}, false},
                                 {pane(SettingsWorkspace::permissions), "Permissions", "lock.shield", {}, false},
                                 {pane(SettingsWorkspace::general), "General", "gearshape", {}, false}}));

    // One item for each of the three states: on, off and unset.
    EXPECT_EQ(sections[0].items[0].accessibilityValue(), "On");
    EXPECT_EQ(sections[2].items[1].accessibilityValue(), "Off");
    EXPECT_EQ(sections[3].items[0].accessibilityValue(), "");
}

TEST(SettingsSidebarModelTests, AddRingNumbersTakenNamesCommitsAndOpensTheNewRing) {
    testing::StoreTestBed bed;
    RingsFile rings = bed.store->rings();
    // Takes the default name beforehand, so that the new Ring has to move on to "Custom Ring 2".
    rings.custom.push_back(RingDefinition::blank("11111111-1111-4111-8111-111111111111", "Custom Ring"));
    bed.store->update(rings);
    // Gets the setup's write done before the count is taken. Without it, that write could fall
    // into the final count or merge with the one being checked.
    bed.settle();
    const int writesBefore = bed.writes(RingStore::ringsFileName);

    SettingsNavigation nav;
    // Starts on another pane, so the destination check below proves that adding a Ring also
    // switches to the Rings.
    nav.setWorkspace(SettingsWorkspace::general);
    const auto id = SettingsSidebarModel::addCustomRing(*bed.store, *bed.sim.uuids, nav);
    ASSERT_TRUE(id);
    const auto added = bed.store->rings().ring(*id);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, "Custom Ring 2");
    EXPECT_EQ(bed.store->customRings().size(), 2U);
    EXPECT_TRUE(nav.destination() == SettingsDestination::ring(EditorRingID::stored(*id)));
    EXPECT_EQ(nav.slot().get(), std::nullopt);
    bed.settle();
    // Adding and opening the Ring costs a single write.
    EXPECT_EQ(bed.writes(RingStore::ringsFileName), writesBefore + 1);
}

// Walks over the limit from below: 63 Rings leave room for one more, the 64th is accepted, and the
// next is refused.
TEST(SettingsSidebarModelTests, AddRingStopsAtTheLimitAndChangesNothing) {
    testing::StoreTestBed bed;
    RingsFile rings = bed.store->rings();
    // Fills a local copy and hands it to the store in one update, so the store checks the list
    // once and not 63 times.
    for (int i = 0; i < 63; ++i) rings.addCustomRing("Ring", *bed.sim.uuids);
    bed.store->update(rings);
    SettingsNavigation nav;
    EXPECT_TRUE(SettingsSidebarModel::canAddRing(bed.store->rings()));
    ASSERT_TRUE(SettingsSidebarModel::addCustomRing(*bed.store, *bed.sim.uuids, nav));
    EXPECT_FALSE(SettingsSidebarModel::canAddRing(bed.store->rings()));

    // Past the limit the store refuses: the Rings, the selection and the files stay as they were.
    const RingsFile full = bed.store->rings();
    // Leaves the Rings again, as the accepted call had opened its new one. If the refused call
    // navigated, the workspace would no longer be general.
    nav.setWorkspace(SettingsWorkspace::general);
    EXPECT_FALSE(SettingsSidebarModel::addCustomRing(*bed.store, *bed.sim.uuids, nav));
    EXPECT_EQ(bed.store->rings(), full);
    EXPECT_EQ(nav.workspace().get(), SettingsWorkspace::general);

    // Deleting one makes room again.
    RingsFile fewer = full;
    // Goes back from 64 to 63 Rings, which shows that the answer follows the current count and
    // isn't remembered from the refusal.
    fewer.custom.pop_back();
    bed.store->update(fewer);
    EXPECT_TRUE(SettingsSidebarModel::canAddRing(bed.store->rings()));
}

} // namespace
} // namespace orvane
