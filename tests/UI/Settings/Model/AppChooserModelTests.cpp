#include "UI/Settings/Model/AppChooserModel.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Choice = AppChooserModel::Choice;

TEST(AppChooserModelTests, OffersEachStorableIdentifierOnceInNameOrderAndSearchesNamesAndIdentifiers) {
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
    EXPECT_EQ(choices, (std::vector<Choice>{{"org.gnome.Nautilus", "files", "org.gnome.Nautilus"},
                                            {"org.mozilla.firefox", "Firefox", "firefox"},
                                            {"desktop.plainapp", "Plain App", ""}}));
    EXPECT_EQ(AppChooserModel::matching(choices, "").size(), 3U);
    EXPECT_EQ(AppChooserModel::matching(choices, "FIRE").front().bundleID, "org.mozilla.firefox");
    EXPECT_EQ(AppChooserModel::matching(choices, "gnome").front().name, "files");
    EXPECT_TRUE(AppChooserModel::matching(choices, "zzz").empty());
}

} // namespace
} // namespace orvane
