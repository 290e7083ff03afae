// The whole program the way a user drives it: the real orvane on an X server with openbox, a PulseAudio server with
// a null sink and a session bus of the test's own; keys and the wheel come through XTest, results are read back
// from the X server, the sound server and the data folder.
// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/RingPack.hpp"
#include "Core/Store/RingsFile.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Core/Support/Clock.hpp"

#include "Platform/Linux/Audio/PulseAudioSystem.hpp"
#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/PrivateBus.hpp"
#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Support/ProgramWindows.hpp"

#include <X11/extensions/XTest.h>
#include <atspi/atspi.h>

#include <csignal>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace orvane {
namespace {

using orvane::testing::ChildProgram;
using orvane::testing::eventually;
using orvane::testing::ProgramWindows;
using std::chrono::seconds;

// X key codes of the test keyboard (evdev + 8).
constexpr unsigned kRightCtrl = 105, kControlL = 37, kAltL = 64, kK = 45, kEscape = 9, kReturn = 36, kTab = 23,
                   kSpace = 65, kDigit6 = 15, kX = 53;
constexpr unsigned kWheelUp = 4, kWheelDown = 5;
// The same keys as the stored settings and Rings name them.
constexpr std::int64_t kStoredK = 40, kStoredX = 7;
constexpr int kPointerX = 420, kPointerY = 430;
// Starting the program and its first windows can take seconds on a loaded machine or under the sanitizers.
constexpr auto kPatience = seconds(30);

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// A control of a running program as assistive technology finds it: the first whose accessible name starts with
// `prefix`, below the program's application, with its place on the screen.
std::optional<ProgramWindows::Frame> findAccessible(AtspiAccessible* node, const std::string& prefix, int depth,
                                                    int& budget) {
    if (--budget < 0 || depth > 40) return std::nullopt;
    GError* error = nullptr;
    std::optional<ProgramWindows::Frame> found;
    if (gchar* name = atspi_accessible_get_name(node, &error)) {
        if (std::string(name).rfind(prefix, 0) == 0) {
            if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
                if (AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error)) {
                    found = ProgramWindows::Frame{box->x, box->y, box->width, box->height};
                    g_free(box);
                }
                g_object_unref(component);
            }
        }
        g_free(name);
    }
    if (error) g_clear_error(&error);
    const int count = found ? 0 : atspi_accessible_get_child_count(node, &error);
    if (error) g_clear_error(&error);
    for (int i = 0; i < count && !found; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, &error);
        if (error) g_clear_error(&error);
        if (!child) continue;
        found = findAccessible(child, prefix, depth + 1, budget);
        g_object_unref(child);
    }
    return found;
}

