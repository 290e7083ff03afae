/*
 * Checks the services that read and write desktop settings: colour scheme, accessibility, desktop
 * icons and the portal's appearance values. The fixture compiles the schemas above into a
 * temporary folder, and the tests change keys through its GSettings objects while the services,
 * built on the same schema source, see the changes through the memory backend that the whole
 * process shares. News arrives only while GLib's main context runs, so a test changes something,
 * then calls deliver or arrive, then checks. Bus tests start their own daemon or a silent socket
 * and play the portal themselves. The dark mode test alone looks up the installed schemas, still
 * with values in memory.
 */
#include "Base/Support/Clock.hpp"
#include "Base/Support/Log.hpp"
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Actions/SystemActions.hpp"
#include "Platform/Linux/GSettings/GSettingsAccessibility.hpp"
#include "Platform/Linux/GSettings/GSettingsColorScheme.hpp"
#include "Platform/Linux/GSettings/GSettingsDesktopIcons.hpp"
#include "Platform/Linux/GSettings/PortalAppearance.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/BusAt.hpp"
#include "Support/HelperProcess.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/SilentBus.hpp"
#include "Support/Patience.hpp"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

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
  <schema id="org.mate.background" path="/org/mate/desktop/background/">
    <key name="show-desktop-icons" type="b"><default>true</default></key>
  </schema>
  <schema id="org.nemo.desktop" path="/org/nemo/desktop/">
    <key name="desktop-layout" type="s"><default>"true::false"</default></key>
  </schema>
</schemalist>)";

// A stand-in desktop portal on a private bus: its Settings interface with the appearance namespace, whose values a
// test sets and announces as the portal does.
class StandInPortal {
public:
    explicit StandInPortal(const std::string& address) {
        // A connection of its own, not the process's shared session bus. The message bus flag
        // makes GIO say Hello while connecting, which a bus daemon demands before it passes on
        // anything else.
        bus_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        // Without a bus both pointers stay null, which the destructor allows for; set needs a
        // connection.
        if (!bus_) return;
        node_ = g_dbus_node_info_new_for_xml(R"(<node><interface name="org.freedesktop.portal.Settings">
              <method name="ReadAll"><arg type="as" direction="in"/><arg type="a{sa{sv}}" direction="out"/></method>
              <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
            </interface></node>)",
                                             nullptr);
        static const GDBusInterfaceVTable vtable{
            +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
                GDBusMethodInvocation* invocation, gpointer self) {
                // Answers every call with the whole appearance namespace, whatever namespaces were
                // asked for. With values_ holding color-scheme = 1 the reply is
                // {"org.freedesktop.appearance": {"color-scheme": uint32 1}}.
                GVariantBuilder settings;
                g_variant_builder_init(&settings, G_VARIANT_TYPE("a{sv}"));
                for (const auto& [key, value] : static_cast<StandInPortal*>(self)->values_)
                    g_variant_builder_add(&settings, "{sv}", key.c_str(), g_variant_new_uint32(value));
                GVariantBuilder spaces;
                g_variant_builder_init(&spaces, G_VARIANT_TYPE("a{sa{sv}}"));
                // Adding the inner builder ends it and frees what it holds, so neither builder
                // needs clearing here.
                g_variant_builder_add(&spaces, "{sa{sv}}", "org.freedesktop.appearance", &settings);
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sa{sv}})", &spaces));
            },
            nullptr, nullptr, {}};
        g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", node_->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        // Waits for the bus's answer, so the request for the name has been dealt with before a
        // test builds a client.
        GVariant* reply = g_dbus_connection_call_sync(
            bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr);
        if (reply) g_variant_unref(reply);
    }
    ~StandInPortal() {
        // Either pointer may be null when connecting failed in the constructor.
        if (bus_) g_object_unref(bus_);
        if (node_) g_dbus_node_info_unref(node_);
    }

    // Stores the value before announcing it, so a client that reads everything on hearing the
    // signal gets the new value too.
    void set(const std::string& key, std::uint32_t value) {
        values_[key] = value;
        g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.Settings", "SettingChanged",
                                      g_variant_new("(ssv)", "org.freedesktop.appearance", key.c_str(),
                                                    g_variant_new_uint32(value)),
                                      nullptr);
        // Emitting only queues the message; the flush waits until it has been written to the bus.
        g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
    }

