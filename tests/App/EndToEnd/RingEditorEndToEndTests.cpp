// The Ring editor of the real program, driven as a user would: a Ring pack imported through the "Packs" menu and
// the file dialog, switched on with the inspector's switch (clicked where the accessibility bus says it is), then
// reached with Tab from the Everyday Ring held open with Right Ctrl; results read from the data folder and from the
// keys the app in front is sent.
// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Core/Store/RingPack.hpp"
#include "Core/Store/RingsFile.hpp"
#include "Core/Store/StoredEnvelope.hpp"

#include "ProgramOnTheDesktop.hpp"
#include "RingKeysProbe.hpp"
#include "Support/FileBytes.hpp"
#include "Support/ProcessMemory.hpp"
#include "Support/ProgramWindows.hpp"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace orvane {
namespace {

using orvane::testing::AccessibleDesktop;
using orvane::testing::ChildProgram;
using orvane::testing::eventually;
using orvane::testing::Held;
using orvane::testing::kPatience;
using orvane::testing::retryUntil;
using orvane::testing::ProgramWindows;
using orvane::testing::readFile;
using std::chrono::seconds;

constexpr unsigned kEditorRightCtrl = 105, kEditorTab = 23, kEditorSpace = 65, kEditorDigit1 = 10, kEditorDigit6 = 15,
                   kEditorX = 53, kEditorDown = 116, kEditorReturn = 36, kEditorLeftCtrl = 37,
                   kEditorLeftShift = 50, kEditorK = 45;
constexpr std::uint16_t kEditorStoredK = 40;
constexpr std::int64_t kEditorStoredX = 7;

// The most memory the process has held at once, in bytes (its peak resident set); 0 once it is gone.
std::uint64_t peakMemory(pid_t pid) { return std::uint64_t(orvane::testing::memoryKiB(pid, "VmHWM")) * 1024; }

// The program on the desktop beside an app of the test's own that records the keys it is sent.
class RingEditorEndToEnd : public orvane::testing::ProgramOnTheDesktop {
protected:
    void SetUp() override {
        ProgramOnTheDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        client_ = clients_->open({::getpid(), "editor", "Editor", 20, 20, 300, 200, false});
        XSelectInput(dpy(), client_, KeyPressMask);
    }

    std::size_t managedWindows() const { return ProgramWindows::managed(dpy(), program_->pid()).size(); }