std::optional<ProgramWindows::Frame> accessibleFrame(pid_t pid, const std::string& prefix) {
    static const bool connected = atspi_init() <= 1;
    if (!connected) return std::nullopt;
    // Takes in what the registry announced since the last look.
    while (g_main_context_iteration(nullptr, false)) {
    }
    atspi_set_timeout(1000, 1000);
    AtspiAccessible* desktop = atspi_get_desktop(0);
    GError* error = nullptr;
    std::optional<ProgramWindows::Frame> found;
    const int apps = atspi_accessible_get_child_count(desktop, &error);
    if (error) g_clear_error(&error);
    for (int i = 0; i < apps && !found; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, &error);
        if (error) g_clear_error(&error);
        if (!app) continue;
        const auto owner = atspi_accessible_get_process_id(app, &error);
        if (error) g_clear_error(&error);
        int budget = 5000;
        if (owner == static_cast<guint>(pid)) found = findAccessible(app, prefix, 0, budget);
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x_.problem().empty()) GTEST_SKIP() << x_.problem();
        if (!pulse_.isRunning()) GTEST_SKIP() << pulse_.problem();
        ASSERT_FALSE(bus_.address().empty()) << "no private session bus";
        // The program's windows come and go while the test looks at them.
        XSetErrorHandler(ignoreXErrors);
        clients_ = std::make_unique<orvane::testing::X11TestClients>(x_);
        // The client names its process, as apps do, so the program knows which app is in front.
        client_ = clients_->open({::getpid(), "editor", "Editor", 20, 20, 300, 200, false});
        XSelectInput(dpy(), client_, KeyPressMask);
        std::filesystem::create_directories(runtime());
        std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
        ASSERT_TRUE(pulse_.run("pactl", {"set-sink-volume", orvane::testing::PulseTestServer::kSink, "50%"}));
    }

    Display* dpy() const { return clients_->display(); }
    std::filesystem::path dataFolder() const { return home_.path() / "config" / "Orvane"; }
    std::filesystem::path runtime() const { return home_.path() / "runtime"; }
    std::filesystem::path log() const { return home_.path() / "orvane.log"; }

    // Settings with the toggle hot key Ctrl+Alt+K, and an Everyday Ring of the user's own (its sixth slot types "x").
    void writeDataFiles() {
        OrvaneSettings settings;
        settings.hotkey = KeyChord{kStoredK, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                                 KeyChord::Modifiers::option.rawValue}};
        writeFile(dataFolder() / "settings.json", StoredEnvelope::encode(settings.toJson()));
        writeFile(dataFolder() / "rings.json", StoredEnvelope::encode(ringsWithKeystroke().toJson()));
    }

    static RingsFile ringsWithKeystroke() {
        RingsFile rings;
        rings.everyday.slots[5] = SliceDefinition{"typeX", "Type X", "keyboard", std::nullopt,
                                                  SliceContent::action(RingAction::keystroke(KeyChord{kStoredX, {}}))};
        return rings;
    }

    // Starts orvane with the test's servers and data folder; `arguments` as on its command line.
    std::unique_ptr<ChildProgram> start(const std::vector<std::string>& arguments = {}) {
        std::map<std::string, std::string> environment{
            {"DISPLAY", x_.display()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"HOME", home_.path().string()},
            {"XDG_CONFIG_HOME", (home_.path() / "config").string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
            {"PULSE_SERVER", pulse_.address()},
        };
        if (accessible_) {
            // Found through the session bus, as on a desktop.
            environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
            environment["AT_SPI_BUS_ADDRESS"] = "";
        }
        return std::make_unique<ChildProgram>(ORVANE_PROGRAM, arguments, environment, log());
    }

    // Starts the program and waits for the welcome window it opens once launched (onboarding is not completed);
    // the user closes it and switches back to the test's client, as from a taskbar.
    void launch() {
        program_ = start();
        ASSERT_TRUE(program_->started());
        ASSERT_TRUE(eventually([&] { return !windows().empty() || !program_->isRunning(); }, kPatience))
            << readFile(log());
        ASSERT_TRUE(program_->isRunning()) << readFile(log());
        const auto shown = windows();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(ProgramWindows::title(dpy(), shown.front()), "Welcome to Orvane");
        clients_->askWindowManager(shown.front(), "_NET_CLOSE_WINDOW");
        ASSERT_TRUE(eventually([&] { return windows().empty(); }, kPatience)) << describe();
        clients_->askWindowManager(client_, "_NET_ACTIVE_WINDOW");
        XTestFakeMotionEvent(dpy(), -1, kPointerX, kPointerY, CurrentTime);
        XSync(dpy(), False);
        ASSERT_TRUE(eventually([&] { return clients_->active() == client_ && ProgramWindows::focus(dpy()) == client_; }))
            << describe();
    }

    std::vector<Window> windows() const { return ProgramWindows::shown(dpy(), program_->pid()); }

    bool waitForWindow(Window& window) {
        return eventually([&] {
            const auto found = windows();
            if (found.size() == 1) window = found.front();
            return found.size() == 1;
        }, kPatience);
    }
    bool waitForNoWindow() {
        return eventually([&] { return windows().empty(); }, kPatience);
    }
    // What is on screen, for a failure message: the focus and the program's windows with their titles.
    std::string describe() {
        std::ostringstream text;
        text << "focus " << ProgramWindows::focus(dpy()) << " (the app is " << client_ << "); the program shows";
        for (Window window : windows()) text << " " << window << " \"" << ProgramWindows::title(dpy(), window) << "\"";
        return text.str();
    }

    void key(unsigned code, bool down) {
        XTestFakeKeyEvent(dpy(), code, down, CurrentTime);
        XSync(dpy(), False);
    }
    void tap(unsigned code) {
        key(code, true);
        key(code, false);
    }
    // Notches of the mouse wheel: X button 4 scrolls up, 5 down.
    void wheel(unsigned button, int notches = 1) {
        for (int i = 0; i < notches; ++i) {
            XTestFakeButtonEvent(dpy(), button, True, CurrentTime);
            XTestFakeButtonEvent(dpy(), button, False, CurrentTime);
        }
        XSync(dpy(), False);
    }

    // The null sink's volume in percent, as the sound server reports it to another client.
    int sinkVolume() {
        if (!sound_) {
            sound_ = std::make_unique<linux_platform::PulseAudioSystem>(soundTasks_, pulse_.address());
            eventually([&] {
                soundTasks_->runDue();
                return sound_->isSynchronized();
            });
        }
        soundTasks_->runDue();
        const auto level = sound_->volume(orvane::testing::PulseTestServer::kSink, AudioScope::output);
        return level ? int(std::lround(*level * 100)) : -1;
    }
    bool sinkVolumeBecomes(int percent) {
        return eventually([&] { return sinkVolume() == percent; }, kPatience);
    }

    // The keys the client window was sent since the last call.
    std::vector<XKeyEvent> clientKeys() {
        std::vector<XKeyEvent> keys;
        while (XPending(dpy())) {
            XEvent event;
            XNextEvent(dpy(), &event);
            if (event.type == KeyPress && event.xkey.window == client_) keys.push_back(event.xkey);
        }
        return keys;
    }

    // Waits until the client was sent these keys, in this order, and nothing else.
    void expectTyped(const std::vector<unsigned>& expected) {
        std::vector<unsigned> typed;
        eventually([&] {
            for (const auto& key : clientKeys()) typed.push_back(key.keycode);
            return typed.size() >= expected.size();
        }, kPatience);
        EXPECT_EQ(typed, expected) << readFile(log());
    }

    // Ctrl+Alt+K, let go at once: the Ring stays until closed.
    void openWithHotKey() {
        key(kControlL, true);
        key(kAltL, true);
        tap(kK);
        key(kAltL, false);
        key(kControlL, false);
        Window panel = 0;
        ASSERT_TRUE(waitForWindow(panel)) << "the hot key opens the Ring\n" << readFile(log());
    }

    // Holds Right Ctrl until the Ring's panel is on screen.
    bool holdTrigger(Window& panel) {
        key(kRightCtrl, true);
        return waitForWindow(panel);
    }

    void expectCleanExit() {
        program_->signal(SIGTERM);
        EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
    }

    orvane::testing::TestXServer x_;
    orvane::testing::PulseTestServer pulse_;
    orvane::testing::PrivateBus bus_;
    orvane::testing::TempFolder home_;
    std::unique_ptr<orvane::testing::X11TestClients> clients_;
    Window client_ = 0;
    std::unique_ptr<ChildProgram> program_;
    // The program shows its controls to assistive technology, so the test can find them.
    bool accessible_ = false;
    ManualClock soundClock_;
    std::shared_ptr<ManualScheduler> soundTasks_ = std::make_shared<ManualScheduler>(soundClock_);
    std::unique_ptr<linux_platform::PulseAudioSystem> sound_;
};

