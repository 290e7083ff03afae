// The whole program the way a user drives it: the real orvane on an X server with openbox, a PulseAudio server with
// a null sink and a session bus of the test's own; keys and the wheel come through XTest, results are read back
// from the X server, the sound server and the data folder.
// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Base/Support/Clock.hpp"
#include "Core/Ring/RingKeyPolicy.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/RingPack.hpp"
#include "Core/Store/RingsFile.hpp"
#include "Core/Store/StoredEnvelope.hpp"

#include "Platform/Linux/Audio/MonitorRecorder.hpp"
#include "Platform/Linux/Audio/PulseAudioSystem.hpp"
#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/Media/StandInMediaPlayer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11GrabWatchdog.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/KeyboardDevices.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"
#include "Support/TestCompositor.hpp"
#include "Support/UnchangeableFolder.hpp"
#include "RingKeysProbe.hpp"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <cmath>
#include <numbers>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace orvane {
namespace {

using orvane::testing::ChildProgram;
using orvane::testing::eventually;
using orvane::testing::kPatience;
using orvane::testing::RingKey;
using orvane::testing::allRingKeys;
using orvane::testing::retryUntil;
using orvane::testing::readFile;
using orvane::testing::ProgramWindows;
using std::chrono::seconds;

// X key codes of the test keyboard (evdev + 8).
constexpr unsigned kRightCtrl = 105, kRightAlt = 108, kRightSuper = 134, kSuperL = 133, kControlL = 37, kAltL = 64, kK = 45, kEscape = 9, kReturn = 36, kTab = 23,
                   kSpace = 65, kDigit1 = 10, kDigit2 = 11, kDigit3 = 12, kDigit6 = 15, kDigit8 = 17, kX = 53, kC = 54, kL = 46, kDown = 116;
constexpr unsigned kWheelUp = 4, kWheelDown = 5;
// The same keys as the stored settings and Rings name them.
constexpr std::int64_t kStoredK = 40, kStoredX = 7;
constexpr int kPointerX = 420, kPointerY = 430;

// Every program the tests start waits for its own main thread as long as the tests wait for it: on a loaded machine
// a slow main thread is no stalled one, and the grab watchdog would hand the test's keys to the app.
const bool kProgramPatience = [] {
    ::setenv(linux_platform::X11GrabWatchdog::patienceVariable, std::to_string(kPatience.count()).c_str(), 1);
    return true;
}();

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

