/*
 * Checks GnomeNightLight against real GSettings calls, alone and behind the warmth knob and the
 * night light action. The suite compiles its own schema once and points GLib at it and at the
 * memory backend; each test then starts from the schema's defaults. The fixture's `settings` and
 * the object under test share that backend, so a write through one is seen by the other. A schema
 * name that isn't installed stands for a desktop without night light.
 */
#include "Platform/Linux/NightLight/GnomeNightLight.hpp"

#include "Base/Support/Clock.hpp"
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Actions/SystemActions.hpp"
#include "Core/Knob/LightTarget.hpp"

#include "Platform/Linux/TempFolder.hpp"
#include "Support/HelperProcess.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace orvane::linux_platform {
namespace {

// GNOME's colour schema as far as night light goes, with its temperature range.
constexpr const char* kSchemaXml = R"(<schemalist>
  <schema id="org.gnome.settings-daemon.plugins.color" path="/org/gnome/settings-daemon/plugins/color/">
    <key name="night-light-enabled" type="b"><default>false</default></key>
    <key name="night-light-temperature" type="u">
      <range min="1700" max="4700"/>
      <default>2700</default>
    </key>
  </schema>
</schemalist>
)";

// Settings live in memory, and the schema above is compiled into a folder of the test's own that shadows any
// installed one. GLib reads both variables once per process, before the first settings object exists.
class GnomeNightLightTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new testing::TempFolder();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the compiler reads it.
        std::ofstream(folder->path() / "org.gnome.settings-daemon.plugins.color.gschema.xml") << kSchemaXml;
        const std::string target = folder->path().string();
        compiled = testing::runHelper({"glib-compile-schemas", target});
        ::setenv("GSETTINGS_SCHEMA_DIR", target.c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
    }
    static void TearDownTestSuite() { delete folder; }

    void SetUp() override {
        // Returns before `settings` is made: g_settings_new ends the process when its schema isn't
        // installed.
        if (!compiled) GTEST_SKIP() << "glib-compile-schemas is not installed";
        settings = g_settings_new(GnomeNightLight::kSchema);
        // The memory backend lasts as long as the process, so values written by an earlier test
        // would still be there. The reset brings back off and 2700 K.
        g_settings_reset(settings, "night-light-enabled");
        g_settings_reset(settings, "night-light-temperature");
    }
    void TearDown() override {
        // Runs after a skipped SetUp too, where `settings` is still null.
        if (settings) g_object_unref(settings);
    }

    static inline testing::TempFolder* folder = nullptr;
    static inline bool compiled = false;
    GSettings* settings = nullptr;
};

TEST_F(GnomeNightLightTest, StrengthFollowsTheTemperatureOverTheSchemasRange) {
    GnomeNightLight night;
    EXPECT_EQ(night.isEnabled(), false);
    // A lower temperature is a stronger effect: (4700 - 2700) / (4700 - 1700) = 2/3.
    EXPECT_DOUBLE_EQ(*night.strength(), 2.0 / 3); // 2700 K in 1700…4700 K

    EXPECT_TRUE(night.setStrength(1));
    EXPECT_EQ(g_settings_get_uint(settings, "night-light-temperature"), 1700u);
    // 4700 - 0.25 × 3000 = 3950 K.
    EXPECT_TRUE(night.setStrength(0.25));
    EXPECT_EQ(g_settings_get_uint(settings, "night-light-temperature"), 3950u);
    EXPECT_DOUBLE_EQ(*night.strength(), 0.25);
    // A strength above 1 and one that is no number are refused, not clamped.
    EXPECT_FALSE(night.setStrength(1.01));
    EXPECT_FALSE(night.setStrength(std::nan("")));

    EXPECT_TRUE(night.setEnabled(true));
    EXPECT_TRUE(g_settings_get_boolean(settings, "night-light-enabled"));
    // Written through the fixture's own object, so the next check fails if `night` answers from a
    // value it remembered.
    g_settings_set_boolean(settings, "night-light-enabled", FALSE); // changed elsewhere
    EXPECT_EQ(night.isEnabled(), false);
}

