// The welcome flow's live try on the real program, with every trigger key: each goal is done the way its own line on
// the page says, read as a screen reader reads it, through the live Ring over the Everyday Ring (Volume pinned in its
// hub, Dark Mode to the left). Dark Mode really changes the desktop's colour scheme, and firing it turns no Knob.
#include "ProgramOnTheDesktop.hpp"

#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Support/FileBytes.hpp"
#include "Support/ProgramWindows.hpp"

#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace orvane {
namespace {

using orvane::testing::AccessibleDesktop;
using orvane::testing::eventually;
using orvane::testing::kPatience;
using orvane::testing::readFile;
using orvane::testing::retryUntil;
using orvane::testing::ProgramWindows;

// X key codes of the test keyboard (evdev + 8).
constexpr unsigned kRightCtrl = 105, kRightAlt = 108, kRightSuper = 134, kSuperL = 133, kControlL = 37, kAltL = 64;
constexpr unsigned kWheelUp = 4;
// How far a flick goes: past the hub, well inside the Ring.
constexpr int kFlick = 90;

struct TriggerCase {
    TriggerModifier trigger;
    std::vector<unsigned> keys; // pressed in this order, let go in the reverse
    // The lines of the two goals, as the page must say them.
    std::string darkMode;
    std::string volume;
};
void PrintTo(const TriggerCase& trigger, std::ostream* os) { *os << rawValue(trigger.trigger); }

class FirstTaskEndToEnd : public orvane::testing::ProgramOnTheDesktop,
                          public ::testing::WithParamInterface<TriggerCase> {
protected:
    void SetUp() override {
        ProgramOnTheDesktop::SetUp();
        if (IsSkipped()) return;
        // The desktop's settings in a file the test reads, as the program (which inherits this) writes them.
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    }

    void key(unsigned code, bool down) {
        XTestFakeKeyEvent(dpy(), code, down, CurrentTime);
        XSync(dpy(), False);
    }
    void keys(bool down) {
        const auto& codes = GetParam().keys;
        if (down) {
            for (const unsigned code : codes) key(code, true);
        } else {
            for (auto code = codes.rbegin(); code != codes.rend(); ++code) key(*code, false);
        }
    }
    void wheel(int notches) {
        for (int i = 0; i < notches; ++i) {
            XTestFakeButtonEvent(dpy(), kWheelUp, True, CurrentTime);
            XTestFakeButtonEvent(dpy(), kWheelUp, False, CurrentTime);
        }
        XSync(dpy(), False);
    }
    void pointAt(int x, int y) {
        XTestFakeMotionEvent(dpy(), -1, x, y, CurrentTime);
        XSync(dpy(), False);
    }
    // A quick move from the middle of the screen, in steps, `dx` and `dy` away.
    void flick(int dx, int dy) {
        for (int step = 1; step <= 3; ++step) pointAt(middleX() + dx * step / 3, middleY() + dy * step / 3);
    }
    int middleX() const { return DisplayWidth(dpy(), DefaultScreen(dpy())) / 2; }
    int middleY() const { return DisplayHeight(dpy(), DefaultScreen(dpy())) / 2; }

    // The live Ring's panel is up: a window of the program's beside the welcome window.
    bool ringShown() { return ProgramWindows::shown(dpy(), program_->pid()).size() == 2; }
    // Only the welcome window is up.
    bool ringGone() { return ProgramWindows::shown(dpy(), program_->pid()).size() == 1; }

    // Holds the trigger as the goal's line says: the keys alone when they open the Ring, else with the turn of the
    // wheel the line names, until the Ring shows.
    bool openRing() {
        pointAt(middleX(), middleY());
        keys(true);
        if (GetParam().trigger != TriggerModifier::fn) wheel(1);
        return eventually([&] { return ringShown(); }, kPatience);
    }

    // Whether a goal's row reads as done, as a screen reader hears it.
    static bool done(AtspiAccessible* row) {
        gchar* description = atspi_accessible_get_description(row, nullptr);
        const bool isDone = description && std::string(description) == "Done";
        g_free(description);
        return isDone;
    }

    std::string colourScheme() const { return readFile(home_.path() / "config" / "glib-2.0" / "settings" / "keyfile"); }

    std::unique_ptr<orvane::testing::ChildProgram> program_;
};

TEST_P(FirstTaskEndToEnd, EachGoalIsDoneTheWayItsLineSays) {
    OrvaneSettings settings;
    settings.triggerModifier = GetParam().trigger;
    std::filesystem::create_directories(data());
    std::ofstream(data() / "settings.json", std::ios::binary) << StoredEnvelope::encode(settings.toJson());
    program_ = start({"--welcome", "firstTask"});
    ASSERT_TRUE(program_->started());
    // The bus is read once the window is up: what it reads first it keeps, and a program without its window yet
    // would stay without it.
    eventually([&] { return ringGone() || !program_->isRunning(); }, kPatience);
    ASSERT_TRUE(program_->isRunning()) << "the program ended before its welcome window showed\n" << readFile(log());
    ASSERT_TRUE(ringGone()) << "the welcome window never showed alone: the program shows "
                            << ProgramWindows::shown(dpy(), program_->pid()).size() << " windows\n"
                            << readFile(log());

    const auto anyRole = [](AtspiRole) { return true; };
    const std::string detail = " Run it again the same way to switch back.";
    const auto darkMode = AccessibleDesktop::element(program_->pid(), GetParam().darkMode + detail, anyRole);
    ASSERT_NE(darkMode.object, nullptr) << "the page says: " << GetParam().darkMode << "\n" << readFile(log());
    const auto volume = AccessibleDesktop::element(
        program_->pid(), GetParam().volume + " Press Esc while turning to restore the original level.", anyRole);
    ASSERT_NE(volume.object, nullptr) << "the page says: " << GetParam().volume;
    ASSERT_FALSE(done(darkMode.object));
    ASSERT_EQ(colourScheme().find("prefer-dark"), std::string::npos);

    // Dark Mode: flick left and let go. A flick the Ring had not yet followed when the keys went up closes it
    // without a result, and is made again.
    ASSERT_TRUE(retryUntil(
        [&] {
            if (!openRing()) return;
            flick(-kFlick, 0);
            keys(false);
            eventually([&] { return ringGone(); }, kPatience);
        },
        [&] { return done(darkMode.object) || done(volume.object); }))
        << readFile(log());
    EXPECT_TRUE(done(darkMode.object));
    EXPECT_FALSE(done(volume.object)) << "the Ring's opening turned its hub's Knob";
    EXPECT_TRUE(eventually([&] { return colourScheme().find("color-scheme='prefer-dark'") != std::string::npos; },
                           kPatience))
        << colourScheme() << "\n" << readFile(log());

    // Volume: point at it, scroll, and let go.
    ASSERT_TRUE(retryUntil(
        [&] {
            if (!openRing()) return;
            flick(0, -kFlick);
            wheel(2);
            keys(false);
            eventually([&] { return ringGone(); }, kPatience);
        },
        [&] { return done(volume.object); }))
        << readFile(log());

    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
}

// A trigger key that opens the Ring with a turn of the wheel, and the lines that say so.
TriggerCase withWheel(TriggerModifier trigger, std::vector<unsigned> keys, const std::string& name) {
    return {trigger, std::move(keys), "Hold " + name + ", turn the wheel, flick toward Dark Mode, and let go.",
            "Hold " + name + ", point at Volume and scroll, then let go."};
}

INSTANTIATE_TEST_SUITE_P(
    EveryTriggerKey, FirstTaskEndToEnd,
    ::testing::Values(TriggerCase{TriggerModifier::fn, {kRightCtrl},
                                  "Hold Right Ctrl, flick toward Dark Mode, and let go.",
                                  "Hold Right Ctrl, point at Volume and scroll, then let go."},
                      withWheel(TriggerModifier::rightCommand, {kRightSuper}, "Right Super"),
                      withWheel(TriggerModifier::rightOption, {kRightAlt}, "Right Alt"),
                      withWheel(TriggerModifier::controlOption, {kControlL, kAltL}, "Ctrl+Alt"),
                      withWheel(TriggerModifier::controlCommand, {kControlL, kSuperL}, "Ctrl+Super"),
                      withWheel(TriggerModifier::option, {kAltL}, "Alt")),
    [](const auto& info) { return std::string(rawValue(info.param.trigger)); });

} // namespace
} // namespace orvane