    std::optional<RingsFile> storedRings() const {
        try {
            return RingsFile::fromJson(StoredEnvelope::content(readFile(data() / "rings.json")));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The keys the app in front was sent, once one of them is `last` (or the patience is out). Right Ctrl is left
    // out: the user may have pressed it again before the Ring opened.
    std::vector<unsigned> typedUntil(unsigned last) {
        std::vector<unsigned> typed;
        eventually([&] {
            while (XPending(dpy())) {
                XEvent event;
                XNextEvent(dpy(), &event);
                if (event.type == KeyPress && event.xkey.window == client_ && event.xkey.keycode != kEditorRightCtrl)
                    typed.push_back(event.xkey.keycode);
            }
            return std::find(typed.begin(), typed.end(), last) != typed.end();
        }, kPatience);
        return typed;
    }

    // Back in the app, as from a taskbar, with the pointer over it: Right Ctrl held until the Ring's panel shows.
    bool holdRingOverApp(pid_t pid) {
        clients_->askWindowManager(client_, "_NET_ACTIVE_WINDOW");
        XTestFakeMotionEvent(dpy(), -1, 420, 430, CurrentTime);
        XSync(dpy(), False);
        if (!eventually([&] { return ProgramWindows::focus(dpy()) == client_; }, kPatience)) return false;
        // The trigger pressed within the typing cool-down of the last key typed (in the editor, a moment ago) opens
        // nothing, however long it is held: the user lets go and presses it again.
        const auto press = [&](bool down) {
            XTestFakeKeyEvent(dpy(), kEditorRightCtrl, down, CurrentTime);
            XSync(dpy(), False);
        };
        return retryUntil([&] { press(true); }, [&] { return ProgramWindows::shown(dpy(), pid).size() == 2; },
                          [&] { press(false); }) &&
               ringTakesItsKeys();
    }
    // A key typed with the trigger before the Ring takes its keys would be a shortcut, and the app's.
    bool ringTakesItsKeys() {
        return eventually([&] { return ringKeys_.ringHoldsItsKeys(dpy()); }, kPatience);
    }

    void tap(unsigned code) {
        XTestFakeKeyEvent(dpy(), code, True, CurrentTime);
        XTestFakeKeyEvent(dpy(), code, False, CurrentTime);
        XSync(dpy(), False);
    }

    Window client_ = 0;
    std::unique_ptr<ChildProgram> program_;
    orvane::testing::RingKeysProbe ringKeys_;
};

TEST_F(RingEditorEndToEnd, APackImportedThroughTheFileDialogAndSwitchedOnOpensWithTab) {
    // A pack whose first slice types "x".
    RingDefinition shared = RingDefinition::blank("9C0B7D2E-1F4A-4C55-8E63-2B7A9D0C4E11", "Typist");
    shared.slots[0] = SliceDefinition{"typeX", "Type X", "keyboard", std::nullopt,
                                      SliceContent::action(RingAction::keystroke(KeyChord{kEditorStoredX, {}}))};
    const auto pack = home_.path() / "Typist.orvanering";
    std::ofstream(pack, std::ios::binary) << RingPack::make(shared, {}).toJson().dump();

    program_ = start({"--settings", "rings"});
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(eventually([&] { return managedWindows() == 1; }, kPatience)) << readFile(log());
    const pid_t pid = program_->pid();

    auto packs = AccessibleDesktop::control(pid, "Packs");
    ASSERT_NE(packs.object, nullptr) << readFile(log());
    AccessibleDesktop::click(dpy(), packs.object);
    // The menu takes the keyboard as it opens: Down to "Import Ring…", Return.
    ASSERT_TRUE(eventually([&] { return ProgramWindows::shown(dpy(), pid).size() == 2; }, kPatience))
        << "the Packs menu";
    tap(kEditorDown);
    tap(kEditorReturn);
    ASSERT_TRUE(eventually([&] { return managedWindows() == 2; }, kPatience)) << "no file dialog";
    ASSERT_TRUE(AccessibleDesktop::answerFileDialog(dpy(), pid, pack));
    ASSERT_TRUE(eventually([&] { return managedWindows() == 1; }, kPatience)) << "the dialog stays open";

    // The Ring comes in switched off, selected in the editor, whose window title names it.
    ASSERT_TRUE(eventually([&] {
        const auto shown = ProgramWindows::managed(dpy(), pid);
        return shown.size() == 1 && ProgramWindows::title(dpy(), shown.front()) == "Orvane \u2014 Typist";
    }, kPatience)) << readFile(log());
    auto enabled = AccessibleDesktop::control(pid, "Enabled");
    ASSERT_NE(enabled.object, nullptr);
    EXPECT_FALSE(AccessibleDesktop::hasState(enabled.object, ATSPI_STATE_CHECKED));
    AccessibleDesktop::click(dpy(), enabled.object);
    ASSERT_TRUE(eventually([&] {
        const auto rings = storedRings();
        return rings && rings->custom.size() == 1 && rings->custom[0].enabled;
    }, kPatience)) << readFile(log());
    EXPECT_EQ(storedRings()->custom[0].name, "Typist");

    // Back in the app: Right Ctrl holds Everyday open, Tab moves to the new Ring, whose first slice types "x".
    ASSERT_TRUE(holdRingOverApp(pid)) << "the Ring's panel\n" << readFile(log());
    tap(kEditorTab);
    tap(kEditorDigit1);
    XTestFakeKeyEvent(dpy(), kEditorRightCtrl, False, CurrentTime);
    XSync(dpy(), False);
    EXPECT_EQ(typedUntil(kEditorX), std::vector<unsigned>{kEditorX}) << readFile(log());

    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
}

// A pack whose Ring is named with markup naming /dev/zero as a picture, handed to the running program: the name is
// shown as written in the error box, in the question and in the editor once imported, and nothing reads /dev/zero
// (read as a picture, it fills the memory within seconds, before the question shows).
TEST_F(RingEditorEndToEnd, ARingNamedWithMarkupIsShownAsWrittenAndWhatItNamesIsNeverRead) {
    const std::string name = "<img src=/dev/zero>";
    RingDefinition ring = RingDefinition::blank("6D2F0C1A-3B4E-4F5A-9C8D-7E6F5A4B3C2D", name);
    const auto pack = home_.path() / "Markup.orvanering";
    std::ofstream(pack, std::ios::binary) << RingPack::make(ring, {}).toJson().dump();
    ring.slots.pop_back();
    const auto shortPack = home_.path() / "Short.orvanering";
    std::ofstream(shortPack, std::ios::binary) << RingPack::make(ring, {}).toJson().dump();

    program_ = start({"--settings", "rings"});
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(eventually([&] { return managedWindows() == 1; }, kPatience)) << readFile(log());
    const pid_t pid = program_->pid();
    const Window settings = ProgramWindows::managed(dpy(), pid).front();
    // Far more than showing a dialog or a Ring takes, far less than reading /dev/zero for a few seconds.
    const std::uint64_t memoryLimit = peakMemory(pid) + (std::uint64_t{512} << 20);
    ASSERT_GT(memoryLimit, std::uint64_t{512} << 20) << "the program's memory is not readable";
    std::uint64_t peak = 0;
    // Waits for `condition`, and gives up as soon as the program's memory passes the limit.
    const auto await = [&](const std::function<bool()>& condition) {
        return eventually([&] {
            peak = std::max(peak, peakMemory(pid));
            return peak > memoryLimit || condition();
        }, kPatience) && peak <= memoryLimit;
    };
    const auto memory = [&] { return "memory " + std::to_string(peak >> 20) + " MB\n" + readFile(log()); };
    // Whether a label of the program shows `text`.
    const auto showsLabel = [&](const std::string& text) {
        return await([&] {
            Held<AtspiAccessible> app(AccessibleDesktop::application(pid));
            if (!app.object) return false;
            Held<AtspiAccessible> label(AccessibleDesktop::findUnder(app.object, [&](AtspiAccessible* e) {
                const AtspiRole role = atspi_accessible_get_role(e, nullptr);
                return (role == ATSPI_ROLE_LABEL || role == ATSPI_ROLE_HEADING) &&
                       AccessibleDesktop::hasState(e, ATSPI_STATE_SHOWING) && AccessibleDesktop::nameOf(e) == text;
            }));
            return label.object != nullptr;
        });
    };
    // A second start hands the pack over and ends; the running program's box comes up and takes the focus.
    const auto handOver = [&](const std::filesystem::path& file) {
        EXPECT_EQ(start({file.string()})->waitForExit(kPatience), 0);
        return await([&] {
            const Window focus = ProgramWindows::focus(dpy());
            return managedWindows() == 2 && focus != settings && focus != 0;
        });
    };

    ASSERT_TRUE(handOver(shortPack)) << memory();
    EXPECT_TRUE(showsLabel("\u201C" + name + "\u201D needs exactly eight slots")) << memory();
    tap(kEditorReturn);
    ASSERT_TRUE(await([&] { return managedWindows() == 1; })) << "the error box stays; " << memory();

    ASSERT_TRUE(handOver(pack)) << memory();
    EXPECT_TRUE(showsLabel("Import " + name + "?")) << memory();
    // Return answers "Cancel"; Tab reaches "Import Ring".
    tap(kEditorTab);
    tap(kEditorSpace);
    ASSERT_TRUE(await([&] {
        const auto shown = ProgramWindows::managed(dpy(), pid);
        return shown.size() == 1 && ProgramWindows::title(dpy(), shown.front()) == "Orvane \u2014 " + name;
    })) << memory();
    EXPECT_TRUE(showsLabel(name)) << "the editor's header names the Ring; " << memory();

    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
    const auto rings = storedRings();
    ASSERT_TRUE(rings && rings->custom.size() == 1) << "imported once: the short pack added nothing";
    EXPECT_EQ(rings->custom[0].name, name);
}

TEST_F(RingEditorEndToEnd, ASectorDraggedOntoAnotherSwapsThemOnDiskAndInTheNextRing) {
    // The Everyday Ring with a keystroke "x" in sector 3, bottom right.
    RingsFile rings;
    const SliceDefinition typeX{"typeX", "Type X", "keyboard", std::nullopt,
                                SliceContent::action(RingAction::keystroke(KeyChord{kEditorStoredX, {}}))};
    const SliceDefinition bottomLeft = rings.everyday.slots[5];
    rings.everyday.slots[3] = typeX;
    std::filesystem::create_directories(data());
    std::ofstream(data() / "rings.json", std::ios::binary) << StoredEnvelope::encode(rings.toJson());

    program_ = start({"--settings", "rings"});
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(eventually([&] { return managedWindows() == 1; }, kPatience)) << readFile(log());
    const pid_t pid = program_->pid();
    const auto isButton = [](AtspiRole role) { return role == ATSPI_ROLE_PUSH_BUTTON; };
    auto from = AccessibleDesktop::element(pid, "Bottom Right: Type X", isButton);
    auto to = AccessibleDesktop::element(pid, "Bottom Left: " + bottomLeft.title, isButton);
    ASSERT_NE(from.object, nullptr) << readFile(log());
    ASSERT_NE(to.object, nullptr);

    // Press on sector 3, drag it over sector 5 and let go there.
    const auto centre = [](const ProgramWindows::Frame& f) { return std::pair{f.x + f.width / 2, f.y + f.height / 2}; };
    // Plain names rather than structured bindings, which clang 14 does not let the lambda below capture.
    const auto fromCentre = centre(AccessibleDesktop::extents(from.object));
    const auto toCentre = centre(AccessibleDesktop::extents(to.object));
    const int fromX = fromCentre.first, fromY = fromCentre.second, toX = toCentre.first, toY = toCentre.second;
    const auto moveTo = [&](int step, int steps) {
        XTestFakeMotionEvent(dpy(), -1, fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps,
                             CurrentTime);
        XSync(dpy(), False);
    };
    constexpr int kSteps = 12;
    moveTo(0, kSteps);
    XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
    for (int i = 1; i <= kSteps / 2; ++i) moveTo(i, kSteps);
    // The drag is under way once the program owns the drag-and-drop selection.
    const Atom dndSelection = XInternAtom(dpy(), "XdndSelection", False);
    ASSERT_TRUE(eventually([&] { return XGetSelectionOwner(dpy(), dndSelection) != 0; }, kPatience))
        << readFile(log());
    for (int i = kSteps / 2 + 1; i <= kSteps; ++i) moveTo(i, kSteps);
    XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
    XSync(dpy(), False);

    // The swap is written out: sector 5 holds the keystroke, sector 3 what sector 5 held.
    ASSERT_TRUE(eventually([&] {
        const auto stored = storedRings();
        return stored && stored->everyday.slots[5].id == typeX.id;
    }, kPatience)) << readFile(log());
    EXPECT_EQ(storedRings()->everyday.slots[3], bottomLeft);

    // The next Ring held open with Right Ctrl over the app has the keystroke in sector 5: digit 6 types "x".
    clients_->askWindowManager(client_, "_NET_ACTIVE_WINDOW");
    ASSERT_TRUE(eventually([&] { return ProgramWindows::focus(dpy()) == client_; }, kPatience));
    XTestFakeKeyEvent(dpy(), kEditorRightCtrl, True, CurrentTime);
    XSync(dpy(), False);
    ASSERT_TRUE(eventually([&] { return ProgramWindows::shown(dpy(), pid).size() == 2; }, kPatience))
        << "the Ring's panel\n" << readFile(log());
    ASSERT_TRUE(ringTakesItsKeys());
    tap(kEditorDigit6);
    XTestFakeKeyEvent(dpy(), kEditorRightCtrl, False, CurrentTime);
    XSync(dpy(), False);
    EXPECT_EQ(typedUntil(kEditorX), std::vector<unsigned>{kEditorX}) << readFile(log());

    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
}

TEST_F(RingEditorEndToEnd, ASliceMadeAKeystrokeByRecordingItSendsThatChordFromTheRing) {
    // Known fault, to be mended: once a sector is selected in the editor, looking up the slice editor's Type picker
    // on the accessibility bus never returns, so the walk cannot reach the picker.
    program_ = start({"--settings", "rings"});
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(eventually([&] { return managedWindows() == 1; }, kPatience)) << readFile(log());
    const pid_t pid = program_->pid();

    // Select the Everyday Ring's right-hand sector on the canvas.
    const auto isButton = [](AtspiRole role) { return role == ATSPI_ROLE_PUSH_BUTTON; };
    auto sector = AccessibleDesktop::element(pid, "Right: " + RingDefinition::everyday().slots[2].title, isButton);
    ASSERT_NE(sector.object, nullptr) << readFile(log());
    AccessibleDesktop::click(dpy(), sector.object);

    // The Type picker, which the bus names after its choice (the sector holds a Knob): its list takes the keyboard as
    // it opens on "Knob", one step down is "Keystroke".
    auto type = AccessibleDesktop::element(pid, "Knob", [](AtspiRole role) { return role == ATSPI_ROLE_COMBO_BOX; });
    ASSERT_NE(type.object, nullptr) << readFile(log());
    AccessibleDesktop::click(dpy(), type.object);
    ASSERT_TRUE(eventually([&] { return ProgramWindows::shown(dpy(), pid).size() == 2; }, kPatience))
        << "the Type list";
    tap(kEditorDown);
    tap(kEditorReturn);
    ASSERT_TRUE(eventually([&] {
        const auto rings = storedRings();
        return rings && rings->everyday.slots[2].content.asAction() &&
               rings->everyday.slots[2].content.asAction()->as<RingAction::Keystroke>();
    }, kPatience)) << readFile(log());

    // Record Ctrl+Shift+K.
    auto recorder = AccessibleDesktop::control(pid, "Shortcut");
    ASSERT_NE(recorder.object, nullptr) << readFile(log());
    AccessibleDesktop::click(dpy(), recorder.object);
    for (const unsigned code : {kEditorLeftCtrl, kEditorLeftShift, kEditorK}) XTestFakeKeyEvent(dpy(), code, True, 30);
    for (const unsigned code : {kEditorK, kEditorLeftShift, kEditorLeftCtrl}) XTestFakeKeyEvent(dpy(), code, False, 30);
    XSync(dpy(), False);
    ASSERT_TRUE(eventually([&] {
        const auto rings = storedRings();
        if (!rings || !rings->everyday.slots[2].content.asAction()) return false;
        const auto* keys = rings->everyday.slots[2].content.asAction()->as<RingAction::Keystroke>();
        return keys && keys->chord.keyCode == kEditorStoredK &&
               keys->chord.modifiers.contains(KeyChord::Modifiers::shift);
    }, kPatience)) << readFile(log());

    // Over the app, Right Ctrl opens the Ring; the pointer moves out to the right and the trigger is let go there.
    ASSERT_TRUE(holdRingOverApp(pid)) << "the Ring's panel\n" << readFile(log());
    for (int step = 1; step <= 10; ++step) {
        XTestFakeMotionEvent(dpy(), -1, 420 + step * 12, 430, 20);
        XSync(dpy(), False);
    }
    XTestFakeKeyEvent(dpy(), kEditorRightCtrl, False, 50);
    XSync(dpy(), False);

    bool sent = false;
    eventually([&] {
        while (XPending(dpy())) {
            XEvent event;
            XNextEvent(dpy(), &event);
            if (event.type != KeyPress || event.xkey.window != client_ || event.xkey.keycode != kEditorK) continue;
            sent = (event.xkey.state & (ControlMask | ShiftMask)) == (ControlMask | ShiftMask);
        }
        return sent;
    }, kPatience);
    EXPECT_TRUE(sent) << "the app in front gets Ctrl+Shift+K\n" << readFile(log());

    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
}

} // namespace
} // namespace orvane