TEST_F(EndToEnd, RightCtrlOpensTheRingAtThePointerAndItsKnobDialsTheVolume) {
    writeDataFiles();
    launch();

    Window panel = 0;
    ASSERT_TRUE(holdTrigger(panel)) << readFile(log());
    const auto frame = ProgramWindows::frame(dpy(), panel);
    EXPECT_NEAR(frame.x + frame.width / 2, kPointerX, 1) << "centred on the pointer";
    EXPECT_NEAR(frame.y + frame.height / 2, kPointerY, 1);
    EXPECT_EQ(ProgramWindows::focus(dpy()), client_) << "the Ring leaves the focus with the app; " << describe();

    // Each notch of the wheel is one detent of the volume Knob in the hub, one percent; the level follows while
    // the Ring is open and stays when the trigger is let go. The Ring holds the pointer before its panel shows, so
    // the first notch counts.
    wheel(kWheelUp);
    ASSERT_TRUE(eventually([&] { return sinkVolume() > 50; }, kPatience)) << sinkVolume();
    const int first = sinkVolume();
    wheel(kWheelUp, 2);
    ASSERT_TRUE(sinkVolumeBecomes(first + 2)) << sinkVolume();
    key(kRightCtrl, false);
    ASSERT_TRUE(waitForNoWindow());
    EXPECT_EQ(sinkVolume(), first + 2);

    // Esc puts back the level the Ring opened with.
    ASSERT_TRUE(holdTrigger(panel));
    wheel(kWheelDown);
    ASSERT_TRUE(eventually([&] { return sinkVolume() < first + 2; }, kPatience)) << sinkVolume();
    const int lowered = sinkVolume();
    wheel(kWheelDown, 4);
    EXPECT_TRUE(sinkVolumeBecomes(lowered - 4)) << sinkVolume();
    tap(kEscape);
    EXPECT_TRUE(sinkVolumeBecomes(first + 2)) << sinkVolume();
    key(kRightCtrl, false);
    EXPECT_TRUE(waitForNoWindow());
    EXPECT_EQ(ProgramWindows::focus(dpy()), client_) << describe();
    for (const auto& typed : clientKeys()) {
        EXPECT_EQ(typed.keycode, kRightCtrl) << "Esc stays with the Ring (the trigger passes)";
    }

    // The sixth slot's keystroke types "x" into the app, the trigger let go at once.
    ASSERT_TRUE(holdTrigger(panel));
    tap(kDigit6);
    key(kRightCtrl, false);
    EXPECT_TRUE(waitForNoWindow());
    expectTyped({kRightCtrl, kX});
    expectCleanExit();
}

