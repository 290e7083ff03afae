/*
 * Tests ToolsLabModel, which puts the dimmer, timer, shade and display tools behind one set of
 * texts and buttons. The model works on the same tool objects that the Knobs own, so a test can
 * act through the lab and look at the Knob, or the other way round. Time stands still until a test
 * advances the simulated clock and runs the scheduler.
 */
#include "Core/Knob/System/QuietKnobOptions.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "UI/Spike/Model/ToolsLabModel.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The tools lab over the program's shared tools on the simulated desktop: a built-in panel (1) and two external
// displays that give no DDC/CI reply.
struct ToolsLabTest : ::testing::Test {
    ToolsLabTest() {
        sim.screens->setScreens({{1, "eDP-1", {{0, 0}, 1000, 800}, {{0, 0}, 1000, 780}, {}},
                                 {2, "HDMI-1", {{1000, 0}, 1000, 800}, {{1000, 0}, 1000, 800}, {}},
                                 {3, "DP-2", {{2000, 0}, 1000, 800}, {{2000, 0}, 1000, 800}, {}}});
        // Only display 1 gets a backlight panel, so it is the one that can report hardware
        // brightness.
        sim.displayBacklight->addPanel(1, 0.5);
        // The external displays' first look at the bus finds no DDC/CI.
        sim.scheduler->runDue();
    }

    // The tools are shared with the Knobs, not made anew, and the chime is replaced by a counter
    // so that a test can tell it was played.
    ToolsLabModel::Services services() {
        return {knobs.dimmer(),  knobs.timer(), knobs.shade(), knobs.externalDisplays(), sim.screens,
                sim.displayBacklight, [this] { ++chimes; }};
    }

    // Moving the clock runs nothing by itself; the scheduler has to be asked afterwards for the
    // work that has come due.
    void advance(double seconds) {
        sim.clock->advance(seconds);
        sim.scheduler->runDue();
    }

    // The Knobs use the platform and the lab uses the Knobs' tools, so they have to be declared in
    // this order.
    sim::SimPlatform sim;
    SystemKnobs knobs{sim.platform, test::quietKnobOptions([] { return OrvaneSettings{}; })};
    int chimes = 0;
    ToolsLabModel lab{services()};
};

TEST_F(ToolsLabTest, TheDimmerSliderSetsWholePercentsAndOffTurnsItOff) {
    EXPECT_EQ(lab.dimmerText(), "0%");
    EXPECT_FALSE(lab.canTurnDimmerOff());
    // The slider's fraction is rounded and not cut off: 37.6 becomes 38.
    lab.setDimmer(37.6);
    EXPECT_EQ(knobs.dimmer()->level(), 38);
    EXPECT_EQ(lab.dimmerText(), "38%");
    EXPECT_TRUE(lab.canTurnDimmerOff());
    // The dimmer stops at 90 percent, so even a value beyond the slider's range cannot make it go
    // further.
    lab.setDimmer(140);
    EXPECT_EQ(knobs.dimmer()->level(), 90);
    lab.dimmerOff();
    EXPECT_EQ(knobs.dimmer()->level(), 0);
    EXPECT_FALSE(lab.canTurnDimmerOff());
}

TEST_F(ToolsLabTest, TheTimerStartsPausesResumesAndEndsFromItsButtons) {
    EXPECT_EQ(lab.status(), "Not running");
    EXPECT_EQ(lab.pauseTitle(), "Pause");
    EXPECT_FALSE(lab.canPause());
    EXPECT_FALSE(lab.canCancel());
    EXPECT_EQ(lab.minutesText(), "25 min");

    lab.start();
    EXPECT_EQ(lab.status(), "Running · 25:00 left");
    // 25 minutes are 1500 seconds; less 61 that leaves 1439, shown as 23:59.
    advance(61);
    EXPECT_EQ(lab.status(), "Running · 23:59 left");
    lab.pauseOrResume();
    EXPECT_EQ(lab.pauseTitle(), "Resume");
    EXPECT_EQ(lab.status(), "Paused · 23:59 left");
    advance(120);
    EXPECT_EQ(lab.status(), "Paused · 23:59 left") << "the clock is frozen";
    lab.pauseOrResume();
    EXPECT_EQ(lab.status(), "Running · 23:59 left");

    // Start again starts over from the stepper's minutes, which stay within 1…90.
    lab.setMinutes(500);
    EXPECT_EQ(lab.minutesText(), "90 min");
    lab.start();
    // From an hour on the text gains an hours part: 90 minutes read 1:30:00.
    EXPECT_EQ(lab.status(), "Running · 1:30:00 left");
    // Zero is raised to one minute, so the timer started next has 60 seconds, and the 61 seconds
    // further down run past its end.
    lab.setMinutes(0);
    lab.start();
    EXPECT_EQ(lab.status(), "Running · 1:00 left");

    lab.hearChime();
    EXPECT_EQ(chimes, 1);
    EXPECT_EQ(lab.status(), "Running · 1:00 left") << "the chime leaves the timer alone";
    advance(61);
    EXPECT_EQ(lab.status(), "Time's up");
    EXPECT_FALSE(lab.canPause());
    // A finished timer can no longer be paused, but it can still be cancelled, which clears
    // "Time's up".
    EXPECT_TRUE(lab.canCancel());
    lab.cancel();
    EXPECT_EQ(lab.status(), "Not running");
}

TEST_F(ToolsLabTest, DisplaysSayHowTheirBrightnessIsControlledAndWhatShadeTheyCarry) {
    // The shade is set on display 3 alone, so the row of display 2 has to stay without one.
    knobs.shade()->set(0.35, 3);
    const auto rows = lab.displays();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (ToolsLabModel::DisplayRow{1, "eDP-1", "Hardware brightness", std::nullopt}));
    EXPECT_EQ(rows[1].control, "Software dimming (no DDC/CI reply)");
    EXPECT_FALSE(rows[1].shade);
    EXPECT_EQ(rows[2].shade, "shade 35%") << "the shade's own level, not one percent less";
    EXPECT_TRUE(lab.canClearShade());

    lab.clearShade();
    EXPECT_TRUE(knobs.shade()->alphas().empty());
    EXPECT_FALSE(lab.canClearShade());
    for (const auto& row : lab.displays()) EXPECT_FALSE(row.shade) << row.name;

    // 0.001 is a tenth of a percent and would round to 0, so the text is held at 1 or more.
    EXPECT_EQ(ToolsLabModel::shadeText(0.001), "shade 1%") << "a shade that is on never reads 0%";
    EXPECT_EQ(ToolsLabModel::shadeText(0.8), "shade 80%");

    // A screen without a display identifier has no row.
    sim.screens->setScreens({{0, "ghost", {{0, 0}, 10, 10}, {{0, 0}, 10, 10}, {}}});
    EXPECT_TRUE(lab.displays().empty());
}

TEST(ToolsLabModel, TheEdgeSliderHeaderAsksForAccessibilityOrShowsTheLastSlide) {
    using Header = ToolsLabModel::EdgeHeader;
    // The first flag decides before the others: without it the header asks for access although
    // both others are true. With it, the last slide needs both of them.
    EXPECT_EQ(ToolsLabModel::edgeHeader(false, true, true), Header::grantAccessibility);
    EXPECT_EQ(ToolsLabModel::edgeHeader(true, true, true), Header::lastSlide);
    EXPECT_EQ(ToolsLabModel::edgeHeader(true, false, true), Header::nothing);
    EXPECT_EQ(ToolsLabModel::edgeHeader(true, true, false), Header::nothing);
}

} // namespace
} // namespace orvane
