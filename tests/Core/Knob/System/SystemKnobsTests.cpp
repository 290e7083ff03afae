/*
 * Checks how the knobs are put together on a simulated platform: which targets exist and in what
 * order, that separate controllers act on the same objects, and that key posting and running-app
 * queries follow the workspace. The fixture supplies the platform and silent options, and a test
 * arranges apps in the workspace before asking about them.
 */
#include "Core/Knob/System/SystemKnobs.hpp"
#include "Core/Knob/System/QuietKnobOptions.hpp"
#include "Core/Knob/System/WorkspaceKeyPoster.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

class SystemKnobsTest : public ::testing::Test {
protected:
    // Default settings are built anew whenever the knobs ask for them, so tests share no changed
    // preferences.
    SystemKnobs::Options options() {
        return test::quietKnobOptions([] { return OrvaneSettings{}; });
    }

    sim::SimPlatform sim;
};

TEST_F(SystemKnobsTest, ControllersHaveTheBuiltInKnobsAndShareTheirObjects) {
    SystemKnobs knobs(sim.platform, options());
    std::vector<std::string> ids;
    for (const auto& target : knobs.targets()) ids.push_back(target->id());
    // The comparison covers order as well as names, and the lookup by index 5 below relies on
    // "seek" being sixth.
    EXPECT_EQ(ids, (std::vector<std::string>{"volume", "micGain", "brightness", "dimmer", "timer", "seek", "keepAwake",
                                        "warmth", "backlight", "windowScale", "playbackSpeed", "windows",
                                        "dialSlider", "appVolume"}));
    // "seek" reads the shared media controller.
    EXPECT_EQ(knobs.targets()[5]->read({}), KnobReadback::unavailable("Nothing playing"));

    // The live Ring's controller and a scene's turn the same dimmer.
    const auto live = knobs.controller();
    const auto scene = knobs.controller();
    EXPECT_TRUE(live->setExact("dimmer", 40, {}));
    EXPECT_EQ(knobs.dimmer()->level(), 40);
    // The second controller moves the level the first one set, which would stay at 40 if
    // controllers had dimmers of their own.
    EXPECT_TRUE(scene->setExact("dimmer", 20, {}));
    EXPECT_EQ(knobs.dimmer()->level(), 20);
}

TEST_F(SystemKnobsTest, KeysGoToTheAppInFrontOnly) {
    sim.workspace->addApp({500, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
    sim.workspace->bringToFront(500);
    WorkspaceKeyPoster keys(sim.workspace, sim.syntheticInput);
    EXPECT_EQ(keys.frontmostPID(), 500);
    EXPECT_FALSE(keys.post({3, KeyChord::Modifiers::command}, 501));
    EXPECT_TRUE(keys.post({3, KeyChord::Modifiers::command | KeyChord::Modifiers::shift}, 500));
    // A count of one shows that the post to 501 sent nothing, and it guards the index on the next
    // line.
    ASSERT_EQ(sim.syntheticInput->posted().size(), 1u);
    EXPECT_EQ(sim.syntheticInput->posted()[0].flags, event_flags::command | event_flags::shift);
}

TEST_F(SystemKnobsTest, RunningAppsComeFromTheWorkspace) {
    sim.workspace->addApp({500, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
    sim.workspace->bringToFront(500);
    const RunningAppQueries apps = SystemKnobs::runningApps(sim.workspace);
    EXPECT_TRUE(apps.isRunning(500));
    EXPECT_FALSE(apps.isRunning(501));
    EXPECT_EQ(apps.frontmost(), 500);
    // The own process ID is a plain value in the queries, while the app in front is asked for by a
    // call.
    EXPECT_EQ(apps.selfPID, sim.workspace->ownPID());
}

} // namespace
} // namespace orvane