TEST_F(EndToEnd, TheHotKeyOpensTheRingWithoutAHoldAndADigitTypesIntoTheApp) {
    writeDataFiles();
    launch();

    const int before = sinkVolume();
    openWithHotKey();
    EXPECT_EQ(ProgramWindows::focus(dpy()), client_) << describe();
    // No trigger is held, yet the wheel turns the hub's Knob, from the first notch on. Esc puts the level back, a
    // second Esc closes.
    wheel(kWheelUp);
    ASSERT_TRUE(eventually([&] { return sinkVolume() > before; }, kPatience)) << sinkVolume();
    tap(kEscape);
    EXPECT_TRUE(sinkVolumeBecomes(before)) << sinkVolume();
    tap(kEscape);
    EXPECT_TRUE(waitForNoWindow()) << describe();

    openWithHotKey();
    tap(kDigit6);
    EXPECT_TRUE(waitForNoWindow()) << describe();
    expectTyped({kControlL, kAltL, kControlL, kAltL, kX});
    expectCleanExit();
}

TEST_F(EndToEnd, ARingPackHandedToTheRunningProgramIsImportedSwitchedOffAfterConfirmation) {
    writeDataFiles();
    launch();
    RingDefinition shared = RingDefinition::blank("5B1D62D6-8A5E-4E0B-9D36-0A4C39C6F2A1", "Shared Tools");
    shared.slots[0] = *SliceDefinition::action("darkMode");
    const auto pack = home_.path() / "Shared Tools.orvanering";
    writeFile(pack, RingPack::make(shared, {}).toJson().dump());

    // A second start hands the pack over and ends; the running program asks. Return answers the default,
    // "Cancel", which imports nothing; the second time the user tabs to "Import Ring".
    for (const bool confirm : {false, true}) {
        auto second = start({pack.string()});
        EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
        Window alert = 0;
        ASSERT_TRUE(waitForWindow(alert)) << readFile(log());
        EXPECT_EQ(ProgramWindows::title(dpy(), alert), "Orvane");
        ASSERT_TRUE(eventually([&] {
            Window focus = ProgramWindows::focus(dpy());
            return focus == alert;
        }, kPatience)) << "the question takes the focus";
        if (confirm) {
            tap(kTab);
            tap(kSpace);
        } else {
            tap(kReturn);
        }
        // Importing opens the settings window on the new Ring, named in its title; cancelling leaves nothing on
        // screen.
        ASSERT_TRUE(eventually([&] {
            const auto shown = windows();
            if (!confirm) return shown.empty();
            return shown.size() == 1 && ProgramWindows::title(dpy(), shown.front()) == "Orvane \u2014 Shared Tools";
        }, kPatience));
    }

    // SIGTERM ends the program cleanly, with the import written out although the store had not saved it yet.
    expectCleanExit();
    const auto rings = RingsFile::fromJson(StoredEnvelope::content(readFile(dataFolder() / "rings.json")));
    ASSERT_EQ(rings.custom.size(), 1u) << "imported once: the cancelled question added nothing";
    EXPECT_EQ(rings.custom.front().name, "Shared Tools");
    EXPECT_FALSE(rings.custom.front().enabled);
    EXPECT_EQ(rings.custom.front().slots[0].id, "darkMode");
    EXPECT_EQ(rings.everyday, ringsWithKeystroke().everyday) << "the user's own Rings are untouched";
}

