/*
 * Scripts a simulated desktop and checks what the services in sim.platform then report. The first
 * three tests each build their own SimPlatform, change it through handles such as sim.workspace
 * and sim.windows, and read the result back through the platform service or through events an
 * observer gathered. Launch results wait in the scheduler until the test runs it. The last test
 * needs no SimPlatform and passes a plain list of screens to screenUnder.
 */
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane::sim {
namespace {

RunningApp firefox() {
    RunningApp app;
    app.pid = 7;
    app.bundleID = "org.mozilla.firefox";
    app.name = "Firefox";
    return app;
}

// Uses the same pid as firefox() and as the observer in the panel test, so keep the three in step.
// The id is left alone; tests use the one that open() returns.
WindowInfo window(Rect frame) {
    WindowInfo w;
    w.pid = 7;
    w.frame = frame;
    return w;
}

std::vector<WindowID> ids(const std::vector<WindowInfo>& windows) {
    std::vector<WindowID> result;
    for (const WindowInfo& w : windows) result.push_back(w.id);
    return result;
}

TEST(SimDesktop, AppsComeForwardQuitAndLaunchThroughTheScheduler) {
    SimPlatform sim;
    std::vector<WorkspaceEvent> events;
    // The events vector is declared before the connection, so it is destroyed after it and the
    // captured reference stays good. Observing starts before addApp, so the exact comparison below
    // also shows that adding and installing report nothing.
    auto connection = sim.platform.workspace->observe([&](const WorkspaceEvent& e) { events.push_back(e); });
    sim.workspace->addApp(firefox());
    InstalledApp installed;
    installed.bundleID = "org.mozilla.firefox";
    sim.workspace->install(installed);
    EXPECT_FALSE(sim.platform.workspace->frontmostApp());

    EXPECT_TRUE(sim.platform.workspace->activate(7));
    EXPECT_EQ(sim.platform.workspace->frontmostApp()->bundleID, "org.mozilla.firefox");
    sim.workspace->quit(7);
    EXPECT_FALSE(sim.platform.workspace->frontmostApp());
    EXPECT_FALSE(sim.platform.workspace->app(7));
    EXPECT_EQ(events, (std::vector<WorkspaceEvent>{{WorkspaceEvent::Kind::appActivated, 7},
                                                    {WorkspaceEvent::Kind::appTerminated, 7}}));

    // An unknown app is refused at once; a known one reports later, failures included.
    EXPECT_FALSE(sim.platform.workspace->launch("com.example.none", {}, nullptr));
    // The failure is set per bundle ID and does not make launch() return false: true means only
    // that the request was accepted, and the text reaches the callback from runDue().
    sim.workspace->failLaunches("org.mozilla.firefox", "Failed to execute child process");
    std::vector<std::string> errors;
    EXPECT_TRUE(sim.platform.workspace->launch("org.mozilla.firefox", {{"https://example.org"}, true},
                                               [&](const std::string& e) { errors.push_back(e); }));
    EXPECT_TRUE(errors.empty());
    sim.scheduler->runDue();
    EXPECT_EQ(errors, (std::vector<std::string>{"Failed to execute child process"}));
    // A launch that fails is still recorded, with the URL passed on as an argument.
    EXPECT_EQ(sim.workspace->launches().back().options.arguments, (std::vector<std::string>{"https://example.org"}));
}

TEST(SimDesktop, PanelsTakeTheirPlaceInTheWindowList) {
    SimPlatform sim;
    const WindowID back = sim.windows->open(window({{0, 0}, 400, 300}));
    const WindowID front = sim.windows->open(window({{100, 100}, 400, 300}));
    std::vector<WindowEvent> events;
    auto connection = sim.platform.windows->observe(7, [&](WindowEvent e) { events.push_back(e); });

    // A new panel has no place on the screen until it is ordered, so the list still holds just
    // front and back.
    auto panel = sim.platform.panels->makePanel({{0, 0}, 1440, 900}, OverlayPanels::Level::normal);
    ASSERT_TRUE(panel);
    EXPECT_EQ(ids(sim.platform.windows->onScreenWindows()), (std::vector<WindowID>{front, back}));
    EXPECT_TRUE(panel->orderBelow(front, nullptr));
    EXPECT_EQ(ids(sim.platform.windows->onScreenWindows()), (std::vector<WindowID>{front, panel->windowID(), back}));

    sim.windows->focus(back);
    // Exactly one event: the windows were opened before observing began, and placing the panel
    // reports nothing to the observer of pid 7.
    EXPECT_EQ(events, std::vector<WindowEvent>{WindowEvent::focusChanged});
    EXPECT_EQ(sim.platform.windows->focusedWindow(7), back);

    // A desktop that ignores the request leaves the panel in front, where a later check finds it.
    sim.windows->refuseStacking();
    EXPECT_FALSE(panel->orderBelow(front, nullptr));
    EXPECT_EQ(sim.platform.windows->onScreenWindows().front().id, panel->windowID());
    panel->orderOut();
    // With the panel gone, back comes first because focusing it also raised it above front.
    EXPECT_EQ(ids(sim.platform.windows->onScreenWindows()), (std::vector<WindowID>{back, front}));
    panel.reset();
    EXPECT_FALSE(sim.windows->info(900000));
}

TEST(SimDesktop, FixedSizeWindowsMoveButKeepTheirSize) {
    SimPlatform sim;
    const WindowID w = sim.windows->open(window({{0, 0}, 400, 300}));
    sim.windows->setFixedSize(w);
    EXPECT_FALSE(sim.platform.windows->isMovableAndResizable(w));
    EXPECT_TRUE(sim.platform.windows->setFrame(w, {{10, 10}, 800, 600}));
    // Y grows upwards, so the requested top edge is 10 + 600 = 610; keeping the height of 300
    // below that edge puts the origin at 610 - 300 = 310.
    EXPECT_EQ(sim.platform.windows->frame(w), (Rect{{10, 310}, 400, 300})); // the top-left corner went where asked
    sim.windows->close(w);
    EXPECT_FALSE(sim.platform.windows->frame(w));
    EXPECT_FALSE(sim.platform.windows->setFrame(w, {{0, 0}, 1, 1}));
}

TEST(SimDesktop, ScreenUnderAPoint) {
    const std::vector<ScreenInfo> screens{{1, "main", {{0, 0}, 1440, 900}, {}, {}},
                                          {2, "right", {{1440, 0}, 1920, 1080}, {}, {}}};
    struct Case {
        Point point;
        std::optional<std::uint32_t> display;
    };
    // A screen owns its left and top edges but not its right one: x = 1440 is already on display
    // 2, while y = 900 is still on display 1. Points on no screen, such as {5000, 5000}, give the
    // main one.
    for (const Case& c : {Case{{10, 10}, 1}, Case{{1440, 10}, 2}, Case{{1439.5, 900}, 1}, Case{{10, 0}, 1},
                          Case{{2000, 1080}, 2}, Case{{5000, 5000}, 1}, Case{{-1, 10}, 1}}) {
        auto screen = screenUnder(screens, c.point);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->displayID, c.display) << c.point.x << "," << c.point.y;
    }
    // The bottom edge belongs to the screen below, so a point on it outside every other screen falls back to main.
    EXPECT_EQ(screenUnder(screens, {1500, 0})->displayID, 1u);
    // With no screens there is no main one to fall back on, so the result is empty.
    EXPECT_FALSE(screenUnder({}, {0, 0}));
}

} // namespace
} // namespace orvane::sim
