// The settings window's segmented pickers as a screen reader finds them in the real program: one button per option
// in a group named after the picker, the chosen one selected; a click on another, where the accessibility bus says
// it is, stores the choice and moves the selection.
// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/StoredEnvelope.hpp"

#include "Support/AccessibleDesktop.hpp"
#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/ProgramWindows.hpp"

#include <csignal>

namespace orvane {
namespace {

using orvane::testing::AccessibleDesktop;
using orvane::testing::ChildProgram;
using orvane::testing::Held;
using orvane::testing::eventually;
using orvane::testing::readFile;
using std::chrono::seconds;

constexpr auto kPickersPatience = seconds(30);

int pickersQuietXErrors(Display*, XErrorEvent*) { return 0; }

class SegmentedPickersEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x_.problem().empty()) GTEST_SKIP() << x_.problem();
        if (!desktop_.problem().empty()) GTEST_SKIP() << desktop_.problem();
        if (!pulse_.isRunning()) GTEST_SKIP() << pulse_.problem();
        XSetErrorHandler(pickersQuietXErrors);
        clients_ = std::make_unique<orvane::testing::X11TestClients>(x_);
        std::filesystem::create_directories(runtime());
        std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
        desktop_.start(x_.display(), home_.path() / "registry.log");
    }

    std::filesystem::path runtime() const { return home_.path() / "runtime"; }
    std::filesystem::path log() const { return home_.path() / "orvane.log"; }

    std::optional<RingStyle> storedStyle() const {
        try {
            const auto text = readFile(home_.path() / "config" / "Orvane" / "settings.json");
            return OrvaneSettings::fromJson(StoredEnvelope::content(text)).appearance.style;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    orvane::testing::TestXServer x_;
    orvane::testing::PulseTestServer pulse_;
    AccessibleDesktop desktop_;
    orvane::testing::TempFolder home_;
    std::unique_ptr<orvane::testing::X11TestClients> clients_;
};

TEST_F(SegmentedPickersEndToEnd, EachOptionIsAButtonAndTheChosenOneIsSelected) {
    auto environment = desktop_.environment();
    environment.insert({{"DISPLAY", x_.display()},
                        {"QT_QPA_PLATFORM", "xcb"},
                        {"HOME", home_.path().string()},
                        {"XDG_CONFIG_HOME", (home_.path() / "config").string()},
                        {"XDG_DATA_HOME", (home_.path() / "data").string()},
                        {"XDG_RUNTIME_DIR", runtime().string()},
                        {"PULSE_SERVER", pulse_.address()}});
    ChildProgram program(ORVANE_PROGRAM, {"--settings", "appearance"}, environment, log());
    ASSERT_TRUE(program.started());

    auto glass = AccessibleDesktop::control(program.pid(), "Segmented Glass");
    ASSERT_NE(glass.object, nullptr) << readFile(log());
    auto plates = AccessibleDesktop::control(program.pid(), "Floating Plates");
    ASSERT_NE(plates.object, nullptr);
    Held<AtspiAccessible> picker(atspi_accessible_get_parent(plates.object, nullptr));
    ASSERT_NE(picker.object, nullptr);
    EXPECT_EQ(AccessibleDesktop::nameOf(picker.object), "Style");
    EXPECT_EQ(atspi_accessible_get_child_count(picker.object, nullptr), 2);
    const auto chosen = [](AtspiAccessible* option) {
        return AccessibleDesktop::hasState(option, ATSPI_STATE_SELECTED) &&
               AccessibleDesktop::hasState(option, ATSPI_STATE_CHECKED);
    };
    EXPECT_TRUE(chosen(glass.object));
    EXPECT_FALSE(AccessibleDesktop::hasState(plates.object, ATSPI_STATE_SELECTED));

    AccessibleDesktop::click(clients_->display(), plates.object);
    EXPECT_TRUE(eventually([&] { return storedStyle() == RingStyle::floatingPlates; }, kPickersPatience))
        << readFile(log());
    EXPECT_TRUE(eventually([&] { return chosen(plates.object) && !chosen(glass.object); }, kPickersPatience));

    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(kPickersPatience), 0) << readFile(log());
}

} // namespace
} // namespace orvane