TEST_F(EndToEnd, TheSettingsWindowOpensOnThePaneAskedForAndALaterStartSelectsAnother) {
    writeDataFiles();
    program_ = start({"--settings", "triggers"});
    ASSERT_TRUE(program_->started());
    const auto titled = [&](const std::string& title) {
        return eventually([&] {
            const auto shown = windows();
            return shown.size() == 1 && ProgramWindows::title(dpy(), shown.front()) == title;
        }, kPatience);
    };
    // The window's title names the selected pane.
    ASSERT_TRUE(titled("Orvane \u2014 Triggers & Feel")) << describe() << "\n" << readFile(log());

    // A later start hands its pane to the running program and ends; the same window moves to it.
    auto second = start({"--settings", "general"});
    EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
    EXPECT_TRUE(titled("Orvane \u2014 General")) << describe();
    expectCleanExit();
}

TEST_F(EndToEnd, ADamagedRingsFileIsKeptAsideAndTheLastGoodCopyRestored) {
    writeDataFiles();
    const std::string good = readFile(dataFolder() / "rings.json");
    const std::string damaged = "{\"schemaVersion\": 1, \"content\": {\"everyday\": ";
    writeFile(dataFolder() / "rings.json.lastgood", good);
    writeFile(dataFolder() / "rings.json", damaged);

    launch();
    std::vector<std::filesystem::path> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder())) {
        if (entry.path().filename().string().rfind("rings-unreadable-", 0) == 0) setAside.push_back(entry.path());
    }
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(readFile(setAside.front()), damaged) << "the damaged file is kept as it was";
    EXPECT_EQ(readFile(dataFolder() / "rings.json"), good);
    EXPECT_NE(readFile(log()).find("rings.json couldn't be used (it isn't valid JSON). Orvane restored the last good "
                                   "copy and kept your file as " +
                                   setAside.front().filename().string() + "."),
              std::string::npos)
        << readFile(log());

    // It runs as usual: the Ring opens and closes.
    openWithHotKey();
    tap(kEscape);
    EXPECT_TRUE(waitForNoWindow()) << describe();
    EXPECT_TRUE(program_->isRunning());
    expectCleanExit();
}

