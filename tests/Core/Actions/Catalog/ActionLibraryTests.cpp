/*
 * Pins the catalog of built-in actions: its categories, the entries and their order, lookup by id,
 * word search, and the Ring slices made from entries. The catalog is the single source: search
 * filters it without reordering, and a slice copies an entry's title and symbol and wraps its id
 * in a system action. Ids, titles and order are written out here in full, so adding, renaming or
 * moving an entry means changing these lists as well.
 */
#include "Core/Actions/Catalog/ActionLibrary.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane {
namespace {

using C = ActionLibrary::Category;

// Keeps the order of the entries, so comparing the result checks the sequence as well as the
// membership.
std::vector<std::string> ids(const std::vector<ActionLibrary::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.id);
    return out;
}

TEST(ActionLibrary, CategoriesInOrderWithTitles) {
    const std::pair<const char*, const char*> rows[] = {
        {"appearance", "Appearance"}, {"display", "Display"}, {"soundPower", "Sound & Power"},
        {"windows", "Windows"},       {"files", "Files"}, {"browser", "Browser"},
        {"media", "Media"},           {"focus", "Focus"}};
    const auto& cases = allCases<C>();
    // Has to stop the test on a mismatch, because the loop indexes rows by the position in cases
    // and would read past its end if there were more categories than rows.
    ASSERT_EQ(cases.size(), std::size(rows));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rawValue(cases[i]), rows[i].first);
        EXPECT_EQ(title(cases[i]), rows[i].second);
        EXPECT_EQ(actionCategoryFromRaw(rows[i].first), cases[i]);
    }
    // "Media" is the title; the raw value is "media". Raw values are matched with case, and an
    // unknown one gives nullopt.
    EXPECT_EQ(actionCategoryFromRaw("Media"), std::nullopt);
}

TEST(ActionLibrary, ThirtyOneUniqueEntriesInCatalogOrder) {
    const std::vector<std::string> expected{
        "darkMode",   "dockAutohide", "nightShift",    "trueTone",     "micMute",      "outputMute",
        "lockScreen", "missionControl", "appExpose",   "hideOthers",   "snapLeft",     "snapRight",
        "snapMaximize", "snapCenter", "hiddenFiles",   "emptyTrash",   "newTab",       "closeTab",
        "reopenTab",  "playPause",    "nextTrack",     "previousTrack", "screenshot",  "notificationCenter",
        "pickColor",  "grabText",     "cleanMode",     "plainPaste",   "hideDesktop",  "ejectExternal",
        "panicMute"};
    const auto& entries = ActionLibrary::entries();
    // Comparing the whole list also rules out duplicates, since the 31 expected ids all differ.
    EXPECT_EQ(ids(entries), expected);
    std::set<std::string> destructive;
    for (const auto& entry : entries) {
        EXPECT_FALSE(entry.title.empty() || entry.symbol.empty()) << entry.id;
        EXPECT_TRUE(RingAction::system(entry.id).isValid()) << entry.id;
        if (entry.isDestructive) destructive.insert(entry.id);
    }
    // The exact set is compared, so an entry that gains or loses the destructive flag by accident
    // fails here.
    EXPECT_EQ(destructive, (std::set<std::string>{"emptyTrash", "ejectExternal"}));
}

TEST(ActionLibrary, EntriesHoldTheirDescriptions) {
    // A sample compared field by field, keywords and their order included. The id can't be worked
    // out from the title: nightShift is shown as "Night Light" and missionControl as "Overview".
    const ActionLibrary::Entry rows[] = {
        {"darkMode", "Dark Mode", "moon", C::appearance, {"light", "theme", "appearance", "night"}, false,
         std::nullopt},
        {"nightShift", "Night Light", "moon.haze", C::display, {"warm", "blue light", "color temperature"}, false,
         std::nullopt},
        {"missionControl", "Overview", "rectangle.3.group", C::windows, {"spaces", "expose", "workspaces", "desktops"},
         false, std::nullopt},
        {"appExpose", "App Windows", "macwindow.on.rectangle", C::windows, {"app windows", "overview", "expose"},
         false, std::nullopt},
        {"emptyTrash", "Empty Trash", "trash", C::files, {"delete", "bin", "clean", "file manager"}, true,
         std::nullopt},
        {"grabText", "Grab Text", "text.viewfinder", C::files, {"screen", "ocr", "copy"}, false,
         "Capture the region you select"},
        {"hideDesktop", "Hide Desktop Icons", "desktopcomputer", C::appearance, {}, false, std::nullopt},
        {"panicMute", "Panic Mute", "speaker.slash.circle", C::soundPower, {"microphone", "silence"}, false,
         std::nullopt},
    };
    for (const auto& row : rows) {
        const auto* entry = ActionLibrary::entry(row.id);
        ASSERT_NE(entry, nullptr) << row.id;
        EXPECT_EQ(*entry, row);
    }
    // Ids are matched with case, and an unknown or empty id gives a null pointer that callers must
    // check before use.
    EXPECT_EQ(ActionLibrary::entry("DarkMode"), nullptr);
    EXPECT_EQ(ActionLibrary::entry("captureScreen"), nullptr);
    EXPECT_EQ(ActionLibrary::entry(""), nullptr);
}

