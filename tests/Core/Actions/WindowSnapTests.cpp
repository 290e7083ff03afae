#include "Core/Actions/WindowSnap.hpp"

#include "Platform/Sim/SimScreenService.hpp"
#include "Platform/Sim/SimWindowService.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Mode = WindowSnap::Mode;

TEST(WindowSnap, ModesHaveTheirRawValuesInOrder) {
    const char* raws[] = {"left", "right", "maximize", "center"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rawValue(allCases<Mode>()[i]), raws[i]);
        EXPECT_EQ(windowSnapModeFromRaw(raws[i]), allCases<Mode>()[i]);
    }
    EXPECT_EQ(windowSnapModeFromRaw("Left"), std::nullopt);
}

TEST(WindowSnap, TargetFrames) {
    const Rect visible{{100, 40}, 1441, 860};
    const Rect small{{0, 0}, 501, 301};
    const Rect huge{{0, 0}, 3000, 2000};
    struct Case {
        Mode mode;
        Rect current;
        Rect target;
    };
    const Case cases[] = {
        // An odd width: both halves are 720 wide, one column stays uncovered between them.
        {Mode::left, small, {{100, 40}, 720, 860}},
        {Mode::right, small, {{821, 40}, 720, 860}},
        {Mode::maximize, small, visible},
        // Centred and rounded half away from zero from the main screen's top: 820.5 − 250.5 = 570 across, and
        // 100 + 279.5 = 379.5 → 380 down, so the window's bottom is at 1000 − 380 − 301 = 319.
        {Mode::center, small, {{570, 319}, 501, 301}},
        // Larger than the screen: shrinks to it in both dimensions.
        {Mode::center, huge, visible},
        {Mode::center, {{0, 0}, 400, 2000}, {{621, 40}, 400, 860}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowSnap::frame(c.mode, c.current, visible, 1000), c.target) << rawValue(c.mode);
    }
}

struct WindowSnapTest : ::testing::Test {
    static constexpr std::int32_t pid = 42;

    WindowSnapTest() {
        // A 1000-wide main screen and a 1200-wide screen to its right, each with a 20-point panel at the top.
        screens->setScreens({{1, "main", {{0, 0}, 1000, 800}, {{0, 0}, 1000, 780}, {}},
                             {2, "side", {{1000, 0}, 1200, 800}, {{1000, 0}, 1200, 780}, {}}});
    }
    WindowID open(Rect frame) { return windows->open({0, pid, frame, 0, 1, false, true}); }

    std::shared_ptr<sim::SimWindowService> windows = std::make_shared<sim::SimWindowService>();
    std::shared_ptr<sim::SimScreenService> screens = std::make_shared<sim::SimScreenService>();
    WindowSnap snap{windows, screens};
};

TEST_F(WindowSnapTest, GoesToTheScreenHoldingMostOfTheWindow) {
    struct Case {
        Rect window;
        Rect left; // where `left` puts it
    };
    const Case cases[] = {
        {{{100, 100}, 400, 300}, {{0, 0}, 500, 780}},
        // 300 of 400 points on the side screen.
        {{{900, 100}, 400, 300}, {{1000, 0}, 600, 780}},
        // Exactly half on each: the earlier screen.
        {{{800, 100}, 400, 300}, {{0, 0}, 500, 780}},
        // On no screen at all: the main screen.
        {{{5000, 5000}, 400, 300}, {{0, 0}, 500, 780}},
    };
    for (const Case& c : cases) {
        const WindowID window = open(c.window);
        EXPECT_TRUE(snap.snap(Mode::left, pid));
        EXPECT_EQ(windows->frame(window), c.left);
        windows->close(window);
    }
}

TEST_F(WindowSnapTest, AnyChangeIsSuccessAndStayingPutOnlyWhenAlreadyThere) {
    const WindowID window = open({{100, 100}, 400, 300});
    EXPECT_TRUE(snap.snap(Mode::maximize, pid));
    EXPECT_EQ(windows->frame(window), (Rect{{0, 0}, 1000, 780}));
    // Already in place: nothing changes, and that counts.
    EXPECT_TRUE(snap.snap(Mode::maximize, pid));

    // A fixed-size window is not offered at all.
    windows->setFixedSize(window);
    EXPECT_EQ(snap.focusedWindow(pid), std::nullopt);
    EXPECT_FALSE(snap.snap(Mode::left, pid));
    windows->setFixedSize(window, false);

    // The desktop refuses the move: the window stays put away from its target.
    windows->setStubborn(window);
    EXPECT_FALSE(snap.snap(Mode::left, pid));
}

TEST_F(WindowSnapTest, FailsWithoutWindowOrScreen) {
    EXPECT_FALSE(snap.snap(Mode::left, pid));
    open({{100, 100}, 400, 300});
    screens->setScreens({});
    EXPECT_FALSE(snap.snap(Mode::left, pid));
}

} // namespace
} // namespace orvane
