/*
 * Checks a shade that darkens single displays, each with its own opacity stored under its display
 * ID. With a compositor the shade shows as a panel over the screen, and without one it scales the
 * display's colour ramps; a change of compositor moves it from one to the other with the opacities
 * kept. set() and setAlphas() change the opacities, and sync() drops those whose screen is gone.
 * Screens are observed while a shade exists, so they can lead to the same clean-up.
 */
#include "Core/Knob/Display/ScreenShade.hpp"

#include "Platform/Sim/SimCompositorWatch.hpp"
#include "Platform/Sim/SimDisplayGamma.hpp"
#include "Platform/Sim/SimOverlayPanels.hpp"
#include "Platform/Sim/SimScreenService.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

class ScreenShadeTest : public ::testing::Test {
protected:
    // Screens have to be connected before a shade is set, because a shade on an unknown display is
    // dropped again straight away.
    ScreenShadeTest() { screens->setScreens({left, right}); }

    ScreenInfo left{1, "eDP-1", Rect{{0, 0}, 1440, 900}, Rect{{0, 0}, 1440, 875}, {}};
    ScreenInfo right{5, "HDMI-1", Rect{{1440, 0}, 1920, 1080}, Rect{{1440, 0}, 1920, 1080}, {}};
    std::shared_ptr<sim::SimScreenService> screens = std::make_shared<sim::SimScreenService>();
    std::shared_ptr<sim::SimWindowService> windows = std::make_shared<sim::SimWindowService>();
    // The panels open in this window service, which lets tests find them in its on-screen list.
    std::shared_ptr<sim::SimOverlayPanels> panels = std::make_shared<sim::SimOverlayPanels>(windows, 100);
    std::shared_ptr<ScreenShade> shade = ScreenShade::create(screens, panels);
};

TEST_F(ScreenShadeTest, OpacityIsClampedAndTinyOnesRemoveTheShade) {
    // 0.001 is the smallest opacity kept and 0.8 the largest, so 5 becomes 0.8. Infinity is
    // treated like NaN and gives 0, not the upper limit.
    const std::pair<double, double> cases[] = {{0.0009, 0}, {0.001, 0.001}, {0.5, 0.5}, {5, 0.8},
                                               {-1, 0},     {std::nan(""), 0}, {INFINITY, 0}};
    for (const auto& [opacity, expected] : cases) {
        shade->set(opacity, 1);
        EXPECT_EQ(shade->alpha(1), expected) << opacity;
        // An opacity of 0 has no entry in the map, so the map lists just the displays that are
        // shaded.
        EXPECT_EQ(shade->alphas().contains(1), expected > 0) << opacity;
    }
}

TEST_F(ScreenShadeTest, EverySetIsAnnouncedButSyncOnlyWhenItDropsAShade) {
    int announced = 0;
    const auto watch = shade->observe([&](const ScreenShade::Alphas&) { ++announced; });
    shade->set(0.3, 1);
    shade->set(0.3, 1);
    EXPECT_EQ(announced, 2);
    shade->sync();
    EXPECT_EQ(announced, 2);
    shade->set(0.3, 9); // not connected: stored, then dropped by the sync
    // The set is announced as the third change and dropping display 9 as the fourth.
    EXPECT_EQ(announced, 4);
    EXPECT_FALSE(shade->alphas().contains(9));
}

