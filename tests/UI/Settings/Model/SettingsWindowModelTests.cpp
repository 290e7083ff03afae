/*
 * Checks the two texts at the top of the settings window: the title, which SettingsWindowModel
 * derives from the navigation and the Rings, and the list of banners, made from recovery notes and
 * the Accessibility state. Both are computed from their arguments on each call, so the tests need
 * neither a window nor a store.
 */
#include "UI/Settings/Model/SettingsWindowModel.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingsWindowModelTests, TitleNamesThePaneOrTheOpenRing) {
    RingsFile rings;
    rings.everyday.name = "Daily";
    rings.custom.push_back(RingDefinition::blank("work-id", "Work"));
    struct Case {
        SettingsWorkspace workspace;
        EditorRingID ring;
        const char* title;
    };
    // The open Ring counts only in the rings workspace: triggers with "work-id" selected still
    // shows the pane's name. An id that no Ring has, such as "gone", falls back to the plain
    // "Rings". Presets use their family's name and need no entry in the file.
    const std::vector<Case> cases{
        {SettingsWorkspace::appearance, EditorRingID::everyday(), "Orvane \u2014 Appearance"},
        {SettingsWorkspace::triggers, EditorRingID::stored("work-id"), "Orvane \u2014 Triggers & Feel"},
        {SettingsWorkspace::edgeSliders, EditorRingID::everyday(), "Orvane \u2014 Edge Sliders"},
        {SettingsWorkspace::permissions, EditorRingID::everyday(), "Orvane \u2014 Permissions"},
        {SettingsWorkspace::general, EditorRingID::everyday(), "Orvane \u2014 General"},
        {SettingsWorkspace::rings, EditorRingID::everyday(), "Orvane \u2014 Daily"},
        {SettingsWorkspace::rings, EditorRingID::stored("work-id"), "Orvane \u2014 Work"},
        {SettingsWorkspace::rings, EditorRingID::stored("gone"), "Orvane \u2014 Rings"},
        {SettingsWorkspace::rings, EditorRingID::preset(AppRingFamily::media), "Orvane \u2014 Media"},
        {SettingsWorkspace::rings, EditorRingID::preset(AppRingFamily::code), "Orvane \u2014 Code & Docs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SettingsNavigation nav;
        nav.setRing(c.ring);
        nav.setWorkspace(c.workspace);
        EXPECT_EQ(SettingsWindowModel::title(nav, rings), c.title);
    }

    // A rename of the open Ring shows in the title.
    SettingsNavigation nav;
    nav.setRing(EditorRingID::stored("work-id"));
    // Changes only the file and leaves the navigation alone, which shows that the name is looked
    // up by id each time and not kept from the selection.
    rings.custom[0].name = "Deep Work";
    EXPECT_EQ(SettingsWindowModel::title(nav, rings), "Orvane \u2014 Deep Work");
}

TEST(SettingsWindowModelTests, BannersListTheNotesInOrderThenAccessibility) {
    using Kind = SettingsWindowModel::Banner::Kind;
    // Without notes and with Accessibility allowed there is nothing to tell, so the list is empty.
    EXPECT_TRUE(SettingsWindowModel::banners({}, true).empty());

    const auto banners = SettingsWindowModel::banners({"note 1", "note 2"}, false);
    // Two notes plus one banner for the missing Accessibility. The size is asserted because the
    // lines below index up to banners[2].
    ASSERT_EQ(banners.size(), 3U);
    EXPECT_EQ(banners[0], (SettingsWindowModel::Banner{Kind::recovery, "note 1", "lifepreserver.fill", "Dismiss", false}));
    EXPECT_EQ(banners[1].text, "note 2");
    EXPECT_EQ(banners[2],
              (SettingsWindowModel::Banner{Kind::accessibility,
                                           "Orvane needs Accessibility to listen for your trigger and send controls.",
                                           "hand.raised.fill", "Permissions\u2026", true}));
    // The Accessibility banner doesn't depend on notes, and a note is shown just as well when
    // Accessibility is allowed.
    EXPECT_EQ(SettingsWindowModel::banners({}, false).size(), 1U);
    EXPECT_EQ(SettingsWindowModel::banners({"note"}, true).front().kind, Kind::recovery);
}

} // namespace
} // namespace orvane
