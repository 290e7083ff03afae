#include "Platform/Linux/GSettings/GSettingsAccessibility.hpp"
#include "Platform/Linux/GSettings/GSettingsColorScheme.hpp"
#include "Platform/Linux/TempFolder.hpp"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace orvane::linux_platform {
namespace {

// The desktop's schemas, reduced to the keys the program reads, compiled into a private folder and kept in memory,
// so the test neither needs nor touches the user's settings.
constexpr const char* schemaXml = R"(<schemalist>
  <enum id="test.ColorScheme"><value nick="default" value="0"/><value nick="prefer-dark" value="1"/><value nick="prefer-light" value="2"/></enum>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="enable-animations" type="b"><default>true</default></key>
    <key name="gtk-theme" type="s"><default>'Adwaita'</default></key>
    <key name="color-scheme" enum="test.ColorScheme"><default>'default'</default></key>
  </schema>
  <schema id="org.gnome.desktop.a11y.interface" path="/org/gnome/desktop/a11y/interface/">
    <key name="high-contrast" type="b"><default>false</default></key>
  </schema>
</schemalist>)";

class GSettingsServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("GSETTINGS_BACKEND", "memory", 1); }

    void SetUp() override {
        {
            std::ofstream(folder_.path() / "desktop.gschema.xml") << schemaXml;
        }
        const std::string command = "glib-compile-schemas " + folder_.path().string() + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "glib-compile-schemas is missing (libglib2.0-bin)";
        source_ = g_settings_schema_source_new_from_directory(folder_.path().c_str(), nullptr, TRUE, nullptr);
        ASSERT_NE(source_, nullptr);
        interface_ = settings("org.gnome.desktop.interface");
        a11y_ = settings("org.gnome.desktop.a11y.interface");
    }
    void TearDown() override {
        if (interface_) {
            for (const char* key : {"enable-animations", "gtk-theme", "color-scheme"}) g_settings_reset(interface_, key);
            g_object_unref(interface_);
        }
        if (a11y_) {
            g_settings_reset(a11y_, "high-contrast");
            g_object_unref(a11y_);
        }
        if (source_) g_settings_schema_source_unref(source_);
    }

    GSettings* settings(const char* id) {
        GSettingsSchema* schema = g_settings_schema_source_lookup(source_, id, FALSE);
        GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
        g_settings_schema_unref(schema);
        return s;
    }
    // Lets GLib deliver its change signals until `done` holds (bounded).
    static void deliver(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) g_main_context_iteration(nullptr, FALSE);
    }

    testing::TempFolder folder_;
    GSettingsSchemaSource* source_ = nullptr;
    GSettings* interface_ = nullptr;
    GSettings* a11y_ = nullptr;
};

TEST_F(GSettingsServicesTest, ReadsAndFollowsReduceMotionAndTransparency) {
    GSettingsAccessibility accessibility(source_);
    EXPECT_EQ(accessibility.current(), (AccessibilitySettings::Values{false, false}));
    int changes = 0;
    AccessibilitySettings::Values last;
    auto connection = accessibility.observe([&](const AccessibilitySettings::Values& v) {
        ++changes;
        last = v;
    });

    g_settings_set_boolean(interface_, "enable-animations", FALSE);
    deliver([&] { return changes == 1; });
    EXPECT_EQ(last, (AccessibilitySettings::Values{true, false}));

    g_settings_set_boolean(a11y_, "high-contrast", TRUE);
    deliver([&] { return changes == 2; });
    EXPECT_EQ(last, (AccessibilitySettings::Values{true, true}));
    EXPECT_EQ(accessibility.current(), last);

    // A change of another key tells nobody.
    g_settings_set_string(interface_, "gtk-theme", "Other");
    deliver([] { return false; });
    EXPECT_EQ(changes, 2);
}

TEST_F(GSettingsServicesTest, ReadsTheColourSchemeFromThePreferenceOrTheThemeName) {
    GSettingsColorScheme scheme(source_);
    EXPECT_EQ(scheme.current(), ColorScheme::light);
    int changes = 0;
    auto connection = scheme.observe([&](ColorScheme) { ++changes; });

    g_settings_set_string(interface_, "gtk-theme", "Adwaita-dark");
    deliver([&] { return changes == 1; });
    EXPECT_EQ(scheme.current(), ColorScheme::dark);

    g_settings_set_enum(interface_, "color-scheme", 2); // prefer-light wins over the theme
    deliver([&] { return changes == 2; });
    EXPECT_EQ(scheme.current(), ColorScheme::light);

    g_settings_set_enum(interface_, "color-scheme", 1);
    deliver([&] { return changes == 3; });
    EXPECT_EQ(scheme.current(), ColorScheme::dark);
}

TEST_F(GSettingsServicesTest, ADesktopWithoutTheSchemasReadsAsOff) {
    const auto other = folder_.path() / "other";
    std::filesystem::create_directories(other);
    std::ofstream(other / "other.gschema.xml")
        << R"(<schemalist><schema id="org.example.other" path="/org/example/other/"><key name="x" type="b"><default>true</default></key>)"
           "</schema></schemalist>";
    ASSERT_EQ(std::system(("glib-compile-schemas " + other.string()).c_str()), 0);
    GSettingsSchemaSource* none = g_settings_schema_source_new_from_directory(other.c_str(), nullptr, TRUE, nullptr);
    ASSERT_NE(none, nullptr);
    {
        GSettingsAccessibility accessibility(none);
        GSettingsColorScheme scheme(none);
        EXPECT_EQ(accessibility.current(), (AccessibilitySettings::Values{false, false}));
        EXPECT_EQ(scheme.current(), ColorScheme::light);
    }
    g_settings_schema_source_unref(none);
}

} // namespace
} // namespace orvane::linux_platform