TEST_F(EndToEnd, ASectorDraggedOntoAnotherInTheEditorSwapsThemOnDiskAndInTheNextRing) {
    constexpr const char* registry = "/usr/libexec/at-spi2-registryd";
    if (::access(registry, X_OK) != 0) GTEST_SKIP() << "at-spi2-core is not installed (no " << registry << ")";
    // The accessibility bus of the test's own, found through the session bus as on a desktop.
    orvane::testing::PrivateBus accessibilityBus;
    ASSERT_FALSE(accessibilityBus.address().empty()) << "no accessibility bus";
    orvane::testing::StandInAccessibilityBus pointer(bus_.address(), accessibilityBus.address());
    ASSERT_TRUE(pointer.started());
    ChildProgram registryd(registry, {},
                           {{"DISPLAY", x_.display()},
                            {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                            {"AT_SPI_BUS_ADDRESS", accessibilityBus.address()}},
                           home_.path() / "registry.log");
    ::setenv("AT_SPI_BUS_ADDRESS", accessibilityBus.address().c_str(), 1);
    accessible_ = true;

    // The Everyday Ring with the keystroke "x" in sector 3, bottom right.
    writeDataFiles();
    RingsFile rings;
    const SliceDefinition typeX = ringsWithKeystroke().everyday.slots[5];
    const SliceDefinition bottomLeft = rings.everyday.slots[5];
    rings.everyday.slots[3] = typeX;
    writeFile(dataFolder() / "rings.json", StoredEnvelope::encode(rings.toJson()));

    program_ = start({"--settings", "rings"});
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(eventually([&] {
        const auto shown = windows();
        return shown.size() == 1 && ProgramWindows::title(dpy(), shown.front()) == "Orvane \u2014 Everyday";
    }, kPatience)) << describe() << "\n" << readFile(log());
    std::optional<ProgramWindows::Frame> from, to;
    ASSERT_TRUE(eventually([&] {
        from = accessibleFrame(program_->pid(), "Bottom Right: Type X");
        to = accessibleFrame(program_->pid(), "Bottom Left: " + bottomLeft.title);
        return from && to;
    }, kPatience)) << describe() << "\n" << readFile(log());

    // Press on sector 3, drag it over sector 5 and let go there.
    const auto centre = [](const ProgramWindows::Frame& f) { return std::pair{f.x + f.width / 2, f.y + f.height / 2}; };
    const auto [fromX, fromY] = centre(*from);
    const auto [toX, toY] = centre(*to);
    const auto moveTo = [&](int x, int y) {
        XTestFakeMotionEvent(dpy(), -1, x, y, CurrentTime);
        XSync(dpy(), False);
    };
    moveTo(fromX, fromY);
    XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
    XSync(dpy(), False);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps / 2; ++i) moveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    // The drag is under way once the program owns the drag-and-drop selection.
    const Atom dndSelection = XInternAtom(dpy(), "XdndSelection", False);
    ASSERT_TRUE(eventually([&] { return XGetSelectionOwner(dpy(), dndSelection) != 0; }, kPatience)) << readFile(log());
    for (int i = kSteps / 2 + 1; i <= kSteps; ++i) moveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    moveTo(toX + 1, toY);
    moveTo(toX, toY);
    XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
    XSync(dpy(), False);

    // The swap is written out: sector 5 holds the keystroke, sector 3 what sector 5 held.
    RingsFile written;
    ASSERT_TRUE(eventually([&] {
        written = RingsFile::fromJson(StoredEnvelope::content(readFile(dataFolder() / "rings.json")));
        return written.everyday.slots[5].id == typeX.id;
    }, kPatience)) << readFile(log());
    EXPECT_EQ(written.everyday.slots[3], bottomLeft);

    // The next Ring opened with Right Ctrl over the app has the keystroke in sector 5: digit 6 types "x".
    clients_->askWindowManager(client_, "_NET_ACTIVE_WINDOW");
    ASSERT_TRUE(eventually([&] { return ProgramWindows::focus(dpy()) == client_; }, kPatience)) << describe();
    clientKeys();
    key(kRightCtrl, true);
    ASSERT_TRUE(eventually([&] { return windows().size() == 2; }, kPatience)) << describe();
    tap(kDigit6);
    key(kRightCtrl, false);
    expectTyped({kRightCtrl, kX});
    expectCleanExit();
}

} // namespace
} // namespace orvane