    // Settings with the toggle hot key Ctrl+Alt+K, and an Everyday Ring of the user's own (its sixth slot types "x");
    // `change` sets what else a test needs.
    void writeDataFiles(const std::function<void(OrvaneSettings&)>& change = nullptr) {
        OrvaneSettings settings;
        if (change) change(settings);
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

    // Starts orvane with the test's servers and data folder; `arguments` as on its command line, `more` added to
    // its environment.
    std::unique_ptr<ChildProgram> start(const std::vector<std::string>& arguments = {},
                                        std::map<std::string, std::string> more = {}) {
        more.insert({
            {"DISPLAY", x_.display()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"HOME", home_.path().string()},
            {"XDG_CONFIG_HOME", (home_.path() / "config").string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
            {"PULSE_SERVER", pulse_.address()},
        });
        return std::make_unique<ChildProgram>(ORVANE_PROGRAM, arguments, more, log());
    }

    // Starts the program (`more` added to its environment) and waits for the welcome window it opens once launched (onboarding is not completed);
    // the user closes it and switches back to the test's client, as from a taskbar.
    void launch(std::map<std::string, std::string> more = {}) {
        program_ = start({}, std::move(more));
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
    // Whether the title of `window` comes to begin with `title` (or to be it, with `whole`). The settings window
    // comes up with a title of its own, and its view gives it the pane's or the Ring's as soon as the view is in it:
    // a loaded machine may show the first for a while.
    bool titleComes(Window window, const std::string& title, bool whole = true) {
        return eventually([&] {
            const std::string shown = ProgramWindows::title(dpy(), window);
            return whole ? shown == title : shown.rfind(title, 0) == 0;
        }, kPatience);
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

    // The colour ramps of the screen's first CRTC as the server has them now, red, green and blue in a row; with
    // `set`, after giving each the same straight ramp from 0 to full.
    std::vector<unsigned short> ramps(bool set = false) const {
        std::vector<unsigned short> values;
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(dpy(), DefaultRootWindow(dpy()));
        if (!resources) return values;
        if (resources->ncrtc > 0) {
            const RRCrtc crtc = resources->crtcs[0];
            if (XRRCrtcGamma* gamma = set ? XRRAllocGamma(XRRGetCrtcGammaSize(dpy(), crtc)) : nullptr) {
                for (int i = 0; i < gamma->size; ++i) {
                    gamma->red[i] = gamma->green[i] = gamma->blue[i] =
                        static_cast<unsigned short>(65535L * i / std::max(1, gamma->size - 1));
                }
                XRRSetCrtcGamma(dpy(), crtc, gamma);
                XRRFreeGamma(gamma);
            }
            if (XRRCrtcGamma* gamma = XRRGetCrtcGamma(dpy(), crtc)) {
                for (unsigned short* ramp : {gamma->red, gamma->green, gamma->blue})
                    values.insert(values.end(), ramp, ramp + gamma->size);
                XRRFreeGamma(gamma);
            }
        }
        XRRFreeScreenResources(resources);
        return values;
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

    // Holds Right Ctrl until the Ring's panel is on screen and the Ring holds its keys: a key typed with the trigger
    // before that would be a shortcut, and the app's.
    bool holdTrigger(Window& panel) {
        key(kRightCtrl, true);
        return waitForWindow(panel) && eventually([&] { return ringKeys_.ringHoldsItsKeys(dpy()); }, kPatience);
    }

    // The stop guard the program forked, or 0.
    static int guardOf(pid_t program) {
        const std::string pid = std::to_string(program);
        std::istringstream children(readFile("/proc/" + pid + "/task/" + pid + "/children"));
        for (std::string child; children >> child;) {
            if (readFile("/proc/" + child + "/comm") == "orvane-guard\n") return std::stoi(child);
        }
        return 0;
    }

    void expectCleanExit() {
        program_->signal(SIGTERM);
        EXPECT_EQ(program_->waitForExit(kPatience), 0) << "the program is " << program_->howItEnded() << "\n"
                                                       << readFile(log());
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
    orvane::testing::RingKeysProbe ringKeys_;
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

    // The sixth slot's keystroke types "x" into the app, the trigger let go at once. The digit holds the keyboard
    // until the program has taken it, so Right Ctrl may still be down as "x" goes out: then it is lifted around the
    // keystroke and put back, as for any modifier the user holds.
    ASSERT_TRUE(holdTrigger(panel));
    tap(kDigit6);
    key(kRightCtrl, false);
    EXPECT_TRUE(waitForNoWindow());
    std::vector<unsigned> typed;
    eventually([&] {
        for (const auto& typedKey : clientKeys()) typed.push_back(typedKey.keycode);
        return std::find(typed.begin(), typed.end(), kX) != typed.end();
    }, kPatience);
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed.front(), kRightCtrl);
    std::erase(typed, kRightCtrl);
    EXPECT_EQ(typed, std::vector<unsigned>{kX}) << readFile(log());
    expectCleanExit();
}

// The keys the server has down now, from every keyboard: a press the program made and never let go of shows here.
std::vector<unsigned> keysDown(Display* dpy) {
    char keymap[32] = {};
    XQueryKeymap(dpy, keymap);
    std::vector<unsigned> down;
    for (unsigned code = 0; code < 256; ++code) {
        if ((keymap[code / 8] >> (code % 8)) & 1) down.push_back(code);
    }
    return down;
}

// While the Ring is open it takes only the keys it uses: every other key is typed into the app as the user types it,
// a right-handed Ctrl+C with Right Ctrl still held from opening the Ring included, and the Ring closes. Nothing of
// the keyboard stays held once the Ring is gone.
TEST_F(EndToEnd, TheOpenRingTakesOnlyItsOwnKeysAndAnyOtherIsTypedIntoTheApp) {
    writeDataFiles();
    launch();
    const int before = sinkVolume();

    // The Ring's keys steer it and never reach the app: Down turns the hub's volume Knob, Esc puts it back and a
    // second Esc closes; Tab goes to the next Ring and Return releases; Space presses the hub's Knob.
    Window panel = 0;
    ASSERT_TRUE(holdTrigger(panel)) << readFile(log());
    tap(kDown);
    ASSERT_TRUE(eventually([&] { return sinkVolume() < before; }, kPatience))
        << sinkVolume() << "; the app got " << clientKeys().size() << " keys; " << describe() << "\n"
        << readFile(log());
    tap(kEscape);
    EXPECT_TRUE(sinkVolumeBecomes(before)) << sinkVolume();
    tap(kEscape);
    EXPECT_TRUE(waitForNoWindow()) << describe();
    key(kRightCtrl, false);
    for (const unsigned closing : {kReturn, kSpace}) {
        ASSERT_TRUE(holdTrigger(panel)) << readFile(log());
        tap(kTab);
        tap(closing);
        EXPECT_TRUE(waitForNoWindow()) << describe();
        key(kRightCtrl, false);
    }
    expectTyped({kRightCtrl, kRightCtrl, kRightCtrl});

    // Right Ctrl held until the Ring is up, then C: the app gets Ctrl+C, and the Ring closes.
    ASSERT_TRUE(holdTrigger(panel)) << readFile(log());
    tap(kC);
    EXPECT_TRUE(waitForNoWindow()) << describe();
    key(kRightCtrl, false);
    std::vector<XKeyEvent> typed;
    eventually([&] {
        for (const auto& typedKey : clientKeys()) typed.push_back(typedKey);
        return typed.size() >= 2;
    }, kPatience);
    ASSERT_EQ(typed.size(), 2u) << readFile(log());
    EXPECT_EQ(typed[0].keycode, kRightCtrl);
    EXPECT_EQ(typed[1].keycode, kC);
    EXPECT_TRUE(typed[1].state & ControlMask) << "C is typed with Ctrl held";

    // The Ring's keys are the app's again.
    tap(kDown);
    tap(kEscape);
    expectTyped({kDown, kEscape});
    EXPECT_EQ(keysDown(dpy()), std::vector<unsigned>{}) << "a key stays held down\n" << readFile(log());
    expectCleanExit();
}

// Right Ctrl is a Ctrl key too. A key typed with it at a person's pace is a shortcut: it reaches the app as
// Ctrl+key, runs nothing on the Ring and leaves no Ring open, also once the Ring shows; with another trigger chosen,
// Right Ctrl opens no Ring at all. Only with Right Ctrl the trigger is a key that comes once the Ring has been up a
// moment the Ring's. Every key the Ring takes, each a given time after Right Ctrl went down: real waits of the
// test's, the input's own timing, each well to one side of the moment the Ring takes its keys.
struct RightCtrlKeyCase {
    TriggerModifier trigger;
    int delay; // milliseconds from Right Ctrl going down to the key
};
void PrintTo(const RightCtrlKeyCase& c, std::ostream* os) { *os << rawValue(c.trigger) << " " << c.delay << " ms"; }

class RightCtrlKeyEndToEnd : public EndToEnd, public ::testing::WithParamInterface<RightCtrlKeyCase> {};

TEST_P(RightCtrlKeyEndToEnd, AKeyTypedWithRightCtrlIsTheAppsShortcutUnlessTheRingHasBeenUpAMoment) {
    const TriggerModifier trigger = GetParam().trigger;
    const int delay = GetParam().delay;
    // Each slot types a letter of its own into the app, so a slot that runs shows there.
    constexpr std::uint16_t kSlotKeys[] = {0, 1, 2, 3, 4, 5, 6, 7};        // a s d f h g z x, as Rings store them
    constexpr unsigned kSlotLetters[] = {38, 39, 40, 41, 43, 42, 52, 53}; // the same keys on the X keyboard
    writeDataFiles([trigger](OrvaneSettings& settings) { settings.triggerModifier = trigger; });
    RingsFile rings;
    for (std::size_t slot = 0; slot < 8; ++slot) {
        rings.everyday.slots[slot] =
            SliceDefinition{"type" + std::to_string(slot), "Type", "keyboard", std::nullopt,
                            SliceContent::action(RingAction::keystroke(KeyChord{kSlotKeys[slot], {}}))};
    }
    writeFile(dataFolder() / "rings.json", StoredEnvelope::encode(rings.toJson()));
    launch();

    const bool ringsTurn = trigger == TriggerModifier::fn && delay > RingKeyPolicy::shortcutWindow * 1000;
    const auto isModifier = [](unsigned code) {
        return code == kRightCtrl || code == kControlL || code == kAltL || code == kRightAlt || code == kSuperL ||
               code == kRightSuper;
    };
    for (const RingKey& ringKey : allRingKeys()) {
        SCOPED_TRACE(ringKey.name);
        // The key typed before keeps the trigger from opening a Ring for a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (ringsTurn) {
            // By then the Ring is up and holds its keys, unless the trigger was pressed within that moment after all:
            // then it opens nothing, and is pressed anew.
            ASSERT_TRUE(retryUntil([&] {
                key(kRightCtrl, true);
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            }, [&] { return ringKeys_.ringHoldsItsKeys(dpy()); }, [&] {
                key(kRightCtrl, false);
                waitForNoWindow();
            })) << readFile(log());
            tap(ringKey.code);
        } else {
            // The server waits between the keys itself, so the key comes that long after Right Ctrl however late
            // this test sends it.
            XTestFakeKeyEvent(dpy(), kRightCtrl, True, CurrentTime);
            XTestFakeKeyEvent(dpy(), ringKey.code, True, static_cast<unsigned long>(delay));
            XTestFakeKeyEvent(dpy(), ringKey.code, False, CurrentTime);
            XSync(dpy(), False);
        }
        std::vector<XKeyEvent> typed;
        const auto typedUpTo = [&](unsigned last) {
            return eventually([&] {
                for (const auto& typedKey : clientKeys()) {
                    if (!isModifier(typedKey.keycode)) typed.push_back(typedKey);
                }
                return std::any_of(typed.begin(), typed.end(), [&](const XKeyEvent& e) { return e.keycode == last; });
            }, kPatience);
        };
        if (!ringsTurn) {
            ASSERT_TRUE(typedUpTo(ringKey.code)) << "the shortcut never reached the app; " << describe() << "\n"
                                                 << readFile(log());
            EXPECT_TRUE(waitForNoWindow()) << "a Ring stays open with Right Ctrl held; " << describe();
        }
        key(kRightCtrl, false);
        ASSERT_TRUE(waitForNoWindow()) << describe();
        // A key of the test's own closes what the app got.
        tap(kL);
        ASSERT_TRUE(typedUpTo(kL)) << readFile(log());
        std::vector<unsigned> codes;
        for (const XKeyEvent& typedKey : typed) codes.push_back(typedKey.keycode);
        if (ringsTurn) {
            std::vector<unsigned> expected;
            if (ringKey.digit) expected.push_back(kSlotLetters[*ringKey.digit - 1]);
            expected.push_back(kL);
            EXPECT_EQ(codes, expected) << "the Ring takes the key (a digit runs its slot)\n" << readFile(log());
        } else {
            EXPECT_EQ(codes, (std::vector<unsigned>{ringKey.code, kL})) << "the shortcut runs nothing";
            EXPECT_TRUE(typed.front().state & ControlMask) << "the shortcut is typed with Ctrl held";
        }
    }
    EXPECT_EQ(keysDown(dpy()), std::vector<unsigned>{}) << "a key stays held down\n" << readFile(log());
    expectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(EveryDelay, RightCtrlKeyEndToEnd, ::testing::ValuesIn([] {
                             std::vector<RightCtrlKeyCase> cases;
                             for (const TriggerModifier trigger : {TriggerModifier::fn, TriggerModifier::rightOption}) {
                                 for (const int delay : {50, 150, 250, 500, 600}) cases.push_back({trigger, delay});
                             }
                             return cases;
                         }()),
                         [](const auto& info) {
                             return std::string(rawValue(info.param.trigger)) + "After" +
                                    std::to_string(info.param.delay) + "ms";
                         });

// Tools that hold Right Ctrl for the user (xdotool's keydown) press Left Ctrl with it, a millisecond before: held so,
// the trigger opens the Ring and it stays open until the keys are let go, every time.
TEST_F(EndToEnd, RightCtrlHeldWithLeftCtrlKeepsTheRingOpenUntilLetGo) {
    writeDataFiles();
    launch();
    for (int hold = 0; hold < 8; ++hold) {
        XTestFakeKeyEvent(dpy(), kControlL, True, CurrentTime);
        XTestFakeKeyEvent(dpy(), kRightCtrl, True, CurrentTime);
        XSync(dpy(), False);
        Window panel = 0;
        ASSERT_TRUE(waitForWindow(panel)) << readFile(log());
        EXPECT_FALSE(eventually([&] { return windows().empty(); }, std::chrono::milliseconds(500)))
            << "hold " << hold << " closed the Ring\n" << readFile(log());
        key(kControlL, false);
        key(kRightCtrl, false);
        ASSERT_TRUE(waitForNoWindow()) << describe();
    }
    expectCleanExit();
}

// A stopped program runs no thread that could give the user's input back: its guard ends the X connection that holds
// the grabs, and the continued program ends rather than hang on without it.
TEST_F(EndToEnd, AProgramStoppedWithTheRingOpenGivesTheKeyboardAndPointerBackAndEndsWhenContinued) {
    writeDataFiles();
    launch();
    Window panel = 0;
    ASSERT_TRUE(holdTrigger(panel)) << readFile(log());
    int lastGrab = -1;
    const auto grabPointer = [&] {
        lastGrab = XGrabPointer(dpy(), client_, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                CurrentTime);
        return lastGrab == GrabSuccess;
    };
    // What kept the pointer, for a failure message.
    const auto grabStory = [&] {
        static const char* const names[] = {"free", "grabbed by another client", "refused for its time",
                                            "not viewable", "frozen by another client"};
        std::ostringstream story;
        story << (lastGrab >= 0 && lastGrab <= 4 ? names[lastGrab] : "?") << "; the program is "
              << orvane::testing::processState(program_->pid());
        const int guard = guardOf(program_->pid());
        story << "; its guard "
              << (guard > 0 ? "is " + orvane::testing::processState(guard) : std::string("is not found"));
        return story.str();
    };
    ASSERT_FALSE(grabPointer()) << "the open Ring holds the pointer";

    program_->signal(SIGSTOP);
    ASSERT_TRUE(eventually(grabPointer)) << "the pointer stayed " << grabStory() << "\n" << readFile(log());
    ASSERT_EQ(XGrabKeyboard(dpy(), client_, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    clientKeys();
    tap(kX);
    XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
    XSync(dpy(), False);
    bool typed = false, clicked = false;
    EXPECT_TRUE(eventually([&] {
        while (XPending(dpy())) {
            XEvent event;
            XNextEvent(dpy(), &event);
            typed |= event.type == KeyPress && event.xkey.keycode == kX;
            clicked |= event.type == ButtonPress && event.xbutton.button == 1;
        }
        return typed && clicked;
    })) << "typed " << typed << ", clicked " << clicked;
    XUngrabPointer(dpy(), CurrentTime);
    XUngrabKeyboard(dpy(), CurrentTime);
    key(kRightCtrl, false);

    program_->signal(SIGCONT);
    EXPECT_EQ(program_->waitForExit(kPatience), 1) << "the program is " << program_->howItEnded() << "\n"
                                                    << readFile(log());
    const std::string lines = readFile(log());
    EXPECT_NE(lines.find("stopped while it held the keyboard or pointer"), std::string::npos) << lines;
    EXPECT_NE(lines.find("connection to the X server was lost"), std::string::npos) << lines;
}

TEST_F(EndToEnd, AProgramStoppedWithoutAGrabIsLeftAlone) {
    writeDataFiles();
    launch();
    program_->signal(SIGSTOP);
    // Given ample time to act, the guard leaves the stopped program's connections alone.
    EXPECT_FALSE(eventually([&] { return readFile(log()).find("stopped while") != std::string::npos; }, seconds(1)))
        << readFile(log());
    program_->signal(SIGCONT);
    Window panel = 0;
    EXPECT_TRUE(holdTrigger(panel)) << "the continued program still follows the keyboard\n" << readFile(log());
    key(kRightCtrl, false);
    EXPECT_TRUE(waitForNoWindow());
    expectCleanExit();
}

// A closed terminal or the end of the session sends SIGHUP: the program ends as at SIGTERM, and the screen it had
// dimmed (through its colour ramps, as no compositor runs) is as bright as before.
TEST_F(EndToEnd, SighupEndsTheProgramCleanlyAndTheDimmedScreenIsBrightAgain) {
    writeDataFiles();
    RingsFile rings = ringsWithKeystroke();
    rings.everyday.center = "brightness";
    writeFile(dataFolder() / "rings.json", StoredEnvelope::encode(rings.toJson()));
    // The ramps of a display at full brightness, as a desktop leaves them (a bare Xvfb starts with ramps of zeros).
    const auto bright = ramps(true);
    ASSERT_FALSE(bright.empty());
    launch();

    // The hub's brightness Knob, turned below what the display has, shades it; the shade stays once the Ring closes.
    Window panel = 0;
    ASSERT_TRUE(holdTrigger(panel)) << readFile(log());
    wheel(kWheelDown, 10);
    ASSERT_TRUE(eventually([&] { return ramps() != bright; }, kPatience)) << readFile(log());
    key(kRightCtrl, false);
    ASSERT_TRUE(waitForNoWindow()) << describe();
    ASSERT_NE(ramps(), bright);

    program_->signal(SIGHUP);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
    EXPECT_EQ(ramps(), bright);
}

// SIGTERM while the wheel turns a Knob with the trigger held ends the program, every time, however the turn and the
// quitting meet. The program is given all the time it needs, short of never. A hundred runs in all, in four parts
// that the test runner can run side by side.
class SigtermEndToEnd : public EndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(SigtermEndToEnd, WhileTheWheelTurnsAKnobEndsTheProgramEveryTime) {
    writeDataFiles();
    OrvaneSettings settings = OrvaneSettings::fromJson(StoredEnvelope::content(readFile(dataFolder() / "settings.json")));
    settings.onboardingCompleted = true;
    writeFile(dataFolder() / "settings.json", StoredEnvelope::encode(settings.toJson()));
    constexpr int kRunsInAPart = 25;
    for (int run = GetParam() * kRunsInAPart; run < (GetParam() + 1) * kRunsInAPart; ++run) {
        std::filesystem::remove(log());
        program_ = start();
        ASSERT_TRUE(program_->started());
        // Held until the Ring shows: a press before the program follows the keyboard opens nothing, so the trigger
        // is pressed anew, each time given longer.
        auto wait = std::chrono::milliseconds(250);
        ASSERT_TRUE(eventually([&] {
            key(kRightCtrl, true);
            if (eventually([&] { return windows().size() == 1 || !program_->isRunning(); }, wait)) return true;
            key(kRightCtrl, false);
            wait *= 2;
            return false;
        }, kPatience)) << "run " << run << "\n" << readFile(log());
        ASSERT_TRUE(program_->isRunning()) << readFile(log());
        // Back and forth, so the volume stays in the middle.
        const unsigned turn = run % 2 ? kWheelDown : kWheelUp;
        wheel(turn, 3);
        program_->signal(SIGTERM);
        const bool ended = eventually([&] {
            wheel(turn);
            return !program_->isRunning();
        }, seconds(60));
        key(kRightCtrl, false);
        ASSERT_TRUE(ended) << "run " << run << " still runs a minute after SIGTERM\n" << readFile(log());
    }
}

INSTANTIATE_TEST_SUITE_P(Part, SigtermEndToEnd, ::testing::Range(0, 4));

// A stopped program keeps its grab of the turns made with Ctrl, Alt or Super armed. Such a turn freezes the pointer
// until the program answers, which it cannot: the guard gives the pointer back then.
TEST_F(EndToEnd, AProgramStoppedWhileIdleGivesThePointerBackOnceItsWheelGrabTakesATurn) {
    writeDataFiles();
    launch();
    XSelectInput(dpy(), client_, KeyPressMask | ButtonPressMask);
    XTestFakeMotionEvent(dpy(), -1, 100, 100, CurrentTime);
    XSync(dpy(), False);
    program_->signal(SIGSTOP);
    ASSERT_TRUE(eventually([&] { return program_->isStopped(); })) << readFile(log());
    key(kControlL, true);
    wheel(kWheelUp);
    key(kControlL, false);
    XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
    XSync(dpy(), False);
    bool clicked = false;
    EXPECT_TRUE(eventually([&] {
        while (XPending(dpy())) {
            XEvent event;
            XNextEvent(dpy(), &event);
            clicked |= event.type == ButtonPress && event.xbutton.button == 1;
        }
        return clicked;
    })) << "the click after the turn reaches the app\n" << readFile(log());
    program_->signal(SIGCONT);
    EXPECT_EQ(program_->waitForExit(), 1) << readFile(log());
    EXPECT_NE(readFile(log()).find("stopped while it held the keyboard or pointer"), std::string::npos)
        << readFile(log());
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

// What the log says when the Everyday Ring's "Lock Screen" finds nothing that locks the screen.
constexpr const char* kLockFailure = "Orvane: action failed: Couldn't lock the screen";

// A desktop without a session manager, a screen saver or a locker command: the Everyday Ring's "Lock Screen" says
// that the screen could not be locked and types nothing into the app. Once the desktop's shortcut daemon binds
// Ctrl+Alt+L, the chord goes to it, still not to the app.
TEST_F(EndToEnd, LockScreenWithNothingThatLocksSaysSoAndTypesNothingIntoTheApp) {
    writeDataFiles();
    const auto noPrograms = home_.path() / "bin";
    std::filesystem::create_directories(noPrograms);
    // The session bus is the test's own, with no screen saver on it.
    launch({{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-system-bus"}, {"PATH", noPrograms.string()}});

    const auto lockFromTheRing = [&] {
        openWithHotKey();
        tap(kDigit8);
    };
    lockFromTheRing();
    const std::string failure = kLockFailure;
    ASSERT_TRUE(eventually([&] { return readFile(log()).find(failure) != std::string::npos; }, kPatience))
        << readFile(log());
    std::vector<unsigned> typed;
    for (const auto& key : clientKeys()) typed.push_back(key.keycode);
    EXPECT_EQ(std::count(typed.begin(), typed.end(), kL), 0) << readFile(log());
    EXPECT_EQ(typed, (std::vector<unsigned>{kControlL, kAltL})) << "the app sees the hot key's modifiers, no digit";

    // The shortcut daemon's grab on the root window.
    XGrabKey(dpy(), kL, ControlMask | Mod1Mask, DefaultRootWindow(dpy()), False, GrabModeAsync, GrabModeAsync);
    XSync(dpy(), False);
    ASSERT_TRUE(eventually([&] { return windows().empty(); }, kPatience)) << "the notice goes; " << describe();
    lockFromTheRing();
    bool bound = false, typedL = false;
    EXPECT_TRUE(eventually([&] {
        while (XPending(dpy())) {
            XEvent event;
            XNextEvent(dpy(), &event);
            if (event.type != KeyPress || event.xkey.keycode != kL) continue;
            bound |= event.xkey.window == DefaultRootWindow(dpy()) &&
                     (event.xkey.state & (ControlMask | Mod1Mask)) == (ControlMask | Mod1Mask);
            typedL |= event.xkey.window == client_;
        }
        return bound;
    }, kPatience)) << readFile(log());
    EXPECT_FALSE(typedL);
    const std::string lines = readFile(log());
    EXPECT_EQ(lines.find(failure), lines.rfind(failure)) << "the chord locked: no second failure; " << lines;
    expectCleanExit();
}

// How the desktop is composited: by nothing, by a compositing manager that draws the windows itself, or by one that
// leaves them to the X server (which copies them without their alpha).
struct NoticeDesktop {
    const char* name;
    std::optional<std::vector<std::string>> compositor; // xcompmgr's arguments
};
void PrintTo(const NoticeDesktop& desktop, std::ostream* out) { *out << desktop.name; }

// The notice of a Ring Action that failed comes up while the Ring is still closing over the place where it shows. On
// a light desktop, with and without a compositing manager, its rounded corners show the desktop, and so does the
// faint see-through of its glass: never black, never the Ring that was on screen a moment before.
class NoticeAfterRingEndToEnd : public EndToEnd, public ::testing::WithParamInterface<NoticeDesktop> {
protected:
    static constexpr unsigned long kDesktop = 0xE6E2D8;

    // The root window's background, and the picture a compositing manager draws the desktop with.
    void paintDesktop() {
        const Window root = DefaultRootWindow(dpy());
        XSetWindowBackground(dpy(), root, kDesktop);
        XClearWindow(dpy(), root);
        wallpaper_ = XCreatePixmap(dpy(), root, 1, 1, unsigned(DefaultDepth(dpy(), DefaultScreen(dpy()))));
        GC gc = XCreateGC(dpy(), wallpaper_, 0, nullptr);
        XSetForeground(dpy(), gc, kDesktop);
        XFillRectangle(dpy(), wallpaper_, gc, 0, 0, 1, 1);
        XFreeGC(dpy(), gc);
        XChangeProperty(dpy(), root, XInternAtom(dpy(), "_XROOTPMAP_ID", False), XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&wallpaper_), 1);
        XSync(dpy(), False);
    }

    void TearDown() override {
        if (wallpaper_) XFreePixmap(dpy(), wallpaper_);
    }

    // The screen over `frame` as another client reads it, a row after another.
    std::vector<unsigned long> screen(const ProgramWindows::Frame& frame) {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(dpy(), DefaultRootWindow(dpy()), frame.x, frame.y, unsigned(frame.width),
                                  unsigned(frame.height), AllPlanes, ZPixmap);
        for (int y = 0; image && y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        if (image) XDestroyImage(image);
        return pixels;
    }

    // The screen over `frame` once it has stopped changing: painted, and composited where that is done.
    std::vector<unsigned long> settledScreen(const ProgramWindows::Frame& frame) {
        std::vector<unsigned long> last = screen(frame);
        int same = 0;
        EXPECT_TRUE(eventually([&] {
            std::vector<unsigned long> now = screen(frame);
            same = now == last ? same + 1 : 0;
            last = std::move(now);
            return same >= 5;
        }, kPatience));
        return last;
    }

    static std::string hex(unsigned long pixel) {
        char text[8];
        std::snprintf(text, sizeof text, "%06lX", pixel);
        return text;
    }

    Pixmap wallpaper_ = 0;
};

TEST_P(NoticeAfterRingEndToEnd, ShowsTheDesktopAtItsCornersAndThroughItsGlass) {
    std::unique_ptr<orvane::testing::TestCompositor> compositor;
    if (GetParam().compositor) {
        compositor = std::make_unique<orvane::testing::TestCompositor>(x_.display(), *GetParam().compositor);
        if (!compositor->problem().empty()) GTEST_SKIP() << compositor->problem();
    }
    paintDesktop();
    writeDataFiles();
    const auto noPrograms = home_.path() / "bin";
    std::filesystem::create_directories(noPrograms);
    launch({{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-system-bus"}, {"PATH", noPrograms.string()}});
    const auto failures = [&] {
        const std::string lines = readFile(log());
        int count = 0;
        for (auto at = lines.find(kLockFailure); at != std::string::npos; at = lines.find(kLockFailure, at + 1))
            ++count;
        return count;
    };
    // The Ring opens at the pointer, where the notice will show (a little above the middle of the screen): its hub,
    // glass and icons lie under the notice's glass. The user sees it open before choosing the slot.
    const auto lockFromTheRing = [&] {
        XTestFakeMotionEvent(dpy(), -1, 640, 324, CurrentTime);
        XSync(dpy(), False);
        openWithHotKey();
        const ProgramWindows::Frame hub{600, 304, 80, 40};
        ASSERT_TRUE(eventually([&] { return screen(hub) != std::vector<unsigned long>(80 * 40, kDesktop); },
                               kPatience));
        settledScreen(hub);
        tap(kDigit8);
    };
    // The notice alone once the Ring has gone (the one window of the program, a bubble wider than tall), read once it
    // has stopped changing; false when it went before that, as it does after two seconds.
    ProgramWindows::Frame notice;
    std::vector<unsigned long> shown;
    const auto readNotice = [&](int failed) {
        Window window = 0;
        EXPECT_TRUE(eventually([&] {
            const auto windowsShown = windows();
            if (windowsShown.size() == 1) notice = ProgramWindows::frame(dpy(), windowsShown.front());
            window = windowsShown.size() == 1 && notice.width > 2 * notice.height ? windowsShown.front() : 0;
            return window || (windowsShown.empty() && failures() > failed);
        }, kPatience)) << describe() << "\n" << readFile(log());
        if (!window) return false;
        shown = settledScreen(notice);
        const auto still = windows();
        return std::find(still.begin(), still.end(), window) != still.end();
    };
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (bool read = false; !read;) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the notice was never read";
        const int failed = failures();
        lockFromTheRing();
        if (HasFatalFailure()) return;
        read = readNotice(failed);
        if (HasFailure()) return;
        if (!read) {
            ASSERT_TRUE(waitForNoWindow()) << describe();
        }
    }
    const auto at = [&](int x, int y) { return shown[std::size_t(y * notice.width + x)]; };
    const int right = notice.width - 1, bottom = notice.height - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
        EXPECT_EQ(hex(at(x, y)), hex(kDesktop)) << "the corner at " << x << ", " << y;
    // Around its text the bubble is its glass over the desktop alone: one colour all round, clear of the rounded
    // corners and of the line of text.
    const unsigned long glass = at(notice.width / 2, 4);
    EXPECT_NE(hex(glass), hex(kDesktop)) << "the bubble shows";
    std::map<std::string, int> otherThanGlass;
    for (int y = 2; y < notice.height - 2; ++y) {
        for (int x = 2; x < notice.width - 2; ++x) {
            const bool inCorner = (x < 12 || x >= notice.width - 12) && (y < 12 || y >= notice.height - 12);
            const bool inText = x >= 12 && x < notice.width - 12 && y >= 8 && y < notice.height - 8;
            if (!inCorner && !inText && at(x, y) != glass) ++otherThanGlass[hex(at(x, y))];
        }
    }
    EXPECT_TRUE(otherThanGlass.empty()) << "pixels of the glass other than " << hex(glass) << ": "
                                        << ::testing::PrintToString(otherThanGlass);
    expectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(EachDesktop, NoticeAfterRingEndToEnd,
                         ::testing::Values(NoticeDesktop{"Plain", std::nullopt},
                                           NoticeDesktop{"Composited", std::vector<std::string>{}},
                                           NoticeDesktop{"ServerComposited", std::vector<std::string>{"-a"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The descriptors a program the running one started was handed, as the stand-in wrote them to `record`: one a line,
// with what each is open on. Empty until it has written them.
std::vector<std::string> handedDescriptors(const std::filesystem::path& record) {
    std::vector<std::string> lines;
    std::istringstream text(readFile(record));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// The descriptor numbers in those lines.
std::vector<int> descriptorNumbers(const std::vector<std::string>& lines) {
    std::vector<int> numbers;
    for (const auto& line : lines) numbers.push_back(std::stoi(line));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Whatever the running program holds open (its X and bus sockets, the sound server's shared memory, its locks), a
// program it starts gets standard input, output and error only: an app from the Ring, a link's handler, the screen
// locker, and the guard it forks at start-up. What the program changed in its own environment for its libraries
// (where the toolkit looks for the accessibility bus, and the session manager it keeps the toolkit off) reaches none
// of them: each finds the desktop as it was given.
TEST_F(EndToEnd, AProgramItStartsGetsOnlyStandardInputOutputAndError) {
    const auto bin = home_.path() / "bin", data = home_.path() / "data";
    const auto record = [&](const std::string& name) { return home_.path() / ("handed-" + name); };
    writeFile(bin / "xdg-screensaver", "#!/bin/sh\nexec " DESCRIPTOR_LISTER " " + record("locker").string() + "\n");
    std::filesystem::permissions(bin / "xdg-screensaver", std::filesystem::perms::owner_all);
    writeFile(data / "applications/org.orvane.Lister.desktop",
              "[Desktop Entry]\nType=Application\nName=Lister\nExec=" DESCRIPTOR_LISTER " " + record("app").string() +
                  "\n");
    writeFile(data / "applications/org.orvane.LinkLister.desktop",
              "[Desktop Entry]\nType=Application\nName=Link Lister\nExec=" DESCRIPTOR_LISTER " " +
                  record("link").string() + " %u\nMimeType=x-scheme-handler/orvanelister;\n");
    writeFile(home_.path() / "config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/orvanelister=org.orvane.LinkLister.desktop\n");
    // A sound server that offers no memfd transport leaves each client holding its shared memory, open for reading
    // and writing, and not marked close-on-exec.
    orvane::testing::PulseTestServer sound({}, {"--enable-memfd=no"});
    ASSERT_TRUE(sound.isRunning()) << sound.problem();
    writeDataFiles();
    RingsFile rings = ringsWithKeystroke();
    rings.everyday.slots[0] = SliceDefinition{"lister", "Lister", "app", std::nullopt,
                                              SliceContent::action(RingAction::app("org.orvane.Lister"))};
    rings.everyday.slots[1] = SliceDefinition{"listerLink", "Lister Link", "link", std::nullopt,
                                              SliceContent::action(RingAction::link("orvanelister:x"))};
    writeFile(dataFolder() / "rings.json", StoredEnvelope::encode(rings.toJson()));
    // No session manager nor screen saver: the locker command is what locks.
    const std::string accessibilityBus = "unix:path=/nonexistent/orvane-accessibility-bus";
    const std::string sessionManager =
        "local/orvane-test:@/nonexistent/orvane-session-manager,unix/orvane-test:/nonexistent/orvane-session-manager";
    launch({{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-system-bus"},
            {"AT_SPI_BUS_ADDRESS", accessibilityBus},
            {"SESSION_MANAGER", sessionManager},
            {"PATH", bin.string() + ":" + std::getenv("PATH")},
            {"XDG_DATA_HOME", data.string()},
            {"PULSE_SERVER", sound.address()}});
    // The sound server's shared memory is among what the program holds.
    ASSERT_TRUE(eventually([&] {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(program_->pid()) + "/fd")) {
            std::error_code error;
            if (std::filesystem::read_symlink(entry, error).string().find("pulseaudio") != std::string::npos) return true;
        }
        return false;
    }, kPatience)) << "the program holds no shared memory of the sound server";

    for (const auto& [digit, name] : {std::pair{kDigit1, "app"}, std::pair{kDigit2, "link"}, std::pair{kDigit8, "locker"}}) {
        SCOPED_TRACE(name);
        openWithHotKey();
        tap(digit);
        const auto written = record(name);
        std::vector<std::string> handed;
        ASSERT_TRUE(eventually([&] { return !(handed = handedDescriptors(written)).empty(); }, kPatience))
            << readFile(log());
        EXPECT_EQ(descriptorNumbers(handed), (std::vector<int>{0, 1, 2})) << ::testing::PrintToString(handed);
        const std::string environment = "\n" + readFile(written.string() + ".environment");
        for (const std::string& given : {"AT_SPI_BUS_ADDRESS=" + accessibilityBus, "SESSION_MANAGER=" + sessionManager})
            EXPECT_NE(environment.find("\n" + given + "\n"), std::string::npos) << given << "\n" << environment;
        ASSERT_TRUE(waitForNoWindow()) << describe();
    }

    // The guard, forked before anything else, keeps nothing of the program's either.
    const int guard = guardOf(program_->pid());
    std::vector<int> guardHolds{-1};
    if (guard > 0) {
        guardHolds.clear();
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(guard) + "/fd"))
            guardHolds.push_back(std::stoi(entry.path().filename().string()));
        std::sort(guardHolds.begin(), guardHolds.end());
    }
    EXPECT_EQ(guardHolds, (std::vector<int>{0, 1, 2}));
    expectCleanExit();
}

// A player is playing while another app is in front, on a plain window manager that binds no media keys: Play/Pause
// from the Ring tells that player, and types nothing into the app. Once the desktop's media-key handler binds the
// play key, the key goes to it.
TEST_F(EndToEnd, PlayPauseTellsThePlayingPlayerUnlessTheDesktopBindsTheMediaKey) {
    writeDataFiles();
    RingsFile rings;
    rings.everyday.slots[5] = *SliceDefinition::action("playPause");
    writeFile(dataFolder() / "rings.json", StoredEnvelope::encode(rings.toJson()));
    orvane::testing::StandInMediaPlayer::State playing;
    playing.title = "Blue Train";
    orvane::testing::StandInMediaPlayer player(bus_.address(), "standin", "standin", playing);
    ASSERT_TRUE(player.started());
    launch();
    // The app in front is a process of its own, not the player's.
    const Window notes = clients_->open({clients_->spawnProcess(), "notes", "Notes", 40, 40, 300, 200, false});
    XSelectInput(dpy(), notes, KeyPressMask);
    clients_->askWindowManager(notes, "_NET_ACTIVE_WINDOW");
    ASSERT_TRUE(eventually([&] { return clients_->active() == notes && ProgramWindows::focus(dpy()) == notes; }))
        << describe();
    const unsigned playKey = XKeysymToKeycode(dpy(), XF86XK_AudioPlay);
    ASSERT_NE(playKey, 0u);
    // Where the play key went since the last call: to the app, or to a grab on the root window.
    bool typed = false;
    const auto boundPressed = [&] {
        bool bound = false;
        while (XPending(dpy())) {
            XEvent event;
            XNextEvent(dpy(), &event);
            if (event.type != KeyPress || event.xkey.keycode != playKey) continue;
            typed |= event.xkey.window == notes;
            bound |= event.xkey.window == DefaultRootWindow(dpy());
        }
        return bound;
    };

    openWithHotKey();
    tap(kDigit6);
    EXPECT_TRUE(eventually([&] { return player.commands() == std::vector<std::string>{"PlayPause"}; }, kPatience))
        << readFile(log());
    EXPECT_FALSE(boundPressed());

    XGrabKey(dpy(), int(playKey), AnyModifier, DefaultRootWindow(dpy()), False, GrabModeAsync, GrabModeAsync);
    XSync(dpy(), False);
    ASSERT_TRUE(waitForNoWindow()) << describe();
    openWithHotKey();
    tap(kDigit6);
    EXPECT_TRUE(eventually(boundPressed, kPatience)) << readFile(log());
    EXPECT_FALSE(typed) << "the play key was typed into the app";
    expectCleanExit();
    EXPECT_EQ(player.commands(), std::vector<std::string>{"PlayPause"}) << "the player was told as well";
}

// The desktop's media-key handler holds the play and next keys on the root window, by a core grab or by an XInput 2
// grab, and no player is there to be told. A Ring the hot key opened stays open; a digit held down runs its media
// Action, and the media key goes to the handler once the digit is let go, not while the Ring's grab of the digit
// still holds the keyboard, whose keys only the app in front could be handed. The app sees neither the media key
// nor the digit, its repeats and release included.
TEST_F(EndToEnd, AMediaActionRunWithAHeldDigitGoesToTheMediaKeyHandlerAndNothingToTheApp) {
    writeDataFiles();
    RingsFile rings;
    rings.everyday.slots[1] = *SliceDefinition::action("playPause");
    rings.everyday.slots[2] = *SliceDefinition::action("nextTrack");
    writeFile(dataFolder() / "rings.json", StoredEnvelope::encode(rings.toJson()));
    launch();
    XSelectInput(dpy(), client_, KeyPressMask | KeyReleaseMask);
    // A held key repeats within a few hundredths of a second: the digit surely repeats before the Ring has closed.
    XkbSetAutoRepeatRate(dpy(), XkbUseCoreKbd, 30, 30);
    const unsigned playKey = XKeysymToKeycode(dpy(), XF86XK_AudioPlay);
    const unsigned nextKey = XKeysymToKeycode(dpy(), XF86XK_AudioNext);
    ASSERT_NE(playKey, 0u);
    ASSERT_NE(nextKey, 0u);

    for (const bool byXInput : {false, true}) {
        SCOPED_TRACE(byXInput ? "held by an XInput 2 grab" : "held by a core grab");
        Display* handler = x_.connect();
        ASSERT_NE(handler, nullptr);
        const Window root = DefaultRootWindow(handler);
        int xiOpcode = 0, event = 0, error = 0, major = 2, minor = 2;
        ASSERT_TRUE(XQueryExtension(handler, "XInputExtension", &xiOpcode, &event, &error));
        XIQueryVersion(handler, &major, &minor);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_KeyPress);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XIGrabModifiers bare{0, 0};
        for (const unsigned media : {playKey, nextKey}) {
            if (byXInput) {
                XIGrabKeycode(handler, XIAllMasterDevices, int(media), root, XIGrabModeAsync, XIGrabModeAsync, False,
                              &mask, 1, &bare);
            } else {
                XGrabKey(handler, int(media), 0, root, False, GrabModeAsync, GrabModeAsync);
            }
        }
        XSync(handler, False);
        // The media keys the handler was pressed since the last call, added to `got`.
        std::vector<unsigned> got;
        const auto handled = [&] {
            while (XPending(handler)) {
                XEvent e;
                XNextEvent(handler, &e);
                if (e.type == KeyPress) got.push_back(e.xkey.keycode);
                if (e.type == GenericEvent && e.xcookie.extension == xiOpcode && XGetEventData(handler, &e.xcookie)) {
                    if (e.xcookie.evtype == XI_KeyPress)
                        got.push_back(unsigned(static_cast<const XIDeviceEvent*>(e.xcookie.data)->detail));
                    XFreeEventData(handler, &e.xcookie);
                }
            }
            return got;
        };

        for (const auto& step : {std::pair{kDigit2, playKey}, std::pair{kDigit3, nextKey}}) {
            const unsigned digit = step.first, media = step.second;
            SCOPED_TRACE(digit);
            openWithHotKey();
            key(digit, true);
            // The Action has run by the time the Ring has closed.
            ASSERT_TRUE(waitForNoWindow()) << describe();
            key(digit, false);
            EXPECT_TRUE(eventually([&] { return handled() == std::vector<unsigned>{media}; }, kPatience))
                << ::testing::PrintToString(got) << "\n" << readFile(log());
            got.clear();
            XSync(dpy(), False);
            std::vector<std::pair<int, unsigned>> typed; // what of the digit and the media keys reached the app
            while (XPending(dpy())) {
                XEvent e;
                XNextEvent(dpy(), &e);
                const bool keyEvent = e.type == KeyPress || e.type == KeyRelease;
                if (keyEvent && e.xkey.window == client_ &&
                    (e.xkey.keycode == digit || e.xkey.keycode == playKey || e.xkey.keycode == nextKey))
                    typed.emplace_back(e.type, e.xkey.keycode);
            }
            EXPECT_TRUE(typed.empty()) << ::testing::PrintToString(typed);
        }
        XCloseDisplay(handler);
    }
    EXPECT_EQ(readFile(log()).find("action failed"), std::string::npos) << readFile(log());
    expectCleanExit();
}

// Key presses and releases, as (event type, key code).
using TypedKeys = std::vector<std::pair<int, unsigned>>;

// What `window` was sent since the last call, presses and releases (the window selects both).
TypedKeys typedInto(Display* dpy, Window window) {
    TypedKeys typed;
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent event;
        XNextEvent(dpy, &event);
        if ((event.type == KeyPress || event.type == KeyRelease) && event.xkey.window == window)
            typed.emplace_back(event.type, event.xkey.keycode);
    }
    return typed;
}

// Whether the program holds the keyboard no more: another client can take it (and lets go at once).
bool keyboardIsFree(Display* dpy, Window window) {
    const bool free = XGrabKeyboard(dpy, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (free) XUngrabKeyboard(dpy, CurrentTime);
    XSync(dpy, False);
    return free;
}

// A key whose press the program took stays with it until it goes up: its repeats and its release, whichever goes up
// first, the trigger or the digit. The digit fires its Action at once, the Ring closes, and the digit stays down
// while the server repeats it. The Everyday Ring's Mic mute (5) posts no keys: the app gets nothing of the digit;
// the user's "Type X" (6) posts its keystroke, and the app gets that keystroke alone. The trigger's own press is the
// app's, as typed, and so is its release, unless it comes while the digit holds the keyboard: then it stays with the
// program, as under any grab of a key.
TEST_F(EndToEnd, ADigitHeldPastTheRingsCloseNeverReachesTheAppWhateverGoesUpFirst) {
    constexpr unsigned kDigit5 = 14;
    writeDataFiles();
    launch();
    XSelectInput(dpy(), client_, KeyPressMask | KeyReleaseMask);
    // A held key repeats within a few hundredths of a second.
    XkbSetAutoRepeatRate(dpy(), XkbUseCoreKbd, 30, 30);
    XAutoRepeatOn(dpy());
    XKeyboardState keyboard{};
    XGetKeyboardControl(dpy(), &keyboard);
    ASSERT_EQ(keyboard.global_auto_repeat, AutoRepeatModeOn);
    const auto typedKeys = [&] { return typedInto(dpy(), client_); };
    const auto keyboardFree = [&] { return keyboardIsFree(dpy(), client_); };
    const TypedKeys keystroke{{KeyPress, kX}, {KeyRelease, kX}};

    struct Case {
        const char* name;
        unsigned digit;
        bool triggerFirst;
        TypedKeys typed; // what of the keys other than the trigger the app gets
    };
    for (const Case& run : {Case{"Mic mute, trigger up first", kDigit5, true, {}},
                            Case{"Type X, trigger up first", kDigit6, true, keystroke},
                            Case{"Mic mute, digit up first", kDigit5, false, {}},
                            Case{"Type X, digit up first", kDigit6, false, keystroke}}) {
        SCOPED_TRACE(run.name);
        ASSERT_TRUE(keyboardFree());
        typedKeys();
        // Held within the typing cool-down of the keys just typed, Right Ctrl opens nothing: it is pressed anew.
        ASSERT_TRUE(retryUntil([&] { key(kRightCtrl, true); }, [&] { return windows().size() == 1; },
                               [&] { key(kRightCtrl, false); }))
            << readFile(log());
        ASSERT_TRUE(eventually([&] { return ringKeys_.ringHoldsItsKeys(dpy()); }, kPatience)) << readFile(log());
        key(run.digit, true);
        ASSERT_TRUE(waitForNoWindow()) << "the digit fires its Action and the Ring closes; " << describe();
        TypedKeys typed;
        ASSERT_TRUE(keyboard.auto_repeats[run.digit / 8] & (1 << (run.digit % 8))) << "the digit repeats";
        // The digit stays down while the server repeats it some ten times; nothing of it reaches the app meanwhile.
        const auto holdDigit = [&] {
            EXPECT_FALSE(eventually([&] {
                for (const auto& each : typedKeys()) typed.push_back(each);
                return std::any_of(typed.begin(), typed.end(), [&](const auto& each) { return each.second == run.digit; });
            }, std::chrono::milliseconds(300))) << ::testing::PrintToString(typed);
        };
        if (run.triggerFirst) key(kRightCtrl, false);
        holdDigit();
        key(run.digit, false);
        // A keystroke the Action posts goes out once the digit is up; the program then lets go of the keyboard.
        if (!run.typed.empty()) {
            EXPECT_TRUE(eventually([&] {
                for (const auto& each : typedKeys()) typed.push_back(each);
                return std::count(typed.begin(), typed.end(), std::pair<int, unsigned>{KeyRelease, kX}) > 0;
            }, kPatience)) << ::testing::PrintToString(typed) << "\n" << readFile(log());
        }
        if (!run.triggerFirst) key(kRightCtrl, false);
        ASSERT_TRUE(eventually(keyboardFree, kPatience)) << "the program keeps the keyboard";
        for (const auto& each : typedKeys()) typed.push_back(each);
        TypedKeys others, triggers;
        for (const auto& each : typed) (each.second == kRightCtrl ? triggers : others).push_back(each);
        EXPECT_EQ(others, run.typed) << readFile(log());
        // The trigger, pressed once or more, went down and up as typed, but for the last release when the digit
        // held the keyboard then.
        const auto presses = std::count(triggers.begin(), triggers.end(), std::pair<int, unsigned>{KeyPress, kRightCtrl});
        TypedKeys trigger;
        for (std::ptrdiff_t press = 0; press < presses; ++press) {
            trigger.emplace_back(KeyPress, kRightCtrl);
            if (press + 1 < presses || !run.triggerFirst) trigger.emplace_back(KeyRelease, kRightCtrl);
        }
        EXPECT_GE(presses, 1);
        EXPECT_EQ(triggers, trigger);
    }
    expectCleanExit();
}

// The toggle hot key, held until the Ring it opened is on screen: its release is the program's, as its press was.
// The app sees the hot key's modifiers come and go, and nothing of K.
TEST_F(EndToEnd, TheHotKeysReleaseStaysWithTheProgramThatTookItsPress) {
    writeDataFiles();
    launch();
    XSelectInput(dpy(), client_, KeyPressMask | KeyReleaseMask);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        key(kControlL, true);
        key(kAltL, true);
        key(kK, true);
        Window panel = 0;
        ASSERT_TRUE(waitForWindow(panel)) << "the hot key opens the Ring\n" << readFile(log());
        key(kK, false);
        key(kAltL, false);
        key(kControlL, false);
        tap(kEscape);
        ASSERT_TRUE(waitForNoWindow()) << describe();
        // Once the program has let go of the keyboard, everything typed has reached its place.
        ASSERT_TRUE(eventually([&] { return keyboardIsFree(dpy(), client_); }, kPatience)) << readFile(log());
        EXPECT_EQ(typedInto(dpy(), client_),
                  (TypedKeys{{KeyPress, kControlL}, {KeyPress, kAltL}, {KeyRelease, kAltL}, {KeyRelease, kControlL}}))
            << readFile(log());
    }
    expectCleanExit();
}

// A digit pressed while the toggle hot key that opened the Ring is still down, in whole or in part, picks its slot,
// and its repeats and its release stay with the program until it goes up, whatever goes up first. The user's keys
// come from a keyboard of their own, as a physical keyboard's do. The sixth slot types "x": the app gets that
// keystroke once, and nothing of the digit or of K.
TEST_F(EndToEnd, ADigitPressedWhileTheHotKeyIsStillDownPicksItsSlotOnceWhateverGoesUpFirst) {
    writeDataFiles();
    launch();
    XSelectInput(dpy(), client_, KeyPressMask | KeyReleaseMask);
    // A held key repeats within a few hundredths of a second.
    XkbSetAutoRepeatRate(dpy(), XkbUseCoreKbd, 30, 30);
    XAutoRepeatOn(dpy());
    const auto typedKeys = [&] { return typedInto(dpy(), client_); };
    struct Step {
        unsigned key;
        bool down;
    };
    const auto down = [](unsigned key) { return Step{key, true}; };
    const auto up = [](unsigned key) { return Step{key, false}; };
    struct Case {
        const char* name;
        std::vector<Step> steps; // after Ctrl, Alt and K went down and the Ring showed
    };
    const Case cases[] = {
        {"K, Alt and Ctrl let go with the digit held", {down(kDigit6), up(kK), up(kAltL), up(kControlL), up(kDigit6)}},
        {"Ctrl and Alt let go before K", {down(kDigit6), up(kControlL), up(kAltL), up(kK), up(kDigit6)}},
        {"the digit tapped while the chord is down", {down(kDigit6), up(kDigit6), up(kK), up(kAltL), up(kControlL)}},
        {"K let go, the digit pressed with Ctrl and Alt",
         {up(kK), down(kDigit6), up(kAltL), up(kControlL), up(kDigit6)}},
        {"the chord let go first", {up(kK), up(kAltL), up(kControlL), down(kDigit6), up(kDigit6)}},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.name);
        ASSERT_TRUE(eventually([&] { return keyboardIsFree(dpy(), client_); }, kPatience)) << readFile(log());
        typedKeys();
        for (const unsigned chord : {kControlL, kAltL, kK}) {
            ASSERT_TRUE(orvane::testing::keyboardKey(dpy(), chord, true));
        }
        Window panel = 0;
        ASSERT_TRUE(waitForWindow(panel)) << "the hot key opens the Ring\n" << readFile(log());
        TypedKeys typed;
        for (const Step& step : run.steps) {
            // The digit held while the server repeats it some ten times: nothing of it reaches the app meanwhile.
            if (step.key == kDigit6 && !step.down) {
                EXPECT_FALSE(eventually([&] {
                    for (const auto& each : typedKeys()) typed.push_back(each);
                    return std::any_of(typed.begin(), typed.end(),
                                       [](const auto& each) { return each.second == kDigit6; });
                }, std::chrono::milliseconds(300))) << ::testing::PrintToString(typed);
            }
            ASSERT_TRUE(orvane::testing::keyboardKey(dpy(), step.key, step.down));
        }
        EXPECT_TRUE(waitForNoWindow()) << "the digit fires its Action and the Ring closes; " << describe();
        // The keystroke goes out once the keys the program took are up; the program then lets go of the keyboard.
        EXPECT_TRUE(eventually([&] {
            for (const auto& each : typedKeys()) typed.push_back(each);
            return std::count(typed.begin(), typed.end(), std::pair<int, unsigned>{KeyRelease, kX}) > 0;
        }, kPatience)) << ::testing::PrintToString(typed) << "\n" << readFile(log());
        ASSERT_TRUE(eventually([&] { return keyboardIsFree(dpy(), client_); }, kPatience)) << readFile(log());
        for (const auto& each : typedKeys()) typed.push_back(each);
        // The hot key's modifiers were the app's as typed; of the rest, the app got the keystroke alone.
        std::erase_if(typed, [](const auto& each) { return each.second == kControlL || each.second == kAltL; });
        EXPECT_EQ(typed, (TypedKeys{{KeyPress, kX}, {KeyRelease, kX}})) << readFile(log());
    }
    expectCleanExit();
}

// Every trigger key the Triggers pane offers, held as a user holds it on a stock desktop, whose window manager has
// bindings of its own for Alt, Ctrl and the wheel (a turn of it over the desktop switches desktops): a turn of the
// wheel right after the keys go down opens the Ring at the pointer, the next turns its hub's Knob, and neither the
// turns nor the keys reach the window manager.
struct TriggerKeyCase {
    TriggerModifier trigger;
    std::vector<unsigned> keys; // pressed in this order, let go in the reverse
    // The keyboard layout, when not the server's own (US): German puts AltGr (ISO_Level3_Shift) on Right Alt, a key
    // of no modifier in X's modifier map that still sets one.
    const char* layout = nullptr;
};
void PrintTo(const TriggerKeyCase& trigger, std::ostream* os) { *os << rawValue(trigger.trigger); }

class TriggerKeyEndToEnd : public EndToEnd, public ::testing::WithParamInterface<TriggerKeyCase> {};

TEST_P(TriggerKeyEndToEnd, HeldWithATurnOfTheWheelOpensTheRing) {
    if (GetParam().layout) {
        ChildProgram setLayout("setxkbmap", {"-display", x_.display(), GetParam().layout}, {}, log());
        ASSERT_EQ(setLayout.waitForExit(kPatience), 0) << readFile(log());
    }
    writeDataFiles([](OrvaneSettings& settings) { settings.triggerModifier = GetParam().trigger; });
    launch();
    const auto desktop = ProgramWindows::cardinal(dpy(), DefaultRootWindow(dpy()), "_NET_CURRENT_DESKTOP");
    const int before = sinkVolume();
    // The keys and the turn reach the server together, as from a user quicker than the program.
    for (const unsigned code : GetParam().keys) XTestFakeKeyEvent(dpy(), code, True, CurrentTime);
    wheel(kWheelUp);
    Window panel = 0;
    ASSERT_TRUE(waitForWindow(panel)) << describe() << "\n" << readFile(log());
    const auto frame = ProgramWindows::frame(dpy(), panel);
    EXPECT_NEAR(frame.x + frame.width / 2, kPointerX, 1) << "at the pointer";
    wheel(kWheelUp);
    EXPECT_TRUE(eventually([&] { return sinkVolume() > before; }, kPatience)) << "the next turn reaches the hub's Knob";
    for (auto code = GetParam().keys.rbegin(); code != GetParam().keys.rend(); ++code) key(*code, false);
    EXPECT_TRUE(waitForNoWindow()) << describe();
    // The notch that opened the Ring was its opening, not a turn. (Right Ctrl opens the Ring held alone too: a
    // program slower than its hold lets both notches turn.)
    if (GetParam().trigger != TriggerModifier::fn) {
        EXPECT_EQ(sinkVolume(), before + 1);
    }
    EXPECT_EQ(ProgramWindows::cardinal(dpy(), DefaultRootWindow(dpy()), "_NET_CURRENT_DESKTOP"), desktop)
        << "the window manager switched desktops";
    EXPECT_EQ(ProgramWindows::focus(dpy()), client_) << describe();
    expectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(EveryTriggerKey, TriggerKeyEndToEnd,
                         ::testing::Values(TriggerKeyCase{TriggerModifier::fn, {kRightCtrl}},
                                           TriggerKeyCase{TriggerModifier::rightCommand, {kRightSuper}},
                                           TriggerKeyCase{TriggerModifier::rightOption, {kRightAlt}},
                                           TriggerKeyCase{TriggerModifier::controlOption, {kControlL, kAltL}},
                                           TriggerKeyCase{TriggerModifier::controlCommand, {kControlL, kSuperL}},
                                           TriggerKeyCase{TriggerModifier::option, {kAltL}},
                                           TriggerKeyCase{TriggerModifier::rightOption, {kRightAlt}, "de"}),
                         [](const auto& info) {
                             return std::string(rawValue(info.param.trigger)) + (info.param.layout ? "AsAltGr" : "");
                         });

// Every Ring mouse button the Triggers pane offers, pressed over an app window that listens to that button: held, it
// opens the Ring at the pointer and the Ring stays until the button goes up; clicked, the Ring stays open until the
// button is pressed again; the app sees none of these presses and releases. Pressed while the user is typing, the
// Ring stays shut and the click is the app's, as a click of that button always was.
struct RingButtonCase {
    const char* name;
    RingMouseButton button;
    unsigned xButton;
};
void PrintTo(const RingButtonCase& button, std::ostream* os) { *os << button.name; }

class RingButtonEndToEnd : public EndToEnd, public ::testing::WithParamInterface<RingButtonCase> {
protected:
    void button(bool down) {
        XTestFakeButtonEvent(dpy(), GetParam().xButton, down, CurrentTime);
        XSync(dpy(), False);
    }
    // The presses and releases of the button the app window was sent since the last call.
    std::vector<int> clientButtons() {
        std::vector<int> seen;
        while (XPending(dpy())) {
            XEvent event;
            XNextEvent(dpy(), &event);
            if ((event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.window == client_ &&
                event.xbutton.button == GetParam().xButton)
                seen.push_back(event.type);
        }
        return seen;
    }
    // Whether the Ring is still open after a second: time enough for any wrong close.
    bool staysOpen() {
        return !eventually([&] { return windows().empty(); }, seconds(1));
    }
};

TEST_P(RingButtonEndToEnd, HeldOrClickedItOpensTheRingAndAClickWhileTypingReachesTheApp) {
    writeDataFiles([](OrvaneSettings& settings) { settings.ringMouseButton = GetParam().button; });
    launch();
    XSelectInput(dpy(), client_, KeyPressMask | ButtonPressMask | ButtonReleaseMask);
    constexpr int overAppX = 100, overAppY = 100;
    XTestFakeMotionEvent(dpy(), -1, overAppX, overAppY, CurrentTime);
    XSync(dpy(), False);
    clientButtons();

    // Held for a second and let go: the Ring is open all the while, and closes with the release.
    button(true);
    Window panel = 0;
    ASSERT_TRUE(waitForWindow(panel)) << describe() << "\n" << readFile(log());
    EXPECT_TRUE(staysOpen()) << "held, the Ring stays open\n" << readFile(log());
    button(false);
    EXPECT_TRUE(waitForNoWindow()) << describe();

    // Clicked: the Ring stays open after the release, and the next press closes it. That press is the program's
    // with its release, also when the button is held on after the Ring has gone, for longer than the program waits
    // for the release (a second), as a busy machine may make it.
    button(true);
    button(false);
    ASSERT_TRUE(waitForWindow(panel)) << describe() << "\n" << readFile(log());
    EXPECT_TRUE(staysOpen()) << "a quick click latches the Ring\n" << readFile(log());
    button(true);
    EXPECT_TRUE(waitForNoWindow()) << describe();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    button(false);
    EXPECT_TRUE(clientButtons().empty()) << "the app saw the button the Ring took";
    EXPECT_EQ(readFile(log()).find("another program holds the pointer"), std::string::npos) << readFile(log());

    // A key typed and the button pressed straight after: typing keeps the Ring shut for a moment, and the press and
    // its release go to the app. On a machine so busy that the moment passed before the program saw the press, the
    // Ring opens instead; the user closes it and tries again.
    std::vector<int> clicked;
    ASSERT_TRUE(retryUntil(
        [&] {
            tap(kX);
            button(true);
            button(false);
        },
        [&] {
            const auto seen = clientButtons();
            clicked.insert(clicked.end(), seen.begin(), seen.end());
            return clicked.size() >= 2;
        },
        [&] {
            tap(kEscape);
            waitForNoWindow();
        }))
        << describe() << "\n" << readFile(log());
    EXPECT_EQ(clicked, (std::vector<int>{ButtonPress, ButtonRelease}));
    EXPECT_TRUE(windows().empty()) << describe();
    expectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(EveryRingButton, RingButtonEndToEnd,
                         ::testing::Values(RingButtonCase{"middle", RingMouseButton::middle, 2},
                                           RingButtonCase{"back", RingMouseButton::back, 8},
                                           RingButtonCase{"forward", RingMouseButton::forward, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wheel's notch that opens the Ring with the trigger held is a press and a release of one button: over an app
// that listens to the wheel, the app gets neither, and of the next notch, made without the trigger, both.
TEST_F(EndToEnd, AWheelNotchThatOpensTheRingReachesTheAppNotEvenInPart) {
    writeDataFiles([](OrvaneSettings& settings) { settings.triggerModifier = TriggerModifier::rightOption; });
    launch();
    XSelectInput(dpy(), client_, KeyPressMask | ButtonPressMask | ButtonReleaseMask);
    XTestFakeMotionEvent(dpy(), -1, 100, 100, CurrentTime);
    XSync(dpy(), False);
    // The presses (4) and releases (5) of the wheel's buttons the app window was sent, with the button.
    std::vector<std::pair<int, unsigned>> scrolled;
    const auto readScrolls = [&] {
        while (XPending(dpy())) {
            XEvent event;
            XNextEvent(dpy(), &event);
            if ((event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.window == client_)
                scrolled.emplace_back(event.type, event.xbutton.button);
        }
    };
    readScrolls();
    scrolled.clear();
    // The key and the turn reach the server together, as from a user quicker than the program, whose main thread is
    // still opening the Ring for the first notch when the second comes.
    XTestFakeKeyEvent(dpy(), kRightAlt, True, CurrentTime);
    wheel(kWheelUp, 2);
    Window panel = 0;
    ASSERT_TRUE(waitForWindow(panel)) << describe() << "\n" << readFile(log());
    key(kRightAlt, false);
    ASSERT_TRUE(waitForNoWindow()) << describe();
    wheel(kWheelDown);
    const std::vector<std::pair<int, unsigned>> scrolledDown{{ButtonPress, kWheelDown}, {ButtonRelease, kWheelDown}};
    EXPECT_TRUE(eventually([&] {
        readScrolls();
        return scrolled.size() >= 2 && std::equal(scrolledDown.begin(), scrolledDown.end(), scrolled.end() - 2);
    }, kPatience));
    EXPECT_EQ(scrolled, scrolledDown) << "the app gets the turn without the trigger, and nothing of the one with it";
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
    // Started from the test's folder, it works in the home folder, as when the desktop's launcher starts it: the apps
    // it starts and its file dialogs begin there.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(program_->pid()) + "/cwd"), home_.path());

    // A later start hands its pane to the running program and ends; the same window moves to it.
    auto second = start({"--settings", "general"});
    EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
    EXPECT_TRUE(titled("Orvane \u2014 General")) << describe();
    expectCleanExit();
}

// Started again from the application menu, as on a desktop without a tray: the running program shows its settings
// window, in front, and the second start ends.
TEST_F(EndToEnd, AStartWithoutArgumentsBringsUpTheRunningProgramsSettingsWindow) {
    writeDataFiles();
    launch();
    auto second = start();
    EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
    Window settings = 0;
    ASSERT_TRUE(waitForWindow(settings)) << describe() << "\n" << readFile(log());
    EXPECT_TRUE(titleComes(settings, "Orvane \u2014 ", false)) << describe();
    EXPECT_TRUE(eventually([&] { return ProgramWindows::focus(dpy()) == settings; }, kPatience)) << describe();
    expectCleanExit();
}

// Without a runtime folder, the lock that keeps one program per display lies in the user's cache folder, which no
// other user can take first as they can a name in the temporary folder: a later start still hands over. One that
// finds no private folder at all (its cache folder is one others may write to) ends, saying why, while a program
// works on its data.
TEST_F(EndToEnd, WithoutARuntimeFolderALaterStartHandsOverAndNoneRunsBesideTheRunningOne) {
    writeDataFiles();
    // What another user may do in a temporary folder: make this user's place there first.
    const auto temporary = home_.path() / "tmp";
    const auto taken = temporary / ("orvane-" + std::to_string(::geteuid()));
    std::filesystem::create_directories(taken);
    ASSERT_EQ(::chmod(temporary.c_str(), 01777), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(taken.c_str(), 54321, 54321), 0);
    } else {
        ASSERT_EQ(::chmod(taken.c_str(), 0755), 0); // made so that others may enter it
    }
    const std::map<std::string, std::string> noRuntime{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", temporary.string()}};
    launch(noRuntime);
    auto second = start({}, noRuntime);
    EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
    Window settings = 0;
    ASSERT_TRUE(waitForWindow(settings)) << "the running program shows its settings\n" << readFile(log());

    const auto sharedCache = home_.path() / "shared-cache";
    std::filesystem::create_directories(sharedCache);
    ASSERT_EQ(::chmod(sharedCache.c_str(), 0777), 0);
    auto third = start({}, {{"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", sharedCache.string()}});
    EXPECT_EQ(third->waitForExit(kPatience), 1) << readFile(log());
    EXPECT_NE(readFile(log()).find("orvane: Orvane is already running on " + dataFolder().string() +
                                   ", and this start has no private folder to hand its request over in: " +
                                   (sharedCache / "orvane").string() +
                                   " is not private to this user: other users can change " + sharedCache.string() +
                                   "\n"),
              std::string::npos)
        << readFile(log());
    EXPECT_TRUE(std::filesystem::is_empty(sharedCache));
    expectCleanExit();
}

// A start from a shell that lacks the session's runtime folder (one from su or ssh) takes its lock in the cache
// folder, another private folder than the running program's: the two still meet in the data folder, and the start
// hands over to the program on its display instead of running a second one beside it.
TEST_F(EndToEnd, AStartThatSeesAnotherEnvironmentHandsOverToTheProgramOnItsDisplay) {
    writeDataFiles();
    launch();
    auto second = start({"--settings", "general"}, {{"XDG_RUNTIME_DIR", ""}});
    EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
    Window settings = 0;
    ASSERT_TRUE(waitForWindow(settings)) << "the running program shows its settings\n" << readFile(log());
    EXPECT_TRUE(titleComes(settings, "Orvane \u2014 General")) << describe();
    EXPECT_EQ(readFile(log()).find("another program holds"), std::string::npos) << readFile(log());
    expectCleanExit();
}

// A clean-up, backup or dotfiles tool may remove the lock files in the data folder while the program runs, or put
// something else in their place: a start that sees another environment still hands over to the running program, and
// no second program runs beside it.
TEST_F(EndToEnd, AStartThatSeesAnotherEnvironmentFindsTheProgramWhoseLockFilesWereRemovedOrReplaced) {
    writeDataFiles();
    launch();
    const auto displayLock = dataFolder() / (".orvane-running-instance-" + x_.display());
    ASSERT_TRUE(std::filesystem::remove(displayLock)) << "the running program holds " << displayLock;
    ASSERT_TRUE(std::filesystem::remove(dataFolder() / ".orvane-running"));
    const std::map<std::string, std::string> noRuntime{{"XDG_RUNTIME_DIR", ""}};
    // A start that ran a second program would show its window instead of ending.
    const auto handsOver = [&](ChildProgram& later) {
        ASSERT_TRUE(eventually([&] {
            return !later.isRunning() || !ProgramWindows::shown(dpy(), later.pid()).empty();
        }, kPatience));
        ASSERT_FALSE(later.isRunning()) << "a second program runs\n" << readFile(log());
        EXPECT_EQ(later.waitForExit(kPatience), 0) << readFile(log());
    };
    const auto titled = [&](const std::string& title) {
        return eventually([&] {
            const auto shown = windows();
            return shown.size() == 1 && ProgramWindows::title(dpy(), shown.front()) == title;
        }, kPatience);
    };
    handsOver(*start({"--settings", "general"}, noRuntime));
    EXPECT_TRUE(titled("Orvane \u2014 General")) << describe() << "\n" << readFile(log());

    std::filesystem::create_directory(displayLock);
    handsOver(*start({"--settings", "triggers"}, noRuntime));
    EXPECT_TRUE(titled("Orvane \u2014 Triggers & Feel")) << describe() << "\n" << readFile(log());
    EXPECT_TRUE(std::filesystem::is_directory(displayLock)) << "nothing is set aside while the running program answers";
    EXPECT_EQ(readFile(log()).find("another program holds"), std::string::npos) << readFile(log());
    expectCleanExit();
}

// A data folder that can hold no lock file (read-only) holds none of the user's changes either: the program runs and
// says so, and a start that sees another environment still hands over to it rather than run a second program.
TEST_F(EndToEnd, InADataFolderThatCanHoldNoLockFileALaterStartFromAnotherEnvironmentHandsOver) {
    writeDataFiles();
    orvane::testing::UnchangeableFolder unchangeable(dataFolder());
    if (!unchangeable.problem().empty()) GTEST_SKIP() << unchangeable.problem();
    launch();
    EXPECT_NE(readFile(log()).find("Orvane: Orvane can't write in " + dataFolder().string() + " (" +
                                   orvane::testing::UnchangeableFolder::refusal() +
                                   "): nothing Orvane changes will be saved\n"),
              std::string::npos)
        << readFile(log());
    auto second = start({"--settings", "general"}, {{"XDG_RUNTIME_DIR", ""}});
    ASSERT_TRUE(eventually([&] {
        return !second->isRunning() || !ProgramWindows::shown(dpy(), second->pid()).empty();
    }, kPatience));
    ASSERT_FALSE(second->isRunning()) << "a second program runs\n" << readFile(log());
    EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
    Window settings = 0;
    ASSERT_TRUE(waitForWindow(settings)) << "the running program shows its settings\n" << readFile(log());
    EXPECT_EQ(ProgramWindows::title(dpy(), settings), "Orvane \u2014 General") << describe();
    expectCleanExit();
}

// One user on two X displays (two seats, or a nested server) runs a program on each; a later start goes to the one
// on its own display.
TEST_F(EndToEnd, ProgramsOnTwoDisplaysRunSideBySideAndEachHearsItsOwnDisplaysStarts) {
    writeDataFiles();
    launch();
    orvane::testing::TestXServer otherServer;
    ASSERT_TRUE(otherServer.problem().empty()) << otherServer.problem();
    Display* other = XOpenDisplay(otherServer.display().c_str());
    ASSERT_NE(other, nullptr);
    const std::map<std::string, std::string> onOther{{"DISPLAY", otherServer.display()},
                                                     {"XDG_CONFIG_HOME", (home_.path() / "config-other").string()}};
    // The user's first start there: the welcome flow, on the second display, while the first program runs on.
    auto second = start({}, onOther);
    const auto titlesOnOther = [&] {
        std::vector<std::string> titles;
        for (Window window : ProgramWindows::shown(other, second->pid())) titles.push_back(ProgramWindows::title(other, window));
        return titles;
    };
    ASSERT_TRUE(eventually([&] { return !titlesOnOther().empty() || !second->isRunning(); }, kPatience))
        << readFile(log());
    ASSERT_TRUE(second->isRunning()) << "handed over to the program on the other display\n" << readFile(log());
    EXPECT_EQ(titlesOnOther(), std::vector<std::string>{"Welcome to Orvane"});

    auto third = start({"--settings", "general"}, onOther);
    EXPECT_EQ(third->waitForExit(kPatience), 0) << readFile(log());
    EXPECT_TRUE(eventually([&] {
        const auto titles = titlesOnOther();
        return std::find(titles.begin(), titles.end(), "Orvane \u2014 General") != titles.end();
    }, kPatience)) << readFile(log());
    EXPECT_TRUE(windows().empty()) << describe();

    second->signal(SIGTERM);
    EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
    XCloseDisplay(other);
    expectCleanExit();
}

// Where the test-spin pad's dial points, read from the screen: the pointer and the lit tick are the only pixels of
// the dial's signal colour, and both lie along the dial angle from the dial's centre.
struct DialReading {
    int count = 0;
    double x = 0, y = 0;    // the signal pixels' centroid
    int lowest = 0;          // the lowest signal pixel (the pointer's inner end while it points up)
};

DialReading readDial(Display* dpy, Window window, int width, int height) {
    DialReading reading;
    XImage* image = XGetImage(dpy, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return reading;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int red = int((pixel >> 16) & 0xff), green = int((pixel >> 8) & 0xff), blue = int(pixel & 0xff);
            if (red > 240 && green > 70 && green < 110 && blue < 45) {
                ++reading.count;
                reading.x += x;
                reading.y += y;
                reading.lowest = std::max(reading.lowest, y);
            }
        }
    }
    XDestroyImage(image);
    if (reading.count) {
        reading.x /= reading.count;
        reading.y /= reading.count;
    }
    return reading;
}

TEST_F(EndToEnd, TheFeelLabsPadTurnsItsDialOneDetentAndClicksOnceForEachNotchOfTheWheel) {
    program_ = start({"--feel-lab"});
    ASSERT_TRUE(program_->started());
    Window lab = 0;
    ASSERT_TRUE(waitForWindow(lab)) << readFile(log());
    EXPECT_EQ(ProgramWindows::title(dpy(), lab), "Orvane \u2014 Test-Spin & Feel Lab");
    orvane::testing::MonitorRecorder recorder(pulse_.address());
    ASSERT_TRUE(recorder.isOpen());

    // The window opens on the practice Ring; the second tab, at the left of the tab bar, holds the pad.
    const auto frame = ProgramWindows::frame(dpy(), lab);
    XTestFakeMotionEvent(dpy(), -1, frame.x + 180, frame.y + 13, CurrentTime);
    XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
    XSync(dpy(), False);
    // The pad sits in the tab's left column, its dial pointing up to start: the pointer's inner end is 0.62 of the
    // face's radius (0.78 × 0.46 × 236 points) above the dial's centre.
    const int scanWidth = 340, scanHeight = std::min(frame.height, 420);
    DialReading start;
    ASSERT_TRUE(eventually([&] {
        start = readDial(dpy(), lab, scanWidth, scanHeight);
        return start.count > 20 && std::abs(start.x - 175) < 3;
    }, kPatience)) << "the dial shows, pointing up; " << start.count << " signal pixels at x " << start.x;
    const double centreX = start.x, centreY = start.lowest + 0.62 * 0.78 * 0.46 * 236;
    const auto degrees = [&](const DialReading& dial) {
        return std::atan2(dial.x - centreX, centreY - dial.y) * 180 / std::numbers::pi;
    };

    // The pointer over the pad wakes the sound engine; a stream joining the sink may be recorded twice, so what
    // the monitor holds so far is dropped.
    XTestFakeMotionEvent(dpy(), -1, frame.x + int(centreX), frame.y + int(centreY), CurrentTime);
    XSync(dpy(), False);
    recorder.skip(4);
    for (int notch = 1; notch <= 3; ++notch) {
        wheel(kWheelUp);
        // One click, heard whole, then silence.
        const auto sound = recorder.recordOneSound(kPatience, seconds(1));
        EXPECT_TRUE(std::any_of(sound.begin(), sound.end(),
                                [](float s) { return std::abs(s) > orvane::testing::MonitorRecorder::kSilence; }))
            << "notch " << notch << " clicks";
        DialReading dial;
        EXPECT_TRUE(eventually([&] {
            dial = readDial(dpy(), lab, scanWidth, scanHeight);
            return dial.count > 20 && std::abs(degrees(dial) - 15 * notch) < 4;
        }, kPatience)) << "notch " << notch << " turns the dial one detent of 15°; it points at " << degrees(dial);
    }
    const auto after = recorder.recordOneSound(seconds(4));
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [](float s) { return std::abs(s) > orvane::testing::MonitorRecorder::kSilence; }))
        << "one click a notch, nothing more";
}

// The user picks Right Alt as the trigger key in the settings window: a click opens the "Trigger key" menu, the
// arrow keys move to Right Alt and Return takes it. The running program takes it at once: Right Alt with the wheel
// opens the Ring.
TEST_F(EndToEnd, TheTriggerKeyChosenInTheSettingsWindowOpensTheRingWithTheWheel) {
    writeDataFiles();
    program_ = start({"--settings", "triggers"});
    ASSERT_TRUE(program_->started());
    Window settings = 0;
    ASSERT_TRUE(waitForWindow(settings)) << readFile(log());
    ASSERT_TRUE(eventually([&] { return ProgramWindows::title(dpy(), settings) == "Orvane \u2014 Triggers & Feel"; },
                           kPatience))
        << describe();
    // Where the menu is: the pane's column (at most 780 points, centred right of the 216-point sidebar and its
    // hairline), its first card 28 points in, the menu at the trailing end of the card's first row, 123 points
    // below the pane's top edge.
    const auto frame = ProgramWindows::frame(dpy(), settings);
    const int workspace = frame.width - 217;
    const int column = std::min(workspace, 780);
    const int cardRight = frame.x + 217 + (workspace - column) / 2 + column - 28;
    XTestFakeMotionEvent(dpy(), -1, cardRight - 14 - 40, frame.y + 123, CurrentTime);
    XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
    XSync(dpy(), False);
    // The menu's list is a window of its own while it is open.
    ASSERT_TRUE(eventually([&] { return windows().size() == 2; }, kPatience)) << "the menu opens; " << describe();
    tap(kDown);
    tap(kDown);
    tap(kReturn);
    ASSERT_TRUE(eventually([&] {
        return readFile(dataFolder() / "settings.json").find("\"rightOption\"") != std::string::npos;
    }, kPatience)) << readFile(dataFolder() / "settings.json");
    ASSERT_TRUE(eventually([&] { return windows().size() == 1; }, kPatience)) << describe();

    // Back in the app, Right Alt held with a turn of the wheel opens the Ring at the pointer, and the wheel turns
    // the hub's volume Knob.
    clients_->askWindowManager(client_, "_NET_ACTIVE_WINDOW");
    XTestFakeMotionEvent(dpy(), -1, kPointerX, kPointerY, CurrentTime);
    XSync(dpy(), False);
    ASSERT_TRUE(eventually([&] { return ProgramWindows::focus(dpy()) == client_; })) << describe();
    const int before = sinkVolume();
    // Within the typing cool-down of the Return just typed, a turn starts a session that opens nothing: the user
    // lets go and tries again.
    ASSERT_TRUE(retryUntil(
        [&] {
            key(kRightAlt, true);
            wheel(kWheelUp);
        },
        [&] { return windows().size() == 2; }, [&] { key(kRightAlt, false); }))
        << "Right Alt opens the Ring; " << describe();
    Window panel = 0;
    for (Window shown : windows()) {
        if (shown != settings) panel = shown;
    }
    const auto ring = ProgramWindows::frame(dpy(), panel);
    EXPECT_NEAR(ring.x + ring.width / 2, kPointerX, 1) << "at the pointer";
    wheel(kWheelUp, 2);
    EXPECT_TRUE(eventually([&] { return sinkVolume() > before; }, kPatience)) << sinkVolume();
    key(kRightAlt, false);
    EXPECT_TRUE(eventually([&] { return windows().size() == 1; }, kPatience)) << describe();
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

// What the welcome window shows, read from the screen's pixels: where the game's stage is (its teal backdrop) and how
// many goal pills above it are green.
class WelcomeEndToEnd : public EndToEnd {
protected:
    struct Shot {
        ProgramWindows::Frame frame;
        std::vector<std::uint32_t> pixels;
        std::uint32_t at(int x, int y) const {
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return 0;
            return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)];
        }
    };
    struct Point2 {
        int x = 0, y = 0;
        bool operator==(const Point2&) const = default;
    };

    static int red(std::uint32_t p) { return int((p >> 16) & 0xFF); }
    static int green(std::uint32_t p) { return int((p >> 8) & 0xFF); }
    static int blue(std::uint32_t p) { return int(p & 0xFF); }
    static bool teal(std::uint32_t p) { return green(p) > red(p) + 30 && blue(p) > red(p) + 30; }
    static bool pillGreen(std::uint32_t p) { return green(p) > 150 && green(p) > red(p) + 80 && green(p) > blue(p) + 40; }

    // The window's pixels, or those of its top `rows` only.
    Shot shoot(Window window, std::optional<int> rows = std::nullopt) {
        Shot shot{ProgramWindows::frame(dpy(), window), {}};
        if (rows) shot.frame.height = std::min(shot.frame.height, *rows);
        XImage* image = XGetImage(dpy(), DefaultRootWindow(dpy()), shot.frame.x, shot.frame.y,
                                  unsigned(shot.frame.width), unsigned(shot.frame.height), AllPlanes, ZPixmap);
        if (!image) return shot;
        shot.pixels.resize(std::size_t(shot.frame.width) * std::size_t(shot.frame.height));
        for (int y = 0; y < shot.frame.height; ++y) {
            for (int x = 0; x < shot.frame.width; ++x) {
                shot.pixels[std::size_t(y) * std::size_t(shot.frame.width) + std::size_t(x)] =
                    std::uint32_t(XGetPixel(image, x, y));
            }
        }
        XDestroyImage(image);
        return shot;
    }

    // The longest run of teal pixels along a line, as its first and last position.
    template <class At>
    static std::pair<int, int> tealRun(int length, At at) {
        std::pair<int, int> best{0, -1}, run{0, -1};
        for (int i = 0; i < length; ++i) {
            if (!teal(at(i))) continue;
            run = run.second == i - 1 ? std::pair{run.first, i} : std::pair{i, i};
            if (run.second - run.first > best.second - best.first) best = run;
        }
        return best;
    }

    // The stage's top and its centre in the window: the page sits in the middle of the window, so a column just
    // inside the stage's left edge (clear of the card in its middle) crosses the backdrop from top to bottom.
    std::optional<std::pair<int, Point2>> stage(const Shot& shot) {
        const int column = shot.frame.width / 2 - 165;
        const auto [top, bottom] = tealRun(shot.frame.height, [&](int y) { return shot.at(column, y); });
        if (bottom - top < 330 || bottom - top > 380) return std::nullopt;
        const int row = top + 12; // a named copy: clang 14 cannot capture a structured binding in a lambda
        const auto [left, right] = tealRun(shot.frame.width, [&](int x) { return shot.at(x, row); });
        if (right - left < 330 || right - left > 380) return std::nullopt;
        return std::pair{top, Point2{(left + right) / 2, (top + bottom) / 2}};
    }

    // The green pills of the clock, in the header above the goal line.
    int goalsMet(Window window, int stageTop) {
        const Shot shot = shoot(window, stageTop - 70);
        int most = 0;
        for (int y = 0; y < shot.frame.height; ++y) {
            int runs = 0;
            bool inside = false;
            for (int x = 0; x < shot.frame.width; ++x) {
                const bool lit = pillGreen(shot.at(x, y));
                if (lit && !inside) ++runs;
                inside = lit;
            }
            most = std::max(most, runs);
        }
        return most;
    }

    std::uint32_t pixel(int x, int y) {
        XImage* image = XGetImage(dpy(), DefaultRootWindow(dpy()), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const auto value = std::uint32_t(XGetPixel(image, 0, 0));
        XDestroyImage(image);
        return value;
    }
    // Looks as often as looking allows until `condition` holds or `limit` has passed: a look at the screen can take
    // longer than the few milliseconds `eventually` spaces its looks by.
    static bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
        }
        return condition();
    }

    void pointAt(int x, int y) {
        XTestFakeMotionEvent(dpy(), -1, x, y, CurrentTime);
        XSync(dpy(), False);
    }
    void click(int x, int y) {
        pointAt(x, y);
        XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
        XSync(dpy(), False);
    }
    std::string settingsText() { return readFile(dataFolder() / "settings.json"); }

    // The game page of a first start with its run begun: the window, where the stage lies in it and on the screen.
    struct Game {
        Window window = 0;
        ProgramWindows::Frame frame;
        int stageTop = 0;
        Point2 stage;  // the stage's centre in the window
        Point2 centre; // and on the screen
        // The Ring is drawn at 356/610 of its size: slots sit 58 pixels from the centre, in compass order.
        Point2 slot(double compassDegrees) const {
            const double a = compassDegrees * 3.14159265358979 / 180;
            return Point2{centre.x + int(std::lround(std::sin(a) * 58)), centre.y - int(std::lround(std::cos(a) * 58))};
        }
    };

    // Starts the program, takes the welcome flow's Return to the game and begins a run.
    void startGame(Game& game) {
        program_ = start();
        ASSERT_TRUE(program_->started());
        ASSERT_TRUE(waitForWindow(game.window)) << readFile(log());
        EXPECT_EQ(ProgramWindows::title(dpy(), game.window), "Welcome to Orvane");
        ASSERT_TRUE(eventually([&] { return ProgramWindows::focus(dpy()) != client_; }, kPatience))
            << "the welcome window takes the focus; " << describe();

        // Return answers the footer's default: "Start Spin & Flick". The page slides in; the stage stops moving.
        tap(kReturn);
        std::optional<std::pair<int, Point2>> found;
        ASSERT_TRUE(eventually([&] {
            const auto before = found;
            found = stage(shoot(game.window));
            return found && before && found->second == before->second;
        }, kPatience)) << "the game's stage is shown";
        game.frame = ProgramWindows::frame(dpy(), game.window);
        game.stageTop = found->first;
        game.stage = found->second;
        game.centre = Point2{game.frame.x + game.stage.x, game.frame.y + game.stage.y};
        ASSERT_EQ(goalsMet(game), 0);

        // Start Game sits just below the middle of the start card; the card leaves once the run is on.
        ASSERT_TRUE(retryUntil(
            [&] {
                if (!running(game)) click(game.centre.x, game.centre.y + 13);
            },
            [&] { return running(game); }))
            << "Start Game begins the run";
    }

    int goalsMet(const Game& game) { return goalsMet(game.window, game.stageTop); }
    // No card stands over the stage: the backdrop shows right of the middle.
    bool running(const Game& game) { return teal(shoot(game.window).at(game.stage.x + 140, game.stage.y)); }
    // The result card stands over the stage's middle.
    bool cardShown(const Game& game) { return !teal(shoot(game.window).at(game.stage.x + 100, game.stage.y)); }

    // Meets goal number `goal` with `gesture` through the real Ring on the stage, once the Ring is open again: the
    // green check mark a hit puts on the goal line goes as the Ring reopens. A gesture that went astray is made again.
    bool meet(const Game& game, int goal, const std::function<void()>& gesture) {
        const auto hitShown = [&] {
            const Shot shot = shoot(game.window, game.stageTop - 16);
            for (int y = game.stageTop - 70; y < shot.frame.height; ++y) {
                for (int x = 0; x < shot.frame.width; ++x) {
                    if (pillGreen(shot.at(x, y))) return true;
                }
            }
            return false;
        };
        return retryUntil(
                   [&] {
                       if (goalsMet(game) >= goal) return; // the last gesture got there, only later
                       within(kPatience, [&] { return !hitShown(); });
                       pointAt(game.centre.x, game.centre.y);
                       gesture();
                   },
                   [&] { return goalsMet(game) >= goal; }) &&
               goalsMet(game) == goal;
    }
    // A run begun with the first two goals met: Dark Mode (slot 7, to the left) flicked to and clicked; Volume (at
    // the top) from 50 down to 25 with the wheel, then a click sets it.
    void playToTheLastGoal(Game& game) {
        startGame(game);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(meet(game, 1, [&] {
            const Point2 darkMode = game.slot(270);
            click(darkMode.x, darkMode.y);
        })) << readFile(log());
        ASSERT_TRUE(meet(game, 2, [&] {
            const Point2 volume = game.slot(0);
            pointAt(volume.x, volume.y);
            wheel(kWheelDown, 25);
            click(volume.x, volume.y);
        })) << readFile(log());
    }
};

TEST_F(WelcomeEndToEnd, AFirstStartIsWalkedThroughTheWelcomeFlowAndTheGameIsWonWithTheWheelAndTheTrigger) {
    Game game;
    playToTheLastGoal(game);
    if (HasFatalFailure()) return;
    // The Wind-Up Timer (down right), with the user's trigger: a click takes hold of it, Right Ctrl held with the
    // wheel turns it from 25 to 20 minutes and letting go sets it. The page has the user's attention, so the live
    // Ring stands aside: no panel of its own opens.
    bool livePanel = false;
    ASSERT_TRUE(meet(game, 3, [&] {
        const Point2 timer = game.slot(135);
        click(timer.x, timer.y);
        key(kRightCtrl, true);
        wheel(kWheelDown, 5);
        livePanel |= eventually([&] { return windows().size() > 1; }, seconds(1));
        key(kRightCtrl, false);
    })) << readFile(log());
    EXPECT_FALSE(livePanel) << describe();
    // Won: the result card is back over the stage.
    EXPECT_TRUE(eventually([&] { return cardShown(game); }, kPatience));

    // Continue through the practice, Accessibility, first task, trigger and tour pages; Finish on the last. The
    // pointer rests off the pages, so no Ring on them takes the keys.
    pointAt(game.frame.x + 8, game.frame.y + 8);
    const std::string before = settingsText();
    for (int step = 0; step < 6; ++step) tap(kReturn);
    ASSERT_TRUE(waitForNoWindow()) << "Finish closes the window; " << describe();
    ASSERT_TRUE(eventually([&] {
        const std::string text = settingsText();
        return !text.empty() && text != before &&
               OrvaneSettings::fromJson(StoredEnvelope::content(text)).onboardingCompleted;
    }, kPatience)) << settingsText();
    // With the game gone, Right Ctrl opens the live Ring again; held within the typing cool-down of the Return just
    // typed it opens nothing, so the user presses it anew.
    EXPECT_TRUE(retryUntil([&] { key(kRightCtrl, true); }, [&] { return windows().size() == 1; },
                           [&] { key(kRightCtrl, false); }))
        << readFile(log());
    key(kRightCtrl, false);
    EXPECT_TRUE(waitForNoWindow()) << describe();
    expectCleanExit();

    // A later start greets no one: when it answers a request for the settings window, that is all it shows.
    const auto socket = runtime() / "orvane" / ("instance-" + x_.display());
    ASSERT_FALSE(std::filesystem::exists(socket));
    program_ = start();
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(socket); }, kPatience))
        << "the program listens for later starts\n" << readFile(log());
    auto second = start({"--settings", "general"});
    EXPECT_EQ(second->waitForExit(kPatience), 0) << readFile(log());
    ASSERT_TRUE(eventually([&] { return !windows().empty(); }, kPatience)) << readFile(log());
    const auto shown = windows();
    ASSERT_EQ(shown.size(), 1u) << describe();
    EXPECT_TRUE(titleComes(shown.front(), "Orvane \u2014 General")) << describe();
    expectCleanExit();
}

} // namespace
} // namespace orvane
