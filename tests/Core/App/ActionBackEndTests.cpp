/*
 * Drives the system Actions through the assembled back-end and reads the outcome from the
 * simulated desktop: window frames, clipboard, notice and desktop icons. The fixture sets up one
 * screen with an app in front, then builds the knobs and the back-end on the same platform. Both
 * read the settings through a callback, so a test may change the fixture's record after
 * construction. Each test makes the Actions live for a Ring before it performs one.
 */
#include "Core/App/ActionBackEnd.hpp"

#include "Core/Knob/System/QuietKnobOptions.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The back-end as the program puts it together, over the simulated desktop: the system Actions reach the utility
// tools, window snapping and the clipboard through it.
struct ActionBackEndTest : ::testing::Test {
    static constexpr std::int32_t editor = 7;

    ActionBackEndTest() {
        sim.screens->setScreens({{1, "main", {{0, 0}, 1000, 800}, {{0, 0}, 1000, 780}, {}}});
        RunningApp app;
        app.pid = editor;
        app.bundleID = "org.example.Editor";
        app.name = "Editor";
        sim.workspace->addApp(app);
        sim.workspace->bringToFront(editor);
    }

    // Members are initialised in this order: the knobs need the platform, and the back-end needs
    // the platform and the knobs.
    sim::SimPlatform sim;
    OrvaneSettings settings;
    SystemKnobs knobs{sim.platform, test::quietKnobOptions([this] { return settings; })};
    ActionBackEnd backEnd{sim.platform, knobs, [this] { return settings; }};
};

TEST_F(ActionBackEndTest, SnapsTheFocusedWindowOfTheAppInFront) {
    const WindowID window = sim.windows->open({0, editor, {{100, 100}, 400, 300}, 0, 1, false, true});
    SystemActions& actions = *backEnd.actions();
    actions.live(Ring::everyday());
    EXPECT_EQ(actions.perform(RingAction::system("snapLeft")), ActionOutcome::done());
    EXPECT_EQ(sim.windows->frame(window), (Rect{{0, 0}, 500, 780}));
}

TEST_F(ActionBackEndTest, PicksAColourInTheChosenFormatOntoTheClipboard) {
    settings.colorFormat = ColorCopyFormat::rgb;
    SystemActions& actions = *backEnd.actions();
    actions.live(Ring::everyday());
    // Picking ends later, so the outcome is only "sent"; the sampler must finish and the due work
    // run before the clipboard is read.
    EXPECT_EQ(actions.perform(RingAction::system("pickColor")), ActionOutcome::sent());
    sim.colorSampler->finish(SampledColor{1, 0.5, 0});
    sim.scheduler->runDue();
    // Channels scale to 0–255 and round: 0.5 × 255 = 127.5 becomes 128.
    EXPECT_EQ(sim.clipboard->plainText(), "rgb(255, 128, 0)");
    ASSERT_TRUE(sim.notice->current());
    EXPECT_EQ(sim.notice->current()->text, "Copied rgb(255, 128, 0)");
}

TEST_F(ActionBackEndTest, TheDesktopIconsAreHiddenThroughTheDesktopsSwitchOrShownUnavailable) {
    SystemActions& actions = *backEnd.actions();
    const auto scene = RingAction::scene({SceneStep::action("hideDesktop")});
    actions.live(Ring::everyday());
    EXPECT_EQ(actions.perform(RingAction::system("hideDesktop")), ActionOutcome::done());
    EXPECT_EQ(sim.desktopIcons->areHidden(), true);
    EXPECT_EQ(actions.unavailableReason(RingAction::system("hideDesktop")), std::nullopt);
    // The icons are already hidden, so a plain toggle would bring them back here.
    EXPECT_EQ(actions.perform(scene), ActionOutcome::done()); // a scene only hides
    EXPECT_EQ(sim.desktopIcons->areHidden(), true);

    sim.desktopIcons->setOffered(false);
    EXPECT_EQ(actions.unavailableReason(RingAction::system("hideDesktop")), "This desktop can't hide its icons");
    EXPECT_EQ(actions.perform(scene),
              ActionOutcome::failed("Scene stopped at step 1: This desktop can't hide its icons"));
}

} // namespace
} // namespace orvane
