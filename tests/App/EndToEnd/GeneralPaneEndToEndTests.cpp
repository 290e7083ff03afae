// The General pane of the real program, driven as a user would: XTest clicks on the controls where the
// accessibility bus says they are, file names typed into Qt's file dialogs; results read from the data folder and
// the autostart folder.
// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/AccessibleDesktop.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/PrivateFolder.hpp"
#include "Support/ProcessMemory.hpp"
#include "Support/ProgramWindows.hpp"

#include <X11/extensions/XTest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>

namespace orvane {
namespace {

using orvane::testing::AccessibleDesktop;
using orvane::testing::ChildProgram;
using orvane::testing::Held;
using orvane::testing::eventually;
using orvane::testing::kPatience;
using orvane::testing::readFile;
using orvane::testing::ProgramWindows;
using std::chrono::seconds;

constexpr const char* kRegistry = "/usr/libexec/at-spi2-registryd";
constexpr unsigned kReturnKey = 36;

int quietXErrors(Display*, XErrorEvent*) { return 0; }

class GeneralPaneEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x_.problem().empty()) GTEST_SKIP() << x_.problem();
        if (::access(kRegistry, X_OK) != 0) GTEST_SKIP() << "at-spi2-core is not installed (no " << kRegistry << ")";
        if (!pulse_.isRunning()) GTEST_SKIP() << pulse_.problem();
        ASSERT_FALSE(session_.address().empty() || accessibilityBus_.address().empty()) << "dbus-daemon did not start";
        ASSERT_TRUE(pointer_.started()) << "the accessibility bus could not be announced";
        XSetErrorHandler(quietXErrors);
        clients_ = std::make_unique<orvane::testing::X11TestClients>(x_);
        std::filesystem::create_directories(runtime());
        std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
        registry_ = std::make_unique<ChildProgram>(
            kRegistry, std::vector<std::string>{},
            std::map<std::string, std::string>{{"DISPLAY", x_.display()},
                                               {"DBUS_SESSION_BUS_ADDRESS", session_.address()},
                                               {"AT_SPI_BUS_ADDRESS", accessibilityBus_.address()}},
            home_.path() / "registry.log");
        // This process reads the program's controls from the accessibility bus directly.
        ::setenv("AT_SPI_BUS_ADDRESS", accessibilityBus_.address().c_str(), 1);
        ASSERT_EQ(atspi_init() >= 0, true);
    }
    // The programs the other tests start inherit this process's environment: none of them should look for this
    // test's accessibility bus once it is gone.
    void TearDown() override { ::unsetenv("AT_SPI_BUS_ADDRESS"); }

    Display* dpy() const { return clients_->display(); }
    std::filesystem::path config() const { return home_.path() / "config"; }
    std::filesystem::path runtime() const { return home_.path() / "runtime"; }
    std::filesystem::path log() const { return home_.path() / "orvane.log"; }

    // A copy of the program in a folder no other user can change, wherever the build lies: the autostart entry
    // names the program that wrote it, and the program names none that others could swap.
    std::unique_ptr<ChildProgram> start(const std::vector<std::string>& arguments) {
        if (program_copy_.empty()) program_copy_ = own_.copyOf(ORVANE_PROGRAM);
        EXPECT_FALSE(program_copy_.empty()) << own_.problem();
        return std::make_unique<ChildProgram>(
            program_copy_.string(), arguments,
            std::map<std::string, std::string>{
                {"DISPLAY", x_.display()},
                {"QT_QPA_PLATFORM", "xcb"},
                // Qt's own file dialogs, whatever desktop the machine has.
                {"QT_QPA_PLATFORMTHEME", ""},
                {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                {"AT_SPI_BUS_ADDRESS", ""},
                {"HOME", home_.path().string()},
                {"XDG_CONFIG_HOME", config().string()},
                {"XDG_DATA_HOME", (home_.path() / "data").string()},
                {"XDG_RUNTIME_DIR", runtime().string()},
                {"DBUS_SESSION_BUS_ADDRESS", session_.address()},
                {"PULSE_SERVER", pulse_.address()},
            },
            log());
    }

    // The program's application on the accessibility bus; a new reference, or null.
    AtspiAccessible* application() {
        Held<AtspiAccessible> desktop(atspi_get_desktop(0));
        return AccessibleDesktop::findUnder(desktop.object, [&](AtspiAccessible* app) {
            return atspi_accessible_get_process_id(app, nullptr) == guint(program_->pid());
        });
    }

    // Waits for the program's element with this name and a role that `role` accepts.
    Held<AtspiAccessible> element(const std::string& name, const std::function<bool(AtspiRole)>& role) {
        AtspiAccessible* found = nullptr;
        eventually([&] {
            Held<AtspiAccessible> app(application());
            if (app.object) {
                found = AccessibleDesktop::findUnder(app.object, [&](AtspiAccessible* e) {
                    return AccessibleDesktop::hasState(e, ATSPI_STATE_SHOWING) && AccessibleDesktop::nameOf(e) == name &&
                           role(atspi_accessible_get_role(e, nullptr));
                });
            }
            return found != nullptr;
        }, kPatience);
        return Held<AtspiAccessible>(found);
    }
    Held<AtspiAccessible> control(const std::string& name) {
        return element(name, [](AtspiRole role) {
            return role == ATSPI_ROLE_CHECK_BOX || role == ATSPI_ROLE_TOGGLE_BUTTON || role == ATSPI_ROLE_PUSH_BUTTON;
        });
    }

    // Where the accessibility bus says the element is on screen.
    static ProgramWindows::Frame extents(AtspiAccessible* element) {
        ProgramWindows::Frame frame;
        Held<AtspiComponent> component(atspi_accessible_get_component_iface(element));
        if (!component.object) return frame;
        if (AtspiRect* box = atspi_component_get_extents(component.object, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
            frame = {box->x, box->y, box->width, box->height};
            g_free(box);
        }
        return frame;
    }

    // A click with the real pointer in the middle of the element, after scrolling the pane with the wheel until the
    // element lies inside the settings window.
    void click(AtspiAccessible* element) {
        const auto window = ProgramWindows::frame(dpy(), settingsWindow_);
        const auto inside = [&](const ProgramWindows::Frame& box) {
            return box.width > 0 && box.y >= window.y && box.y + box.height <= window.y + window.height;
        };
        // A notch the pane has not followed within a moment is followed by another; the pane's answers steer.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!inside(extents(element)) && std::chrono::steady_clock::now() < deadline) {
            const bool below = extents(element).y > window.y;
            XTestFakeMotionEvent(dpy(), -1, window.x + window.width * 2 / 3, window.y + window.height / 2, CurrentTime);
            XTestFakeButtonEvent(dpy(), below ? 5 : 4, True, CurrentTime);
            XTestFakeButtonEvent(dpy(), below ? 5 : 4, False, CurrentTime);
            XSync(dpy(), False);
            const auto before = extents(element);
            eventually([&] { return extents(element).y != before.y; }, seconds(1));
        }
        const auto box = extents(element);
        ASSERT_TRUE(inside(box)) << "the control never scrolled into the window";
        XTestFakeMotionEvent(dpy(), -1, box.x + box.width / 2, box.y + box.height / 2, CurrentTime);
        XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
        XSync(dpy(), False);
    }

    // Answers the file dialog that `button` opens: the path into its file name field, then Return.
    void chooseInDialog(const std::string& button, const std::filesystem::path& path) {
        auto opener = control(button);
        ASSERT_NE(opener.object, nullptr) << button;
        click(opener.object);
        ASSERT_TRUE(eventually([&] { return ProgramWindows::managed(dpy(), program_->pid()).size() == 2; }, kPatience))
            << "no dialog for " << button;
        // The dialog starts with its file name field focused.
        Held<AtspiAccessible> focused;
        ASSERT_TRUE(eventually([&] {
            Held<AtspiAccessible> app(application());
            focused = Held<AtspiAccessible>(app.object ? AccessibleDesktop::findUnder(app.object, [](AtspiAccessible* e) {
                return atspi_accessible_get_role(e, nullptr) == ATSPI_ROLE_TEXT && AccessibleDesktop::hasState(e, ATSPI_STATE_FOCUSED);
            }) : nullptr);
            return focused.object != nullptr;
        }, kPatience)) << "the dialog's file name field";
        Held<AtspiEditableText> text(atspi_accessible_get_editable_text_iface(focused.object));
        ASSERT_NE(text.object, nullptr);
        ASSERT_TRUE(atspi_editable_text_set_text_contents(text.object, path.c_str(), nullptr));
        XTestFakeKeyEvent(dpy(), kReturnKey, True, CurrentTime);
        XTestFakeKeyEvent(dpy(), kReturnKey, False, CurrentTime);
        XSync(dpy(), False);
        ASSERT_TRUE(eventually([&] { return ProgramWindows::managed(dpy(), program_->pid()).size() == 1; }, kPatience))
            << "the dialog for " << button << " stays open";
    }

    bool masterSwitchStored(bool on) {
        return eventually([&] {
            const std::string text = readFile(config() / "Orvane" / "settings.json");
            try {
                return !text.empty() && OrvaneSettings::fromJson(StoredEnvelope::content(text)).masterEnabled == on;
            } catch (const std::exception&) {
                return false;
            }
        }, kPatience);
    }

    orvane::testing::TestXServer x_;
    orvane::testing::PulseTestServer pulse_;
    orvane::testing::PrivateBus session_;
    orvane::testing::PrivateBus accessibilityBus_;
    orvane::testing::StandInAccessibilityBus pointer_{session_.address(), accessibilityBus_.address()};
    orvane::testing::TempFolder home_;
    std::unique_ptr<orvane::testing::X11TestClients> clients_;
    orvane::testing::PrivateFolder own_;
    std::filesystem::path program_copy_;
    std::unique_ptr<ChildProgram> registry_;
    std::unique_ptr<ChildProgram> program_;
    Window settingsWindow_ = 0;
};