// The query is split at whitespace, and an entry matches when every word is found somewhere in its
// texts, which include keywords and the category title. For "exposé" the accent is dropped, so it
// meets the keyword "expose" of missionControl and appExpose. "snap nothing" finds no entry
// although "snap" alone would, because one unmatched word is enough to reject. Results keep
// catalog order.
TEST(ActionLibrary, SearchMatchesEveryWordIgnoringCaseAndDiacritics) {
    using Ids = std::vector<std::string>;
    struct Case {
        const char* query;
        Ids expected;
    } cases[] = {
        {"snap window", {"snapLeft", "snapRight", "snapMaximize", "snapCenter"}},
        {"exposé", {"missionControl", "appExpose"}},
        {"EXPOSE", {"missionControl", "appExpose"}},
        {"sound", {"micMute", "outputMute", "lockScreen", "panicMute"}}, // the category title
        {"  WINDOW\tsnap  max ", {"snapMaximize"}},                    // words may match different texts
        {"tab close", {"closeTab", "reopenTab"}},                       // "undo close" is a keyword
        {"light", {"darkMode", "nightShift"}},                         // a keyword, and inside "blue light"
        {"files", {"hiddenFiles", "emptyTrash", "grabText", "plainPaste", "ejectExternal"}},
        {"snap nothing", {}},
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ids(ActionLibrary::search(c.query)), c.expected);
    }
    // A blank query holds no words, so nothing is filtered out and the whole catalog comes back,
    // not an empty list.
    for (const char* blank : {"", "   ", "\t\n"}) {
        EXPECT_EQ(ActionLibrary::search(blank), ActionLibrary::entries());
    }
}

TEST(ActionLibrary, SlicesRunTheCatalogAction) {
    const RingSlice slice = ActionLibrary::slice("micMute");
    EXPECT_EQ(slice.id, "micMute");
    EXPECT_EQ(slice.title, "Mic mute");
    EXPECT_EQ(slice.symbol, "mic.slash");
    EXPECT_EQ(slice.kind, RingSlice::Kind::action(RingAction::system("micMute")));
    EXPECT_FALSE(slice.badge || slice.unavailable || slice.detail || slice.tint || slice.smart);

    // The second argument changes only the slice's own id. The action inside still names micMute,
    // so the same action can sit in a Ring twice under different ids.
    const RingSlice renamed = ActionLibrary::slice("micMute", "mute.copy");
    EXPECT_EQ(renamed.id, "mute.copy");
    EXPECT_EQ(renamed.kind, slice.kind);

    // An id outside the catalog throws instead of giving a slice that does nothing, so callers
    // must pass a known one.
    EXPECT_THROW(ActionLibrary::slice("captureScreen"), std::invalid_argument);
}

TEST(ActionLibrary, WindowSnapGroupHoldsTheFourSnapActions) {
    const RingSlice group = ActionLibrary::windowSnapGroup("snap");
    EXPECT_EQ(group.id, "snap");
    EXPECT_EQ(group.title, "Snap Window");
    EXPECT_EQ(group.symbol, "rectangle.split.2x1");
    const auto* children = group.kind.asGroup();
    ASSERT_NE(children, nullptr);
    // Each row holds the child's id, the action it runs and its title. Child ids start with the id
    // given to the group, as in "snap" to "snap.left", while the action keeps its catalog id
    // "snapLeft".
    const std::vector<std::vector<std::string>> expected{{"snap.left", "snapLeft", "Left Half"},
                                                         {"snap.right", "snapRight", "Right Half"},
                                                         {"snap.maximize", "snapMaximize", "Maximize"},
                                                         {"snap.center", "snapCenter", "Center"}};
    ASSERT_EQ(children->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const RingSlice& child = (*children)[i];
        EXPECT_EQ(child.id, expected[i][0]);
        EXPECT_EQ(child.kind, RingSlice::Kind::action(RingAction::system(expected[i][1])));
        EXPECT_EQ(child.title, expected[i][2]);
    }
}

} // namespace
} // namespace orvane