private:
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    // What ReadAll reports: a key that was never set is absent from the reply, which differs from
    // a key set to 0.
    std::map<std::string, std::uint32_t> values_;
};

// Each test gets freshly compiled schemas, but the memory backend lives as long as the process, so
// the values a test writes have to be undone at its end.
class GSettingsServicesTest : public ::testing::Test {
protected:
    // GIO chooses its default backend once, at first use, so this has to come before any GSettings
    // object is made.
    static void SetUpTestSuite() { ::setenv("GSETTINGS_BACKEND", "memory", 1); }

    void SetUp() override {
        {
            // The stream is a temporary and closes with the statement, so the file is complete
            // when the compiler reads it.
            std::ofstream(folder_.path() / "desktop.gschema.xml") << schemaXml;
        }
        // A skip here leaves out the test's body but not TearDown, which then finds the three
        // pointers still null.
        if (!testing::runHelper({"glib-compile-schemas", folder_.path().string()}))
            GTEST_SKIP() << "glib-compile-schemas is missing (libglib2.0-bin)";
        // With no parent source, a schema missing from the folder is not looked for among the
        // installed ones, so a test sees the same keys on every machine.
        source_ = g_settings_schema_source_new_from_directory(folder_.path().c_str(), nullptr, TRUE, nullptr);
        ASSERT_NE(source_, nullptr);
        interface_ = settings("org.gnome.desktop.interface");
        a11y_ = settings("org.gnome.desktop.a11y.interface");
    }
    void TearDown() override {
        if (interface_) {
            // Written values would otherwise show up in the next test, as its objects use the same
            // paths in the same backend.
            for (const char* key : {"enable-animations", "gtk-theme", "color-scheme"}) g_settings_reset(interface_, key);
            g_object_unref(interface_);
        }
        if (a11y_) {
            g_settings_reset(a11y_, "high-contrast");
            g_object_unref(a11y_);
        }
        if (source_) g_settings_schema_source_unref(source_);
    }