TEST_F(GeneralPaneEndToEnd, OpenAtLoginWritesTheAutostartEntryAndABackupGoesOutAndComesBack) {
    program_ = start({"--settings", "general"});
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(eventually([&] {
        const auto shown = ProgramWindows::managed(dpy(), program_->pid());
        if (shown.size() == 1) settingsWindow_ = shown.front();
        return shown.size() == 1 && ProgramWindows::title(dpy(), shown.front()) == "Orvane \u2014 General";
    }, kPatience)) << readFile(log());

    // "Open at login" on: the session's autostart folder gets an entry that starts this program.
    auto login = control("Open at login");
    ASSERT_NE(login.object, nullptr) << readFile(log());
    EXPECT_FALSE(AccessibleDesktop::hasState(login.object, ATSPI_STATE_CHECKED));
    click(login.object);
    const auto entry = config() / "autostart" / "app.orvane.Orvane.desktop";
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(entry); }, kPatience)) << readFile(log());
    const std::string text = readFile(entry);
    const auto exec = text.find("\nExec=");
    ASSERT_NE(exec, std::string::npos) << text;
    const std::string program = text.substr(exec + 6, text.find('\n', exec + 1) - exec - 6);
    EXPECT_EQ(std::filesystem::path(program).filename(), "orvane") << text;
    EXPECT_EQ(std::filesystem::path(program), std::filesystem::canonical(program_copy_)) << text;
    EXPECT_TRUE(eventually([&] { return AccessibleDesktop::hasState(login.object, ATSPI_STATE_CHECKED); }, kPatience));

    // Export with the master switch on, switch it off, import: the backup's settings are back, on disk and on screen.
    const auto backup = home_.path() / "Orvane Backup.json";
    chooseInDialog("Export…", backup);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(backup); }, kPatience)) << readFile(log());
    EXPECT_NE(readFile(backup).find("\"orvaneBackup\""), std::string::npos);

    auto master = control("Orvane is on");
    ASSERT_NE(master.object, nullptr);
    click(master.object);
    ASSERT_TRUE(masterSwitchStored(false)) << readFile(log());

    chooseInDialog("Import…", backup);
    EXPECT_TRUE(masterSwitchStored(true)) << readFile(log());
    EXPECT_TRUE(eventually([&] { return AccessibleDesktop::hasState(master.object, ATSPI_STATE_CHECKED); }, kPatience));
    EXPECT_NE(element("Imported Orvane Backup.json.", [](AtspiRole role) { return role == ATSPI_ROLE_LABEL; }).object,
              nullptr);

    // A file just under the size a backup may have, JSON of a great many small values but no backup, is refused,
    // and the memory reading it took is the system's again.
    const auto notes = home_.path() / "notes.json";
    {
        std::ofstream out(notes);
        out << "{\"items\": [";
        for (std::size_t written = 0; written < 15 * 1024 * 1024; written += 56)
            out << "{\"name\": \"abcdefgh\", \"value\": 12345, \"list\": [1, 2, 3]},";
        out << "0]}";
    }
    const long before = orvane::testing::memoryKiB(program_->pid(), "VmRSS");
    orvane::testing::resetPeakMemory(program_->pid());
    chooseInDialog("Import…", notes);
    EXPECT_NE(element("Nothing changed: notes.json isn't an Orvane backup.",
                      [](AtspiRole role) { return role == ATSPI_ROLE_LABEL; }).object,
              nullptr) << readFile(log());
    const long took = orvane::testing::memoryKiB(program_->pid(), "VmHWM") - before;
    const long kept = orvane::testing::memoryKiB(program_->pid(), "VmRSS") - before;
    EXPECT_LT(kept, std::max(took / 4, 32L * 1024)) << "took " << took / 1024 << " MB, kept " << kept / 1024 << " MB";
    EXPECT_TRUE(masterSwitchStored(true)) << readFile(log());

    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
}

} // namespace
} // namespace orvane
