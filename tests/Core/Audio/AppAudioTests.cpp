#include "Core/Audio/AppAudio.hpp"
#include "Core/Audio/AppVolumeTarget.hpp"

#include "Platform/Sim/SimAudioSystem.hpp"
#include "Platform/Sim/SimProcessTable.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace orvane {
namespace {

constexpr std::int32_t kSelf = 10;
constexpr std::int32_t kPlayer = 100;
constexpr std::int32_t kBrowser = 200;

struct AppAudioTest : ::testing::Test {
    AppAudioTest() {
        sim->addOutput("speakers", "Speakers");
        sim->addOutput("headphones", "Headphones");
        sim->setDefault(AudioScope::output, "speakers");
        for (const auto pid : {kSelf, kPlayer, kBrowser}) processes->add(pid, 1);
        processes->add(201, kBrowser); // the browser's sound comes from a helper process
        sim->addClient({1, kPlayer, "speakers", true}, 0.8f);
        sim->addClient({2, 201, "speakers", true});
        sim->addClient({3, 201, "speakers", false}, 0.5f);
        sim->addClient({4, kSelf, "speakers", true});
    }
    float clientVolume(std::uint32_t id) { return *sim->clientVolume(id); }

    std::shared_ptr<sim::SimAudioSystem> sim = std::make_shared<sim::SimAudioSystem>();
    std::shared_ptr<sim::SimProcessTable> processes = std::make_shared<sim::SimProcessTable>();
    std::set<std::int32_t> running{kSelf, kPlayer, kBrowser};
    std::optional<std::int32_t> front = kPlayer;
    std::vector<std::string> notices;
    std::shared_ptr<AppAudio> appAudio = std::make_shared<AppAudio>(
        sim, processes,
        RunningAppQueries{[this](std::int32_t pid) { return running.count(pid) > 0; }, [this] { return front; },
                          kSelf},
        [this](const std::string& text) { notices.push_back(text); });
};

TEST_F(AppAudioTest, FindsAnAppsStreamsThroughItsChildren) {
    EXPECT_EQ(appAudio->objects(kPlayer), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(appAudio->objects(kBrowser), (std::vector<std::uint32_t>{2, 3}));
    EXPECT_TRUE(appAudio->objects(kSelf).empty());
    running.erase(kPlayer);
    EXPECT_TRUE(appAudio->objects(kPlayer).empty());
}

TEST_F(AppAudioTest, ARouteScalesTheAppsStreamsAndGivesThemBack) {
    EXPECT_TRUE(appAudio->set(100, kBrowser));
    EXPECT_EQ(sim->clientVolume(2), 1.0f) << "100 without a route builds nothing";

    EXPECT_TRUE(appAudio->set(40, kBrowser));
    EXPECT_DOUBLE_EQ(appAudio->level(kBrowser), static_cast<double>(0.4f) * 100);
    EXPECT_FLOAT_EQ(clientVolume(2), 0.4f);
    EXPECT_FLOAT_EQ(clientVolume(3), 0.2f);
    EXPECT_TRUE(appAudio->set(60, kBrowser));
    EXPECT_FLOAT_EQ(clientVolume(2), 0.6f);
    EXPECT_FLOAT_EQ(clientVolume(3), 0.3f);
    EXPECT_FLOAT_EQ(clientVolume(1), 0.8f) << "other apps are untouched";

    EXPECT_TRUE(appAudio->set(100, kBrowser));
    EXPECT_EQ(appAudio->level(kBrowser), 100);
    EXPECT_FLOAT_EQ(clientVolume(2), 1.0f);
    EXPECT_FLOAT_EQ(clientVolume(3), 0.5f);
    EXPECT_TRUE(notices.empty());
}

TEST_F(AppAudioTest, RefusesLevelsAndAppsItCannotServe) {
    for (const double bad : {-1.0, 100.5, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(appAudio->set(bad, kPlayer)) << bad;
    }
    running.erase(kPlayer);
    EXPECT_FALSE(appAudio->set(50, kPlayer));
    EXPECT_TRUE(notices.empty());

    EXPECT_FALSE(appAudio->set(50, kSelf));
    EXPECT_EQ(notices, (std::vector<std::string>{"No audio client in this app"}));

    notices.clear();
    sim->setDefault(AudioScope::output, std::nullopt);
    EXPECT_FALSE(appAudio->set(50, kBrowser));
    sim->setDefault(AudioScope::output, "speakers");
    sim->failClientVolume(3, true);
    EXPECT_FALSE(appAudio->set(50, kBrowser));
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_FLOAT_EQ(clientVolume(2), 1.0f) << "a half-built route is taken back";
    EXPECT_EQ(appAudio->level(kBrowser), 100);
}

TEST_F(AppAudioTest, RoutesGoWhenTheirAppOrTheOutputChanges) {
    ASSERT_TRUE(appAudio->set(50, kPlayer));
    ASSERT_TRUE(appAudio->set(50, kBrowser));

    // The player quits: its route goes at the next change.
    running.erase(kPlayer);
    sim->announceChange();
    EXPECT_EQ(appAudio->level(kPlayer), 100);
    EXPECT_EQ(appAudio->level(kBrowser), 50);

    // The browser opens another stream: its route no longer covers the app and goes too.
    sim->addClient({5, 201, "speakers", true});
    sim->announceChange();
    EXPECT_EQ(appAudio->level(kBrowser), 100);
    EXPECT_FLOAT_EQ(clientVolume(2), 1.0f);

    // With no route left nothing listens any more.
    ASSERT_TRUE(appAudio->set(50, kBrowser));
    sim->setDefault(AudioScope::output, "headphones");
    sim->announceChange();
    EXPECT_EQ(appAudio->level(kBrowser), 100);
}

TEST_F(AppAudioTest, ARouteOnAnEarlierOutputGoesWhenTheNextIsBuilt) {
    running.insert(300);
    processes->add(300, 1);
    sim->addClient({6, 300, "headphones", true});
    ASSERT_TRUE(appAudio->set(30, kPlayer));
    sim->setDefault(AudioScope::output, "headphones");
    ASSERT_TRUE(appAudio->set(30, 300));
    EXPECT_EQ(appAudio->level(kPlayer), 100);
    EXPECT_FLOAT_EQ(clientVolume(1), 0.8f);
    EXPECT_NEAR(appAudio->level(300), 30, 1e-4);
}

TEST_F(AppAudioTest, RemovingEveryRouteGivesAllSoundBack) {
    ASSERT_TRUE(appAudio->set(20, kPlayer));
    ASSERT_TRUE(appAudio->set(20, kBrowser));
    appAudio->removeAll();
    EXPECT_FLOAT_EQ(clientVolume(1), 0.8f);
    EXPECT_FLOAT_EQ(clientVolume(2), 1.0f);
}

TEST_F(AppAudioTest, TheFrontAppKnobWritesOnlyWhileItsAppIsInFront) {
    AppVolumeTarget target{appAudio, std::nullopt};
    EXPECT_EQ(target.id(), "appVolume");
    ASSERT_EQ(target.read({}), KnobReadback::value(100));
    EXPECT_EQ(target.pressTitle(), "Mute");
    EXPECT_EQ(target.write(35), static_cast<double>(0.35f) * 100);
    EXPECT_EQ(target.write(std::numeric_limits<double>::quiet_NaN()), std::nullopt);

    front = kBrowser;
    EXPECT_EQ(target.write(20), std::nullopt);
    target.press();
    EXPECT_NEAR(appAudio->level(kPlayer), 35, 1e-4);
    // Cancelling still puts the player's level back.
    target.restore(100);
    EXPECT_EQ(appAudio->level(kPlayer), 100);

    front = kSelf;
    EXPECT_EQ(target.read({}), KnobReadback::unavailable("No audio client in this app"));
    front = std::nullopt;
    EXPECT_EQ(target.read({}), KnobReadback::unavailable("No audio client in this app"));
    EXPECT_EQ(target.pressTitle(), "Mute");
}

TEST_F(AppAudioTest, PressingMutesAndGivesFullVolumeBack) {
    AppVolumeTarget target{appAudio, kBrowser};
    EXPECT_EQ(target.id(), "appVolume.200");
    front = std::nullopt; // a fixed app needn't be in front
    ASSERT_EQ(target.read({}), KnobReadback::value(100));
    ASSERT_TRUE(target.write(35));
    target.press();
    EXPECT_EQ(appAudio->level(kBrowser), 0);
    EXPECT_EQ(target.pressTitle(), "Unmute");
    target.press();
    EXPECT_EQ(appAudio->level(kBrowser), 100);
    EXPECT_FLOAT_EQ(clientVolume(3), 0.5f);
    EXPECT_EQ(target.pressTitle(), "Mute");
}

} // namespace
} // namespace orvane
