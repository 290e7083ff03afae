#include "Core/Audio/AppAudio.hpp"
#include "Core/Audio/AppVolumeRecord.hpp"
#include "Core/Audio/AppVolumeTarget.hpp"

#include "Base/Support/Log.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/Sim/SimFileSystem.hpp"

#include "Platform/Sim/SimAudioSystem.hpp"
#include "Platform/Sim/SimProcessTable.hpp"

#include <gtest/gtest.h>

#include <functional>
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
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::set<std::int32_t> running{kSelf, kPlayer, kBrowser};
    std::optional<std::int32_t> front = kPlayer;
    std::vector<std::string> notices;
    std::shared_ptr<AppAudio> appAudio = std::make_shared<AppAudio>(
        sim, processes, clock,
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

TEST_F(AppAudioTest, RoutesFollowTheAppsStreamsAndGoWhenTheAppOrTheOutputChanges) {
    ASSERT_TRUE(appAudio->set(50, kPlayer));
    ASSERT_TRUE(appAudio->set(40, kBrowser));

    // The player quits: its route goes at the next change.
    running.erase(kPlayer);
    sim->announceChange();
    EXPECT_EQ(appAudio->level(kPlayer), 100);
    EXPECT_FLOAT_EQ(clientVolume(1), 0.8f);

    // The browser opens another stream and closes one: the new one joins the route.
    sim->addClient({5, 201, "speakers", true});
    sim->removeClient(3);
    sim->announceChange();
    EXPECT_NEAR(appAudio->level(kBrowser), 40, 1e-4);
    EXPECT_FLOAT_EQ(clientVolume(5), 0.4f);
    EXPECT_FLOAT_EQ(clientVolume(2), 0.4f);
    ASSERT_TRUE(appAudio->set(20, kBrowser));
    EXPECT_FLOAT_EQ(clientVolume(5), 0.2f);

    // A new stream that can't be turned down ends the route: the app sounds as before.
    sim->addClient({6, 201, "speakers", true});
    sim->failClientVolume(6, true);
    sim->announceChange();
    EXPECT_EQ(appAudio->level(kBrowser), 100);
    EXPECT_FLOAT_EQ(clientVolume(2), 1.0f);
    EXPECT_FLOAT_EQ(clientVolume(5), 1.0f);

    sim->removeClient(6);
    ASSERT_TRUE(appAudio->set(50, kBrowser));
    sim->setDefault(AudioScope::output, "headphones");
    sim->announceChange();
    EXPECT_EQ(appAudio->level(kBrowser), 100);
    EXPECT_FLOAT_EQ(clientVolume(2), 1.0f);
}

// The server keeps the volume set on a stream for the stream's group and starts the group's next streams at it.
struct KeptVolumeTest : AppAudioTest {
    static constexpr const char* kGroup = "sink-input-by-application-name:Player";
    static constexpr std::int32_t kRestarted = 300;

    KeptVolumeTest() {
        sim->removeClient(1);
        running.insert(kRestarted);
        processes->add(kRestarted, 1);
    }
    // A new stream of the player (or of another app in its group) that asks for no volume of its own.
    void play(std::uint32_t id, std::int32_t pid) {
        sim->addClient({id, pid, "speakers", true}, 1.0f, kGroup);
        sim->announceChange();
    }
    // What the app's Knob reads.
    double knob(std::int32_t app) {
        const auto read = AppVolumeTarget{appAudio, app}.read({});
        const auto* value = std::get_if<KnobReadback::Value>(&read.kind);
        return value ? value->value : std::numeric_limits<double>::quiet_NaN();
    }
};

TEST_F(KeptVolumeTest, TheAppsLaterStreamsStartAtTheLevelItHadBefore) {
    for (const std::optional<float> before : {std::optional<float>(), std::optional<float>(0.8f)}) {
        SCOPED_TRACE(before ? "the server kept 0.8 before" : "the server kept nothing before");
        sim->keepVolume(kGroup, before);
        const float full = before.value_or(1.0f);
        play(10, kPlayer);
        ASSERT_FLOAT_EQ(clientVolume(10), full);
        AppVolumeTarget target{appAudio, kPlayer};
        ASSERT_EQ(target.read({}), KnobReadback::value(100));
        ASSERT_TRUE(target.write(40));
        EXPECT_NEAR(knob(kPlayer), 40, 1e-4);
        EXPECT_FLOAT_EQ(clientVolume(10), full * 0.4f);
        EXPECT_EQ(sim->keptVolume(kGroup), before) << "the server keeps what it had";

        // The next track: a new stream of the same app, at the app's level.
        sim->removeClient(10);
        play(11, kPlayer);
        EXPECT_FLOAT_EQ(clientVolume(11), full * 0.4f);
        EXPECT_NEAR(knob(kPlayer), 40, 1e-4);
        EXPECT_EQ(sim->keptVolume(kGroup), before);

        // Another app in the same group is left alone.
        play(12, kBrowser);
        EXPECT_FLOAT_EQ(clientVolume(12), full);
        sim->removeClient(12);

        // The player restarts: the new process's stream starts as it did before the route.
        sim->removeClient(11);
        running.erase(kPlayer);
        play(13, kRestarted);
        EXPECT_FLOAT_EQ(clientVolume(13), full);
        EXPECT_EQ(knob(kRestarted), 100);
        EXPECT_EQ(appAudio->level(kPlayer), 100);
        EXPECT_EQ(sim->keptVolume(kGroup), before);

        // Turned down and back up: the stream and the group are as before.
        ASSERT_TRUE(appAudio->set(30, kRestarted));
        ASSERT_TRUE(appAudio->set(100, kRestarted));
        EXPECT_FLOAT_EQ(clientVolume(13), full);
        EXPECT_EQ(sim->keptVolume(kGroup), before);
        sim->removeClient(13);
        running.insert(kPlayer);
    }
}

TEST_F(KeptVolumeTest, AVolumeTheServerKeepsLateIsPutBack) {
    sim->keepVolumesAtOnce(false);
    sim->keepVolume(kGroup, 0.9f);
    play(10, kPlayer);
    ASSERT_TRUE(appAudio->set(40, kPlayer));
    // The server keeps the turned-down volume a moment later (as a session manager does).
    sim->keepVolume(kGroup, 0.36f);
    sim->announceChange();
    EXPECT_EQ(sim->keptVolume(kGroup), 0.9f);
    const int writes = sim->keptVolumeWrites();
    sim->announceChange();
    EXPECT_EQ(sim->keptVolumeWrites(), writes) << "nothing is written while the server keeps the right volume";

    // Turned further down: the new level it keeps late is put back again.
    ASSERT_TRUE(appAudio->set(20, kPlayer));
    const int turned = sim->keptVolumeWrites();
    sim->keepVolume(kGroup, 0.18f);
    sim->announceChange();
    EXPECT_EQ(sim->keptVolume(kGroup), 0.9f);
    EXPECT_EQ(sim->keptVolumeWrites(), turned + 1);
    // A server that doesn't take the write is not written to again and again.
    sim->keepVolume(kGroup, 0.18f);
    sim->announceChange();
    sim->announceChange();
    EXPECT_EQ(sim->keptVolumeWrites(), turned + 1);
}

// A level the route gave its stream is its own while the stream has it and a moment after, as the server may take a
// change to the stream before the route's next write; a level kept for the group that no stream was set to is
// someone else's.
TEST_F(KeptVolumeTest, ALevelTheRouteGaveItsStreamIsItsOwnOnlyWhileTheStreamHasItAndAMomentAfter) {
    const struct {
        const char* what;
        double after;
        float kept;
        bool putBack;
    } cases[] = {
        {"the level the stream has", 60, 0.18f, true},
        {"the level the stream had a moment ago", 1, 0.36f, true},
        {"a level the stream had a while ago", 60, 0.36f, false},
        {"a level the stream never had", 1, 0.5f, false},
    };
    sim->keepVolumesAtOnce(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->keepVolume(kGroup, 0.9f);
        play(10, kPlayer);
        ASSERT_TRUE(appAudio->set(40, kPlayer));
        ASSERT_TRUE(appAudio->set(20, kPlayer));
        clock->advance(c.after);
        sim->keepVolume(kGroup, c.kept);
        sim->announceChange();
        const float group = c.putBack ? 0.9f : c.kept;
        EXPECT_EQ(sim->keptVolume(kGroup), group);
        ASSERT_TRUE(appAudio->set(100, kPlayer));
        EXPECT_EQ(sim->keptVolume(kGroup), group) << "what the route leaves";
        sim->removeClient(10);
    }
}

// Ending a route gives its streams their volumes back, which the server may keep for the group after the group's own
// level was put back: the group gets its level once more. A moment later a level kept for the group is someone's.
TEST_F(KeptVolumeTest, AVolumeGivenBackThatTheServerKeepsLateIsPutBackToo) {
    sim->keepVolumesAtOnce(false);
    play(10, kPlayer);
    // The level another mixer set for the browser's stream of the group.
    sim->keepVolume(kGroup, 0.7f);
    ASSERT_TRUE(appAudio->set(40, kPlayer));
    ASSERT_TRUE(appAudio->set(100, kPlayer));
    ASSERT_FLOAT_EQ(clientVolume(10), 1.0f);
    sim->keepVolume(kGroup, 1.0f);
    sim->announceChange();
    EXPECT_EQ(sim->keptVolume(kGroup), 0.7f);

    clock->advance(60);
    sim->keepVolume(kGroup, 1.0f);
    sim->announceChange();
    EXPECT_EQ(sim->keptVolume(kGroup), 1.0f);
}

// Two apps share a volume group (as all music players may): a level another mixer sets for the other app is the
// group's level from then on, whatever its value (one the route passed through on its way down, or the one it holds
// now), and it is what the route leaves behind.
TEST_F(KeptVolumeTest, ALevelSetForTheGroupElsewhereStaysWhateverItsValueAndOutlivesTheRoute) {
    const struct {
        const char* what;
        float level;
    } cases[] = {{"a level the route dialled through", 0.7f},
                 {"a level it did not", 0.65f},
                 {"the level it holds", 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->keepVolume(kGroup, 1.0f);
        play(10, kPlayer);
        play(12, kBrowser);
        for (const double percent : {90.0, 80.0, 70.0, 60.0, 50.0, 40.0}) ASSERT_TRUE(appAudio->set(percent, kPlayer));
        ASSERT_EQ(sim->keptVolume(kGroup), 1.0f);
        // Another mixer turns the browser's stream, and the server keeps that for the group.
        ASSERT_TRUE(sim->setClientVolume(12, c.level));
        sim->announceChange();
        EXPECT_EQ(sim->keptVolume(kGroup), c.level);
        ASSERT_TRUE(appAudio->set(30, kPlayer));
        EXPECT_FLOAT_EQ(clientVolume(10), 0.3f);
        EXPECT_EQ(sim->keptVolume(kGroup), c.level);
        ASSERT_TRUE(appAudio->set(100, kPlayer));
        EXPECT_FLOAT_EQ(clientVolume(10), 1.0f);
        EXPECT_FLOAT_EQ(clientVolume(12), c.level);
        EXPECT_EQ(sim->keptVolume(kGroup), c.level) << "the browser's next stream plays at the level its user chose";
        sim->removeClient(10);
        sim->removeClient(12);
        clock->advance(60);
    }
}

// What the routes changed is written down while they stand, so that a start after the program was killed puts back
// what they left as they left it.
struct LeftoverTest : KeptVolumeTest {
    static constexpr const char* kRecord = "/home/user/.config/Orvane/app-volume.json";

    std::shared_ptr<AppVolumeRecord> record() {
        return std::make_shared<AppVolumeRecord>(files, kRecord, std::make_shared<InlineSerialQueue>("record"));
    }
    std::shared_ptr<AppAudio> start() {
        return std::make_shared<AppAudio>(
            sim, processes, clock,
            RunningAppQueries{[this](std::int32_t pid) { return running.count(pid) > 0; }, [this] { return front; },
                              kSelf},
            [this](const std::string& text) { notices.push_back(text); }, record());
    }
    std::optional<std::string> recorded() {
        const auto read = files->read(kRecord);
        return read.ok() ? std::optional(read.data) : std::nullopt;
    }
    // The player turned down to 40 %, and the program killed: the server keeps its stream's level for the group
    // (as it does once the user pauses the app), and the record is all that knows what it was before.
    std::string killedAtFortyPercent() {
        sim->keepVolume(kGroup, 0.9f);
        play(10, kPlayer);
        play(12, kBrowser);
        appAudio = start();
        EXPECT_TRUE(appAudio->set(40, kPlayer));
        const auto left = recorded();
        EXPECT_TRUE(left.has_value()) << "the route is written down";
        appAudio.reset();
        EXPECT_FALSE(recorded()) << "a route given back leaves no record";
        EXPECT_TRUE(files->writeAtomically(kRecord, left.value_or("")).ok());
        EXPECT_TRUE(sim->setClientVolume(10, 0.36f));
        sim->keepVolume(kGroup, 0.36f);
        return left.value_or("");
    }

    std::shared_ptr<sim::SimFileSystem> files = std::make_shared<sim::SimFileSystem>();
};

TEST_F(LeftoverTest, AStartAfterAKillPutsBackWhatTheRouteLeftAsItLeftIt) {
    killedAtFortyPercent();
    ScopedLogCapture log;
    appAudio = start();
    EXPECT_FLOAT_EQ(clientVolume(10), 0.9f);
    EXPECT_EQ(sim->keptVolume(kGroup), 0.9f);
    EXPECT_FLOAT_EQ(clientVolume(12), 0.9f) << "the other app of the group is left alone";
    EXPECT_FALSE(recorded());
    EXPECT_TRUE(log.contains("App Volume put back the sound levels it had turned down"));
    EXPECT_EQ(appAudio->level(kPlayer), 100);
}

TEST_F(LeftoverTest, WhatSomeoneElseChangedSinceIsLeftAlone) {
    killedAtFortyPercent();
    // Since then, another mixer set the stream to 50 % and the group to 70 %.
    ASSERT_TRUE(sim->setClientVolume(10, 0.5f));
    sim->keepVolume(kGroup, 0.7f);
    appAudio = start();
    EXPECT_FLOAT_EQ(clientVolume(10), 0.5f);
    EXPECT_EQ(sim->keptVolume(kGroup), 0.7f);
    EXPECT_FALSE(recorded());
}

TEST_F(LeftoverTest, AStreamOfAnotherProcessUnderTheSameNumberIsLeftAlone) {
    killedAtFortyPercent();
    // The player quit; a new process's stream came under the same number, at the same level by chance.
    sim->removeClient(10);
    sim->addClient({10, kBrowser, "speakers", true}, 0.36f, kGroup);
    appAudio = start();
    EXPECT_FLOAT_EQ(clientVolume(10), 0.36f);
    EXPECT_EQ(sim->keptVolume(kGroup), 0.9f) << "the group's level is still put back";
}

// A record is taken only for what a route could have done: a stream or group it turned down, still at the level it
// set, goes back to no more than it was before and never above full volume.
TEST_F(LeftoverTest, ARecordPutsBackOnlyWhatARouteCouldHaveDone) {
    static constexpr const char* kOtherGroup = "sink-input-by-application-name:Browser";
    const struct {
        const char* what;
        std::function<void(AppVolumeRecord::Contents&)> forge;
        float player;
        float browser;
        float group;
    } cases[] = {
        {"a stream and its group louder than full volume before",
         [](AppVolumeRecord::Contents& c) {
             c.streams[0].original = 16;
             c.groups[0].before = 16;
         },
         1.0f, 0.9f, 1.0f},
        {"another app's group, none of whose streams were turned down",
         [](AppVolumeRecord::Contents& c) { c.groups.push_back({kOtherGroup, 16.0f, {0.5f}}); }, 0.9f, 0.9f, 0.9f},
        {"another app's stream, said to have been louder than it is",
         [](AppVolumeRecord::Contents& c) { c.streams.push_back({12, kBrowser, kGroup, 0.05f, 0.9f}); }, 0.9f, 0.9f,
         0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto contents = AppVolumeRecord::decode(killedAtFortyPercent());
        ASSERT_TRUE(contents);
        c.forge(*contents);
        ASSERT_TRUE(files->writeAtomically(kRecord, AppVolumeRecord::encode(*contents)).ok());
        sim->keepVolume(kOtherGroup, 0.5f);
        appAudio = start();
        EXPECT_FLOAT_EQ(clientVolume(10), c.player);
        EXPECT_FLOAT_EQ(clientVolume(12), c.browser);
        EXPECT_EQ(sim->keptVolume(kGroup), c.group);
        EXPECT_EQ(sim->keptVolume(kOtherGroup), 0.5f);
        EXPECT_FALSE(recorded());
        appAudio.reset();
    }
}

TEST_F(LeftoverTest, ARecordThatIsNoneIsLoggedAndGoes) {
    killedAtFortyPercent();
    ASSERT_TRUE(files->writeAtomically(kRecord, "{\"groups\": [{\"name\": 3}], \"streams\": []}").ok());
    ScopedLogCapture log;
    appAudio = start();
    EXPECT_FLOAT_EQ(clientVolume(10), 0.36f);
    EXPECT_FALSE(recorded());
    EXPECT_TRUE(log.contains("app-volume.json isn't a record of App Volume's"));
}

TEST_F(LeftoverTest, TheRecordFollowsTheRouteAndReadsBackAsWritten) {
    sim->keepVolume(kGroup, 0.9f);
    play(10, kPlayer);
    appAudio = start();
    ASSERT_TRUE(appAudio->set(40, kPlayer));
    ASSERT_TRUE(appAudio->set(25, kPlayer));
    const auto contents = AppVolumeRecord::decode(recorded().value_or(""));
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->streams.size(), 1u);
    EXPECT_EQ(contents->streams[0].id, 10u);
    EXPECT_EQ(contents->streams[0].pid, kPlayer);
    EXPECT_EQ(contents->streams[0].group, kGroup);
    EXPECT_FLOAT_EQ(contents->streams[0].original, 0.9f);
    EXPECT_FLOAT_EQ(contents->streams[0].level, 0.225f);
    ASSERT_EQ(contents->groups.size(), 1u);
    EXPECT_EQ(contents->groups[0].before, 0.9f);
    EXPECT_EQ(contents->groups[0].written.size(), 2u) << "both levels the route set";
    EXPECT_EQ(AppVolumeRecord::decode(AppVolumeRecord::encode(*contents)), contents);
}

TEST_F(KeptVolumeTest, QuittingGivesTheStreamsAndTheGroupTheirVolumesBack) {
    play(10, kPlayer);
    // Kept from some earlier stream of the group.
    sim->keepVolume(kGroup, 0.7f);
    ASSERT_TRUE(appAudio->set(20, kPlayer));
    appAudio.reset();
    EXPECT_FLOAT_EQ(clientVolume(10), 1.0f);
    EXPECT_EQ(sim->keptVolume(kGroup), 0.7f);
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