    // Opens a schema of source_ at the path written in the schema itself, on the default backend.
    // The id must be one of those in schemaXml, and the caller owns the result and has to unref
    // it.
    GSettings* settings(const char* id) {
        GSettingsSchema* schema = g_settings_schema_source_lookup(source_, id, FALSE);
        GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
        // The settings object holds its own reference to the schema, so the one from the lookup
        // can go.
        g_settings_schema_unref(schema);
        return s;
    }
    // GLib hands out a newly allocated string, which is copied and then freed here. The key must
    // be of string or enum type; for an enum the text is its nick, such as "prefer-dark".
    static std::string stringOf(GSettings* settings, const char* key) {
        gchar* value = g_settings_get_string(settings, key);
        std::string text = value;
        g_free(value);
        return text;
    }
    // Lets GLib deliver its change signals until `done` holds, as long as the machine needs.
    static void deliver(const std::function<bool()>& done) {
        testing::waitUntil(done, [] {
            // Runs one ready source without blocking and sleeps a millisecond only when there was
            // none, so pending signals are handled one after another without a pause.
            if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    // Runs GLib's loop until `done` holds, as long as the machine needs: for answers that come over a bus.
    static void arrive(const std::function<bool()>& done) {
        // Unlike deliver, this blocks inside the loop until something happens; the timer wakes it
        // when nothing does. Running out of time is not reported here, so the caller's next
        // expectation has to show it.
        bool expired = false;
        const guint timer = g_timeout_add(
            static_cast<guint>(testing::kPatience.count()), +[](gpointer flag) { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; }, &expired);
        while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
        // A timer that fired has removed itself, and removing it again would make GLib complain.
        // One that hasn't fired must go, because it points at a local variable of this call.
        if (!expired) g_source_remove(timer);
    }

    testing::TempFolder folder_;
    // Handed to the services under test as well, so they read the same reduced schemas as the
    // tests.
    GSettingsSchemaSource* source_ = nullptr;
    GSettings* interface_ = nullptr;
    GSettings* a11y_ = nullptr;
};

TEST_F(GSettingsServicesTest, ReadsAndFollowsReduceMotionAndTransparency) {
    GSettingsAccessibility accessibility(source_);
    // The first value is the opposite of enable-animations, whose default is true, and the second
    // follows high-contrast, whose default is false.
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

    // A change of another key tells nobody: in-memory settings post their news at once, so it has all been
    // delivered once the loop has nothing left to do.
    g_settings_set_string(interface_, "gtk-theme", "Other");
    // Not deliver, because there is no change to wait for: the loop is emptied without blocking,
    // and the count must still be 2.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(changes, 2);
}

TEST_F(GSettingsServicesTest, ReadsTheColourSchemeFromThePreferenceOrTheThemeName) {
    GSettingsColorScheme scheme(source_);
    // The preference is "default" here, so the theme's name decides: Adwaita means light, and
    // Adwaita-dark below means dark.
    EXPECT_EQ(scheme.current(), ColorScheme::light);
    int changes = 0;
    auto connection = scheme.observe([&](ColorScheme) { ++changes; });

    g_settings_set_string(interface_, "gtk-theme", "Adwaita-dark");
    deliver([&] { return changes == 1; });
    EXPECT_EQ(scheme.current(), ColorScheme::dark);

    g_settings_set_enum(interface_, "color-scheme", 2); // prefer-light wins over the theme
    deliver([&] { return changes == 2; });
    EXPECT_EQ(scheme.current(), ColorScheme::light);

    // The number 1 is prefer-dark in schemaXml. The theme is still Adwaita-dark, so the light just
    // before came from the preference alone.
    g_settings_set_enum(interface_, "color-scheme", 1);
    deliver([&] { return changes == 3; });
    EXPECT_EQ(scheme.current(), ColorScheme::dark);
}

// Where a desktop portal runs, its appearance settings win over GNOME's, and a value it has no preference for
// leaves GNOME's; without a portal GNOME's settings are all there is.
TEST_F(GSettingsServicesTest, ThePortalsAppearanceWinsWhereOneRuns) {
    orvane::testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    {
        // No portal on the bus: nothing is known, and nothing waits for it.
        const auto none = std::make_shared<PortalAppearance>(bus.address());
        // Built on a portal object that has found nobody to ask, so the scheme has to come from
        // the GSettings key.
        GSettingsColorScheme scheme(source_, none);
        g_settings_set_enum(interface_, "color-scheme", 1);
        deliver([&] { return scheme.current() == ColorScheme::dark; });
        EXPECT_EQ(scheme.current(), ColorScheme::dark);
        EXPECT_EQ(none->values(), PortalAppearance::Values{});
        // Back to the default, so the dark scheme expected further down can only come from the
        // portal.
        g_settings_reset(interface_, "color-scheme");
    }

    StandInPortal stand_in(bus.address());
    // Set before the client exists, so it can't have heard these signals and has to read the
    // values. In the portal's numbers 1 is dark, 2 is light and 0 is no preference.
    stand_in.set("color-scheme", 1);
    stand_in.set("contrast", 1);
    // One portal object serves both services, so a single reading reaches the colour scheme and
    // the accessibility values.
    const auto portal = std::make_shared<PortalAppearance>(bus.address());
    GSettingsColorScheme scheme(source_, portal);
    GSettingsAccessibility accessibility(source_, portal);
    std::vector<ColorScheme> schemes;
    std::vector<AccessibilitySettings::Values> values;
    auto schemeChanges = scheme.observe([&](ColorScheme s) { schemes.push_back(s); });
    auto accessibilityChanges = accessibility.observe([&](const AccessibilitySettings::Values& v) { values.push_back(v); });
    // The observers are in place before the loop runs, so the portal's first answer reaches them
    // as a change.
    arrive([&] { return !schemes.empty() && !values.empty(); });
    // Exactly one entry each: the answer is told once, and contrast 1 turns on the second
    // accessibility value while motion stays as GNOME has it.
    EXPECT_EQ(schemes, std::vector<ColorScheme>{ColorScheme::dark});
    EXPECT_EQ(values, (std::vector<AccessibilitySettings::Values>{{false, true}}));

    // Its changes arrive as they are announced; GNOME's own preference does not override it.
    g_settings_set_enum(interface_, "color-scheme", 1);
    stand_in.set("color-scheme", 2);
    stand_in.set("reduced-motion", 1);
    // Two entries in each list: the GNOME key was set to dark, which the scheme already was, and
    // the portal's 2 then made it light.
    arrive([&] { return schemes.size() == 2 && values.size() == 2; });
    EXPECT_EQ(scheme.current(), ColorScheme::light);
    EXPECT_EQ(accessibility.current(), (AccessibilitySettings::Values{true, true}));

    // "No preference" hands the colour scheme back to GNOME's setting.
    stand_in.set("color-scheme", 0);
    // GNOME's key still holds prefer-dark from above, so losing the portal's light shows as a
    // third change, to dark.
    arrive([&] { return schemes.size() == 3; });
    EXPECT_EQ(scheme.current(), ColorScheme::dark);
}

// The session bus going away while the program runs is said, and costs the program nothing but the portal's news
// meanwhile: once the bus is back the portal is read again.
TEST_F(GSettingsServicesTest, ABusThatGoesAwayIsSaidAndThePortalReadAgainOnceItIsBack) {
    // A fixed socket path in the test's folder, so that a second daemon can come up later at the
    // very address the client was given.
    const std::string address = "unix:path=" + (folder_.path() / "bus").string();
    const auto busLog = folder_.path() / "dbus-daemon.log";
    auto bus = std::make_unique<testing::BusAt>(address, busLog);
    if (!bus->isUp()) GTEST_SKIP() << "dbus-daemon is not installed";
    auto standIn = std::make_unique<StandInPortal>(address);
    standIn->set("color-scheme", 1);
    const auto portal = std::make_shared<PortalAppearance>(address);
    arrive([&] { return portal->values().colorScheme == ColorScheme::dark; });
    ASSERT_EQ(portal->values().colorScheme, ColorScheme::dark);

    // Starts after the first connection has proved itself, so what it holds is about losing the
    // bus and finding it again.
    ScopedLogCapture log;
    standIn.reset();
    bus.reset();
    arrive([&] { return log.contains("Orvane: the session bus went away"); });
    ASSERT_TRUE(log.contains("Orvane: the session bus went away")) << "the bus's end was never noticed";
    EXPECT_EQ(portal->values().colorScheme, ColorScheme::dark) << "the last values stay";

    bus = std::make_unique<testing::BusAt>(address, busLog);
    ASSERT_TRUE(bus->isUp());
    // A new daemon knows nothing of the old one's names, so the portal needs a new connection too.
    standIn = std::make_unique<StandInPortal>(address);
    // Another value than the dark that was kept, so light proves that news came over the new bus
    // and not from memory.
    standIn->set("color-scheme", 2);
    arrive([&] { return portal->values().colorScheme == ColorScheme::light; });
    EXPECT_EQ(portal->values().colorScheme, ColorScheme::light);
    EXPECT_TRUE(log.contains("Orvane: connected to the session bus again")) ;
}

// A session bus that accepts and never answers holds nothing up and is said.
TEST_F(GSettingsServicesTest, ASilentBusIsSaidAndHoldsNothing) {
    testing::SilentBus silent(folder_.path() / "silent");
    ASSERT_FALSE(silent.address().empty());
    ScopedLogCapture log;
    const auto portal = std::make_shared<PortalAppearance>(silent.address());
    GSettingsColorScheme scheme(source_, portal);
    // Asked before the loop has run at all: the answer comes from GSettings at once instead of
    // waiting for the bus.
    EXPECT_EQ(scheme.current(), ColorScheme::light);
    const std::string said =
        "Orvane: the desktop portal is not read: the session bus did not answer within 5 seconds";
    // The message comes only after the five seconds it names, so the patience behind arrive has to
    // be longer than that.
    arrive([&] { return log.contains(said); });
    // Compares the whole log, so saying it twice or adding another line would fail as well.
    EXPECT_EQ(log.lines(), std::vector<std::string>{said});
}

TEST_F(GSettingsServicesTest, TheDarkModeActionTogglesTheInstalledPreference) {
    // The default source is null where no schemas are installed at all. The lookup searches its
    // parents too, since the schema may lie in any of the system's data folders.
    GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        installed ? g_settings_schema_source_lookup(installed, "org.gnome.desktop.interface", TRUE) : nullptr;
    // The schema may be installed without this key, and reading a key that a schema lacks ends the
    // program, so it is checked first.
    const bool hasKey = schema && g_settings_schema_has_key(schema, "color-scheme");
    GSettings* desktop = hasKey ? g_settings_new_full(schema, nullptr, nullptr) : nullptr;
    if (schema) g_settings_schema_unref(schema);
    if (!desktop) GTEST_SKIP() << "the desktop's interface schema is not installed (gsettings-desktop-schemas)";

    // Time moves only by hand, so the look at the toggle's effect, which follows the action,
    // happens when runDue is called.
    ManualClock clock;
    auto scheduler = std::make_shared<ManualScheduler>(clock);
    SystemActions::Services services;
    services.scheduler = scheduler;
    services.colorScheme = std::make_shared<GSettingsColorScheme>();
    SystemActions actions(services);
    // Builds a ring of eight slots, the dark mode action and seven empty ones named e1 to e7, and
    // returns the text that live puts on the first.
    const auto detail = [&] {
        std::vector<RingSlice> slots{ActionLibrary::slice("darkMode")};
        for (int i = 1; i < 8; ++i) slots.push_back(RingSlice::empty("e" + std::to_string(i)));
        return actions.live(Ring("Test", slots)).slots().front().detail;
    };
    const auto preference = [&] { return stringOf(desktop, "color-scheme"); };

    EXPECT_EQ(detail(), "Now off");
    {
        ScopedLogCapture log;
        // The outcome only says that the request was sent; whether anything changed is found out
        // in runDue, which logs nothing when it did.
        EXPECT_EQ(actions.perform(RingAction::system("darkMode")), ActionOutcome::sent());
        scheduler->runDue();
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(preference(), "prefer-dark");
    EXPECT_EQ(detail(), "Now on");
    EXPECT_EQ(actions.perform(RingAction::system("darkMode")), ActionOutcome::sent());
    scheduler->runDue();
    // Turning dark off writes "default" and not "prefer-light", which leaves the decision to the
    // theme's name.
    EXPECT_EQ(preference(), "default");
    EXPECT_EQ(detail(), "Now off");

    // A dark theme that overrides the preference: the toggle is asked, and reported as having changed nothing.
    g_settings_set_string(desktop, "gtk-theme", "Adwaita-dark");
    // Turning dark off from here writes "default", and then the name Adwaita-dark still makes the
    // scheme dark. The state before and after is the same, which is what the log line reports.
    g_settings_set_string(desktop, "color-scheme", "prefer-dark");
    {
        ScopedLogCapture log;
        EXPECT_EQ(actions.perform(RingAction::system("darkMode")), ActionOutcome::sent());
        scheduler->runDue();
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: toggle reported success but nothing changed"});
    }
    g_settings_reset(desktop, "gtk-theme");
    g_settings_reset(desktop, "color-scheme");
    g_object_unref(desktop);
}

TEST_F(GSettingsServicesTest, DesktopIconsTurnTheSwitchOfTheRunningDesktop) {
    // A desktop for which the service has no switch answers with no value rather than false, and
    // refuses to set one.
    GSettingsDesktopIcons gnome("ubuntu:GNOME", source_);
    EXPECT_EQ(gnome.areHidden(), std::nullopt);
    EXPECT_FALSE(gnome.setHidden(true));

    GSettings* mateSettings = settings("org.mate.background");
    GSettingsDesktopIcons mate("MATE", source_);
    // The key says whether icons are shown, so the answer is its opposite. An empty optional is
    // not equal to false, so this also proves that the switch was found.
    EXPECT_EQ(mate.areHidden(), false);
    EXPECT_TRUE(mate.setHidden(true));
    EXPECT_EQ(mate.areHidden(), true);
    EXPECT_FALSE(g_settings_get_boolean(mateSettings, "show-desktop-icons"));
    EXPECT_TRUE(mate.setHidden(false));
    EXPECT_TRUE(g_settings_get_boolean(mateSettings, "show-desktop-icons"));
    g_settings_reset(mateSettings, "show-desktop-icons");
    g_object_unref(mateSettings);

    // Nemo's layout comes back as it was, icons on every monitor included.
    GSettings* nemoSettings = settings("org.nemo.desktop");
    // Differs from the schema's default "true::false", so getting it back below shows that the
    // earlier layout was remembered and not replaced by the default.
    g_settings_set_string(nemoSettings, "desktop-layout", "true::true");
    GSettingsDesktopIcons cinnamon("X-Cinnamon", source_);
    EXPECT_EQ(cinnamon.areHidden(), false);
    EXPECT_TRUE(cinnamon.setHidden(true));
    EXPECT_EQ(cinnamon.areHidden(), true);
    const auto layout = [&] { return stringOf(nemoSettings, "desktop-layout"); };
    EXPECT_EQ(layout(), "false::false");
    // Asked of the same object that hid the icons.
    EXPECT_TRUE(cinnamon.setHidden(false));
    EXPECT_EQ(layout(), "true::true");
    g_settings_reset(nemoSettings, "desktop-layout");
    g_object_unref(nemoSettings);

    // The desktop is named but its file manager's schema is not installed.
    const auto other = folder_.path() / "bare";
    std::filesystem::create_directories(other);
    // The compiler writes no output for a folder without schema files, so an empty list is given
    // to get a valid source with nothing in it.
    std::ofstream(other / "bare.gschema.xml") << "<schemalist/>";
    ASSERT_TRUE(testing::runHelper({"glib-compile-schemas", other.string()}));
    GSettingsSchemaSource* bare = g_settings_schema_source_new_from_directory(other.c_str(), nullptr, TRUE, nullptr);
    ASSERT_NE(bare, nullptr);
    // The service is a temporary and is gone at the end of this statement, before the source is
    // released.
    EXPECT_EQ(GSettingsDesktopIcons("MATE", bare).areHidden(), std::nullopt);
    g_settings_schema_source_unref(bare);
}

TEST_F(GSettingsServicesTest, ADesktopWithoutTheSchemasReadsAsOff) {
    const auto other = folder_.path() / "other";
    std::filesystem::create_directories(other);
    // A valid source whose only schema is one that no service asks for.
    std::ofstream(other / "other.gschema.xml")
        << R"(<schemalist><schema id="org.example.other" path="/org/example/other/"><key name="x" type="b"><default>true</default></key>)"
           "</schema></schemalist>";
    ASSERT_TRUE(testing::runHelper({"glib-compile-schemas", other.string()}));
    GSettingsSchemaSource* none = g_settings_schema_source_new_from_directory(other.c_str(), nullptr, TRUE, nullptr);
    ASSERT_NE(none, nullptr);
    {
        // The inner scope ends the services before the source they were given is released.
        GSettingsAccessibility accessibility(none);
        GSettingsColorScheme scheme(none);
        EXPECT_EQ(accessibility.current(), (AccessibilitySettings::Values{false, false}));
        EXPECT_EQ(scheme.current(), ColorScheme::light);
        // There is no key to write to, so the request is refused instead of ending the program.
        EXPECT_FALSE(scheme.set(ColorScheme::dark));
    }
    g_settings_schema_source_unref(none);
}

} // namespace
} // namespace orvane::linux_platform
