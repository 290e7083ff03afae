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
#include "Support/FileBytes.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"

#include <X11/extensions/XTest.h>

#include <csignal>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace orvane {
namespace {

using orvane::testing::ChildProgram;
using orvane::testing::eventually;
using orvane::testing::readFile;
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

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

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
        return std::make_unique<ChildProgram>(ORVANE_PROGRAM, arguments,
                                              std::map<std::string, std::string>{
                                                  {"DISPLAY", x_.display()},
                                                  {"QT_QPA_PLATFORM", "xcb"},
                                                  {"HOME", home_.path().string()},
                                                  {"XDG_CONFIG_HOME", (home_.path() / "config").string()},
                                                  {"XDG_RUNTIME_DIR", runtime().string()},
                                                  {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                                                  {"PULSE_SERVER", pulse_.address()},
                                              },
                                              log());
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

} // namespace
} // namespace orvane