TEST_F(GnomeNightLightTest, TheWarmthKnobTurnsIt) {
    auto warmth = LightTarget::warmth(std::make_shared<GnomeNightLight>());
    const auto read = warmth.read({});
    ASSERT_TRUE(std::holds_alternative<KnobReadback::Value>(read.kind));
    // The knob counts in percent, so the default strength of 2/3 reads as 66.67.
    EXPECT_DOUBLE_EQ(std::get<KnobReadback::Value>(read.kind).value, 200.0 / 3);
    EXPECT_EQ(warmth.detail(), "Night Light off");
    // Half strength is 4700 - 0.5 × 3000 = 3200 K. The write returns the value it set.
    EXPECT_EQ(warmth.write(50), 50);
    EXPECT_EQ(g_settings_get_uint(settings, "night-light-temperature"), 3200u);
    // Night light is off after the reset, so the press turns it on and the "off" detail goes.
    warmth.press();
    EXPECT_TRUE(g_settings_get_boolean(settings, "night-light-enabled"));
    EXPECT_EQ(warmth.detail(), std::nullopt);
}

TEST_F(GnomeNightLightTest, ADesktopWithoutTheSchemaHasNoNightLight) {
    // Without the schema, reads give no value and writes return false, and the process has to
    // survive making the object.
    GnomeNightLight none("org.example.no-such-schema");
    EXPECT_EQ(none.isEnabled(), std::nullopt);
    EXPECT_EQ(none.strength(), std::nullopt);
    EXPECT_FALSE(none.setEnabled(true));
    EXPECT_FALSE(none.setStrength(0.5));
    auto warmth = LightTarget::warmth(std::make_shared<GnomeNightLight>("org.example.no-such-schema"));
    EXPECT_EQ(warmth.read({}), KnobReadback::unavailable("Night Light unavailable"));
}

TEST_F(GnomeNightLightTest, TheNightLightActionFlipsItAndShowsItsState) {
    struct Desk {
        // Declared before `actions`, whose initializer hands it to the scheduler; members are
        // initialized in the order of declaration.
        ManualClock clock;
        SystemActions actions;
        explicit Desk(const std::string& schema)
            : actions([&] {
                  SystemActions::Services services;
                  services.scheduler = std::make_shared<ManualScheduler>(clock);
                  services.nightLight = std::make_shared<GnomeNightLight>(schema);
                  return services;
              }()) {}
        // Puts the action first in a ring of eight, fills the rest with empty slices of distinct
        // names (e1 to e7), and returns the first slice as `actions` brings it up to date.
        RingSlice slice() {
            std::vector<RingSlice> slots{ActionLibrary::slice("nightShift")};
            for (int i = 1; i < 8; ++i) slots.push_back(RingSlice::empty("e" + std::to_string(i)));
            return actions.live(Ring("Test", slots)).slots().front();
        }
    };
    Desk desk(GnomeNightLight::kSchema);
    EXPECT_EQ(desk.slice().detail, "Now off");
    EXPECT_EQ(desk.actions.perform(RingAction::system("nightShift")), ActionOutcome::done());
    EXPECT_TRUE(g_settings_get_boolean(settings, "night-light-enabled"));
    EXPECT_EQ(desk.slice().detail, "Now on");
    // The same action again turns it back off, so it flips the current state and doesn't just
    // enable.
    EXPECT_EQ(desk.actions.perform(RingAction::system("nightShift")), ActionOutcome::done());
    EXPECT_FALSE(g_settings_get_boolean(settings, "night-light-enabled"));

    // The slice says it is unavailable, and performing the action anyway reports a failure.
    Desk none("org.example.no-such-schema");
    EXPECT_EQ(none.slice().unavailable, "Night Light isn't available on this computer");
    EXPECT_EQ(none.actions.perform(RingAction::system("nightShift")), ActionOutcome::failed("Night Light didn't change"));
}

} // namespace
} // namespace orvane::linux_platform
