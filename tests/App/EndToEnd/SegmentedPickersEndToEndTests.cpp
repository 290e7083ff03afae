// The settings window's segmented pickers as a screen reader finds them in the real program: one button per option
// in a group named after the picker, the chosen one selected; a click on another, where the accessibility bus says
// it is, stores the choice and moves the selection.
#include "ProgramOnTheDesktop.hpp"

#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Support/FileBytes.hpp"

#include <csignal>

namespace orvane {
namespace {

using orvane::testing::AccessibleDesktop;
using orvane::testing::Held;

constexpr auto kPickersPatience = std::chrono::seconds(30);

class SegmentedPickersEndToEnd : public orvane::testing::ProgramOnTheDesktop {
protected:
    std::optional<RingStyle> storedStyle() const {
        try {
            const auto text = orvane::testing::readFile(data() / "settings.json");
            return OrvaneSettings::fromJson(StoredEnvelope::content(text)).appearance.style;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

TEST_F(SegmentedPickersEndToEnd, EachOptionIsAButtonAndTheChosenOneIsSelected) {
    const auto program = start({"--settings", "appearance"});
    ASSERT_TRUE(program->started());

    auto glass = AccessibleDesktop::control(program->pid(), "Segmented Glass");
    ASSERT_NE(glass.object, nullptr) << orvane::testing::readFile(log());
    auto plates = AccessibleDesktop::control(program->pid(), "Floating Plates");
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

    AccessibleDesktop::click(dpy(), plates.object);
    EXPECT_TRUE(orvane::testing::eventually([&] { return storedStyle() == RingStyle::floatingPlates; },
                                            kPickersPatience))
        << orvane::testing::readFile(log());
    EXPECT_TRUE(orvane::testing::eventually([&] { return chosen(plates.object) && !chosen(glass.object); },
                                            kPickersPatience));

    program->signal(SIGTERM);
    EXPECT_EQ(program->waitForExit(kPickersPatience), 0) << orvane::testing::readFile(log());
}

} // namespace
} // namespace orvane
