/*
 * Checks how one brightness value drives a display through its own backlight, over DDC/CI or by a
 * dark shade alone. read() picks the display under a point and its mode and remembers the state it
 * found; write() then acts on that display, and restore() returns it to the remembered state, so a
 * read has to come first. DDC traffic waits in a deferred queue until settle() runs it, which lets
 * the tests look at the state in between.
 */
#include "Core/Knob/Display/DisplayBrightnessTarget.hpp"

#include "Core/Knob/Display/DisplayTestBed.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Mode = DisplayBrightnessTarget::Mode;

// Display 1 is the built-in panel at 60 %, display 5 the external monitor (brightness 40 of 100 over DDC/CI), and
// display 7 a monitor that answers nothing. Each read opens the Ring in the middle of one display.
class BrightnessTest : public ::testing::Test, public testing::DisplayTestBed {
protected:
    BrightnessTest() {
        sim.displayBacklight->addPanel(1, 0.6);
        externals->refresh();
        // refresh() only queues the monitor reads; without settle() they'd still be pending and
        // display 7 would report that it's being read.
        settle();
    }
    KnobReadback readOn(std::uint32_t display) {
        for (const auto& s : screens->screens())
            if (s.displayID == display) return target.read({s.frame.midX(), s.frame.midY()});
        return target.read({-1, -1});
    }

    std::shared_ptr<ScreenShade> shade = ScreenShade::create(screens, sim.panels);
    DisplayBrightnessTarget target{shade, externals, sim.displayBacklight, screens};
};

TEST_F(BrightnessTest, ReadPicksTheModeOfTheDisplayUnderTheRing) {
    struct Case {
        std::uint32_t display;
        double shade;
        KnobReadback expected;
        std::optional<Mode> mode;
    };
    // Without a shade the number on a hardware display is its hardware level; a shade turns it
    // negative, 0.3 into -30. Display 7 has only the shade, where 0.4 means 10.
    const Case cases[] = {
        {1, 0, KnobReadback::value(60), Mode::builtIn},
        {5, 0, KnobReadback::value(40), Mode::ddc},
        {7, 0, KnobReadback::value(100), Mode::software},
        {1, 0.3, KnobReadback::value(-30), Mode::builtIn},
        {5, 0.8, KnobReadback::value(-80), Mode::ddc},
        {7, 0.4, KnobReadback::value(10), Mode::software},
    };
    for (const auto& c : cases) {
        shade->setAlphas({});
        shade->set(c.shade, c.display);
        EXPECT_EQ(readOn(c.display), c.expected) << c.display << " shade " << c.shade;
        EXPECT_EQ(target.mode(), c.mode);
        EXPECT_EQ(target.detail(), c.mode == Mode::software ? std::optional<std::string>("software") : std::nullopt);
    }
    screens->setScreens({});
    EXPECT_EQ(readOn(1), KnobReadback::unavailable("No display found"));
    EXPECT_EQ(target.mode(), std::nullopt);
    EXPECT_EQ(target.write(50), std::nullopt) << "nothing read, nothing written";
}

TEST_F(BrightnessTest, UnreadableStatesGiveTheirReasons) {
    sim.displayBacklight->failReads(true);
    EXPECT_EQ(readOn(1), KnobReadback::unavailable("Can't read this display's brightness"));
    sim.displayBacklight->failReads(false);
    // Brightness is a fraction from 0 to 1, so 1.5 counts as unreadable instead of being clamped
    // to 100 %.
    sim.displayBacklight->addPanel(1, 1.5);
    EXPECT_EQ(readOn(1), KnobReadback::unavailable("Can't read this display's brightness"));

    externals->refresh(); // still reading: no fall-back to the shade yet
    EXPECT_EQ(readOn(7), KnobReadback::unavailable("Reading this display…"));
    EXPECT_EQ(readOn(5), KnobReadback::value(40)) << "the last known level serves while reading";
    settle();
    EXPECT_EQ(readOn(7), KnobReadback::value(100));
}

