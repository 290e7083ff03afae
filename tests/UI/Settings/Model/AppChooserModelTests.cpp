/*
 * Checks how the list of apps to choose from is built and searched. Entries go through choices,
 * which drops unusable identifiers and repeats and sorts the rest by name; matching then narrows
 * that result by a query. The second test takes its entries from a simulated workspace instead of
 * a vector.
 */
#include "UI/Settings/Model/AppChooserModel.hpp"

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Sim/SimWorkspace.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Choice = AppChooserModel::Choice;

TEST(AppChooserModelTests, OffersEachStorableIdentifierOnceInNameOrderAndSearchesNamesAndIdentifiers) {
    // Eight entries go in and three come out. Four fall to their identifiers (a blank, a non-ASCII
    // letter, no dot, a leading dot), and the second Nautilus entry loses to the first.
    const std::vector<Choice> installed{
        {"org.gnome.Nautilus", "files", "org.gnome.Nautilus"},
        {"desktop.plainapp", "Plain App", ""},
        {"org.gnome.Nautilus", "Files (second entry)", ""},
        {"com.example.Has Blank", "Blank", ""},
        {"com.example.Caf\u00e9", "Caf\u00e9", ""},
        {"nodot", "No Dot", ""},
        {".org.example", "Leading Dot", ""},
        {"org.mozilla.firefox", "Firefox", "firefox"},
    };
    const auto choices = AppChooserModel::choices(installed);
    // Name order ignores case: "files" precedes "Firefox" because l sorts before r, while plain
    // byte order would put the capital F first.
    EXPECT_EQ(choices, (std::vector<Choice>{{"org.gnome.Nautilus", "files", "org.gnome.Nautilus"},
                                            {"org.mozilla.firefox", "Firefox", "firefox"},
                                            {"desktop.plainapp", "Plain App", ""}}));
    EXPECT_EQ(AppChooserModel::matching(choices, "").size(), 3U);
    EXPECT_EQ(AppChooserModel::matching(choices, "FIRE").front().bundleID, "org.mozilla.firefox");
    // The name "files" lacks this text, so the hit comes from the identifier.
    EXPECT_EQ(AppChooserModel::matching(choices, "gnome").front().name, "files");
    EXPECT_TRUE(AppChooserModel::matching(choices, "zzz").empty());
}

// The list the dialog shows is what the workspace has installed at the moment it is asked.
TEST(AppChooserModelTests, ListsTheWorkspacesInstalledAppsWhenAsked) {
    ManualClock clock;
    sim::SimWorkspace workspace(std::make_shared<ManualScheduler>(clock));
    EXPECT_TRUE(AppChooserModel::choices(workspace).empty());
    workspace.install({"org.mozilla.firefox", "Firefox", "firefox", "/usr/share/applications/firefox.desktop"});
    workspace.install({"nodot", "No Dot", "", {}});
    workspace.install({"org.gnome.Nautilus", "files", "org.gnome.Nautilus", {}});
    EXPECT_EQ(AppChooserModel::choices(workspace),
              (std::vector<Choice>{{"org.gnome.Nautilus", "files", "org.gnome.Nautilus"},
                                   {"org.mozilla.firefox", "Firefox", "firefox"}}));
}

} // namespace
} // namespace orvane