TEST_F(ScreenShadeTest, PanelsCoverEachShadedScreenInFrontAndFollowTheScreens) {
    shade->set(0.4, 1);
    shade->set(0.2, 5);
    ASSERT_NE(shade->panel(1), nullptr);
    EXPECT_EQ(shade->panel(1)->frame(), left.frame);
    EXPECT_EQ(shade->panel(1)->alpha(), 0.4);
    EXPECT_TRUE(shade->panel(1)->isVisible());
    EXPECT_EQ(windows->onScreenWindows().front().id, shade->panel(5)->windowID());
    EXPECT_EQ(screens->observerCount(), 1u);

    right.frame = Rect{{1440, 0}, 2560, 1440};
    screens->setScreens({left, right}); // resolution change: the panel follows
    EXPECT_EQ(shade->panel(5)->frame(), right.frame);
    screens->setScreens({left}); // unplugged: shade and panel dropped
    EXPECT_EQ(shade->alphas(), (ScreenShade::Alphas{{1, 0.4}}));
    EXPECT_EQ(shade->panel(5), nullptr);
    screens->setScreens({left, right}); // back without a shade
    EXPECT_EQ(shade->panel(5), nullptr);
    // Resizing reused the panel of display 5, and its return without a shade needed none, so two
    // were made in all.
    EXPECT_EQ(panels->madeCount(), 2);

    shade->setAlphas({});
    EXPECT_EQ(shade->panel(1), nullptr);
    EXPECT_TRUE(windows->onScreenWindows().empty());
    EXPECT_EQ(screens->observerCount(), 0u);
}

TEST_F(ScreenShadeTest, WithoutPanelsTheShadeIsKeptButNothingShows) {
    panels->setUnavailable("no display");
    shade->set(0.5, 1);
    EXPECT_EQ(shade->alpha(1), 0.5);
    EXPECT_EQ(shade->panel(1), nullptr);
}

TEST(ScreenShadeWithoutCompositorTest, DimsTheColourRampsAndMovesBackToPanelsWithTheCompositor) {
    const ScreenInfo left{1, "eDP-1", Rect{{0, 0}, 1440, 900}, Rect{{0, 0}, 1440, 875}, {}};
    const ScreenInfo right{5, "HDMI-1", Rect{{1440, 0}, 1920, 1080}, Rect{{1440, 0}, 1920, 1080}, {}};
    auto screens = std::make_shared<sim::SimScreenService>();
    screens->setScreens({left, right});
    auto panels = std::make_shared<sim::SimOverlayPanels>(std::make_shared<sim::SimWindowService>(), 100);
    auto compositor = std::make_shared<sim::SimCompositorWatch>();
    // Compositing is off before the shade is created, so it begins with the colour ramps and not
    // with panels.
    compositor->setCompositing(false);
    auto gamma = std::make_shared<sim::SimDisplayGamma>();
    auto shade = ScreenShade::create(screens, panels, {compositor, gamma});

    // A black panel at 0.5 darkens to half: the ramps scale to half, and no panel shows.
    shade->set(0.5, 1);
    shade->set(0.25, 5);
    // The ramp level is 1 minus the opacity: a shade of 0.25 leaves 0.75 of the light.
    EXPECT_EQ(gamma->levels(), (std::map<std::uint32_t, double>{{1, 0.5}, {5, 0.75}}));
    EXPECT_EQ(shade->panel(1), nullptr);
    // Removing a shade removes the ramp entry altogether instead of leaving it at full level.
    shade->set(0, 5);
    EXPECT_EQ(gamma->levels(), (std::map<std::uint32_t, double>{{1, 0.5}}));

    // A compositor starting takes the shade to panels and gives the ramps back; ending it takes it back.
    compositor->setCompositing(true);
    EXPECT_TRUE(gamma->levels().empty());
    ASSERT_NE(shade->panel(1), nullptr);
    EXPECT_EQ(shade->panel(1)->alpha(), 0.5);
    compositor->setCompositing(false);
    EXPECT_EQ(shade->panel(1), nullptr);
    EXPECT_EQ(gamma->level(1), 0.5);

    // An unplugged display and the shade's end give its ramps back.
    screens->setScreens({right});
    EXPECT_TRUE(gamma->levels().empty());
    screens->setScreens({left, right});
    // The shade was dropped with the screen and has to be set anew after it returns.
    shade->set(0.8, 1);
    // 1 - 0.8 is not exactly 0.2 in binary floating point, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(gamma->level(1), 0.2);
    shade.reset();
    EXPECT_TRUE(gamma->levels().empty());
}

} // namespace
} // namespace orvane