TEST_F(BrightnessTest, BuiltInTurnWithTheShadeBelowZeroAndCancel) {
    shade->set(0.3, 1);
    ASSERT_EQ(readOn(1), KnobReadback::value(-30));
    EXPECT_EQ(target.write(20), 20);
    EXPECT_EQ(sim.displayBacklight->brightness(1), 0.2);
    EXPECT_EQ(shade->alpha(1), 0) << "turning above zero removes the shade";
    EXPECT_EQ(target.write(-10), -10);
    EXPECT_EQ(target.write(-50), -50);
    EXPECT_EQ(sim.displayBacklight->sets(), (std::vector<double>{0.2, 0.0})) << "hardware 0 is written once";
    EXPECT_EQ(shade->alpha(1), 0.5);
    // restore() goes back to what read() found, backlight 0.6 and shade 0.3; its argument of -50
    // doesn't lead to shade 0.5.
    target.restore(-50);
    EXPECT_EQ(sim.displayBacklight->brightness(1), 0.6);
    EXPECT_EQ(shade->alpha(1), 0.3);

    sim.displayBacklight->failSets(true);
    EXPECT_EQ(target.write(70), std::nullopt);
    EXPECT_EQ(target.write(std::nan("")), std::nullopt);
}

TEST_F(BrightnessTest, DdcTurnUpdatesTheCacheAtOnceAndRestoresTheReadLevel) {
    ASSERT_EQ(readOn(5), KnobReadback::value(40));
    EXPECT_EQ(target.write(75), 75);
    EXPECT_EQ(target.write(75), 75);
    // The queue hasn't run yet, so 75 is only in the cache and the monitor still has 40.
    EXPECT_EQ(externals->controls().get().at(5).brightness->current, 75);
    EXPECT_EQ(target.write(-20), -20);
    EXPECT_EQ(externals->controls().get().at(5).brightness->current, 0);
    EXPECT_EQ(shade->alpha(5), 0.2);
    settle();
    using Pair = std::pair<std::uint8_t, int>;
    // The same pair appears twice because each packet is written twice; 75 gave way to the newer
    // value before the queue ran.
    EXPECT_EQ(monitor->setsTaken(), (std::vector<Pair>{{0x10, 0}, {0x10, 0}})) << "only the newest value went out";
    target.restore(0);
    settle();
    EXPECT_EQ(monitor->value(0x10)->current, 40);
    EXPECT_EQ(shade->alpha(5), 0);
}

TEST_F(BrightnessTest, SoftwareModeMapsTheWholeRangeOntoTheShade) {
    ASSERT_EQ(readOn(7), KnobReadback::value(100));
    // Values from 100 down to -80 map linearly to opacity 0 to 0.8, so 10 gives (100 - 10) / 225 =
    // 0.4. Beyond the ends the opacity is clamped, yet write() still returns the value it was
    // given.
    const std::pair<double, double> cases[] = {{100, 0}, {10, 0.4}, {-80, 0.8}, {-200, 0.8}, {150, 0}};
    for (const auto& [value, opacity] : cases) {
        EXPECT_EQ(target.write(value), value);
        EXPECT_DOUBLE_EQ(shade->alpha(7), opacity) << value;
    }
    target.restore(0);
    EXPECT_EQ(shade->alpha(7), 0);
}

TEST_F(BrightnessTest, StatusLines) {
    EXPECT_EQ(DisplayBrightnessTarget::controlStatus(1, *externals, *sim.displayBacklight), "Hardware brightness");
    EXPECT_EQ(DisplayBrightnessTarget::controlStatus(5, *externals, *sim.displayBacklight),
              "Hardware over DDC/CI, speakers too");
    EXPECT_EQ(DisplayBrightnessTarget::controlStatus(7, *externals, *sim.displayBacklight),
              "Software dimming (no DDC/CI reply)");
    externals->refresh();
    EXPECT_EQ(DisplayBrightnessTarget::controlStatus(7, *externals, *sim.displayBacklight), "Reading the display…");
    // This monitor has no 0x62, the code for the speakers, so "speakers too" disappears; its port
    // keeps the same identity, which keeps it matched to display 5.
    monitor = std::make_shared<sim::SimMonitor>(std::map<std::uint8_t, sim::SimMonitor::Value>{{0x10, {1, 2}}});
    ddc->setPorts({{{"DEL", 0xA0B1, 77}, monitor}});
    externals->refresh();
    settle();
    EXPECT_EQ(DisplayBrightnessTarget::controlStatus(5, *externals, *sim.displayBacklight), "Hardware over DDC/CI");
}

} // namespace
} // namespace orvane
