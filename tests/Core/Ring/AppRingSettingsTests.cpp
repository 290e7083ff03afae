/*
 * Checks which app family, if any, applies to a given app, and how the settings behind that answer
 * are stored as JSON. The lookup tries the app's own entry in custom first and turns to the
 * built-in identifier lists of the enabled families only when there is none. The everyday choice
 * stands for having no family, which is why the conversion from choice to family yields an
 * optional.
 */
#include "Core/Ring/AppRingSettings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(AppRingFamily, RawValuesTitlesAndChoices) {
    // Only everyday has no family. In the other rows the choice and its family must agree on both
    // raw value and title, so one pair of strings serves for both.
    struct Row {
        AppRingChoice choice;
        std::string raw;
        std::string title;
        std::optional<AppRingFamily> family;
    };
    const std::vector<Row> rows{{AppRingChoice::everyday, "everyday", "Everyday", std::nullopt},
                                {AppRingChoice::browser, "browser", "Browser", AppRingFamily::browser},
                                {AppRingChoice::media, "media", "Media", AppRingFamily::media},
                                {AppRingChoice::design, "design", "Design", AppRingFamily::design},
                                {AppRingChoice::code, "code", "Code & Docs", AppRingFamily::code}};
    // The loop reads allCases at each row's index, so unequal sizes must stop the test here; a
    // choice added without a row would otherwise go unchecked.
    ASSERT_EQ(allCases<AppRingChoice>().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].raw);
        EXPECT_EQ(allCases<AppRingChoice>()[i], rows[i].choice);
        EXPECT_EQ(rawValue(rows[i].choice), rows[i].raw);
        EXPECT_EQ(title(rows[i].choice), rows[i].title);
        EXPECT_EQ(appRingChoiceFromRaw(rows[i].raw), rows[i].choice);
        EXPECT_EQ(family(rows[i].choice), rows[i].family);
        if (rows[i].family) {
            EXPECT_EQ(rawValue(*rows[i].family), rows[i].raw);
            EXPECT_EQ(title(*rows[i].family), rows[i].title);
            EXPECT_EQ(appRingFamilyFromRaw(rows[i].raw), rows[i].family);
        }
    }
    // A valid choice need not be a family: everyday is refused by the family parser. Raw values
    // also match by exact case, so Code is not code.
    EXPECT_EQ(appRingFamilyFromRaw("everyday"), std::nullopt);
    EXPECT_EQ(appRingChoiceFromRaw("Code"), std::nullopt);
    // Fixed sizes make an app that is added to or dropped from a list show up here.
    EXPECT_EQ(bundleIDs(AppRingFamily::browser).size(), 16u);
    EXPECT_EQ(bundleIDs(AppRingFamily::media).size(), 7u);
    EXPECT_EQ(bundleIDs(AppRingFamily::design).size(), 9u);
    EXPECT_EQ(bundleIDs(AppRingFamily::code).size(), 15u);
}

TEST(AppRingFamily, CoversListedAppsExactlyAndJetBrainsByPrefix) {
    EXPECT_TRUE(covers(AppRingFamily::browser, "com.apple.Safari"));
    EXPECT_FALSE(covers(AppRingFamily::browser, "com.apple.safari"));
    EXPECT_TRUE(covers(AppRingFamily::code, "com.jetbrains.pycharm"));
    // The bare prefix is not enough; a product name has to follow it, as in com.jetbrains.pycharm.
    EXPECT_FALSE(covers(AppRingFamily::code, "com.jetbrains"));
    EXPECT_FALSE(covers(AppRingFamily::design, "com.jetbrains.pycharm"));
    EXPECT_TRUE(covers(AppRingFamily::code, "com.apple.Notes"));
}

TEST(AppRingSettings, FamilyOfAnApp) {
    using F = AppRingFamily;
    using C = AppRingChoice;
    // The settings are written as two brace groups: first the set of enabled families, then the
    // choices keyed by bundle identifier.
    struct Case {
        const char* name;
        AppRingSettings settings;
        std::optional<std::string_view> bundleID;
        std::optional<F> family;
    } cases[] = {
        {"nothing enabled", {}, "com.apple.Safari", std::nullopt},
        {"no app", {{F::browser, F::media, F::design, F::code}, {}}, std::nullopt, std::nullopt},
        {"enabled family", {{F::browser}, {}}, "com.google.Chrome", F::browser},
        {"other family enabled", {{F::media}, {}}, "com.google.Chrome", std::nullopt},
        {"jetbrains", {{F::code}, {}}, "com.jetbrains.pycharm", F::code},
        {"case-sensitive", {{F::browser}, {}}, "com.apple.safari", std::nullopt},
        {"everyday choice switches off", {{F::browser, F::media}, {{"com.apple.Safari", C::everyday}}},
         "com.apple.Safari", std::nullopt},
        {"choice for another app", {{F::browser, F::media}, {{"com.apple.Safari", C::everyday}}},
         "com.google.Chrome", F::browser},
        {"choice wins over the lists", {{}, {{"com.spotify.client", C::design}}}, "com.spotify.client", F::design},
        {"choice for an unlisted app", {{}, {{"org.example.editor", C::code}}}, "org.example.editor", F::code},
    };
    // Two rows show that a custom entry works both ways: Safari set to everyday gets no family
    // although browser is enabled, and Spotify set to design gets design although nothing is
    // enabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.settings.family(c.bundleID), c.family);
    }
}

TEST(AppRingSettings, JsonRoundTripAndRefusals) {
    const AppRingSettings settings{{AppRingFamily::code, AppRingFamily::browser},
                                   {{"com.spotify.client", AppRingChoice::design}}};
    const json::Json encoded = settings.toJson();
    // The families go in as code, browser and come out as browser, code. The set decides the
    // order, so equal settings give equal JSON.
    EXPECT_EQ(encoded, json::parse(R"({"enabled": ["browser", "code"], "custom": {"com.spotify.client": "design"}})"));
    EXPECT_EQ(AppRingSettings::fromJson(encoded), settings);
    // A repeated family is no error; the set simply keeps it once.
    EXPECT_EQ(AppRingSettings::fromJson(json::parse(R"({"enabled": ["code", "code"], "custom": {}})")).enabled,
              std::set<AppRingFamily>{AppRingFamily::code});

    // Both members are required and each must have the right kind. An unknown family or choice, a
    // string or null instead of a list, or a list instead of an object refuses the whole document,
    // with no falling back to defaults.
    for (const char* text : {R"({"enabled": []})", R"({"custom": {}})", R"({"enabled": ["games"], "custom": {}})",
                             R"({"enabled": [], "custom": {"a.b": "everything"}})",
                             R"({"enabled": "browser", "custom": {}})", R"({"enabled": [], "custom": []})",
                             R"({"enabled": null, "custom": {}})", R"([])"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AppRingSettings::fromJson(json::parse(text)), json::DecodeError);
    }
}

} // namespace
} // namespace orvane
