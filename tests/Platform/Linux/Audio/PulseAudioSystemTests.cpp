#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Audio/AppAudio.hpp"
#include "Core/Audio/AppVolumeRecord.hpp"
#include "Core/Audio/AppVolumeTarget.hpp"
#include "Core/Audio/AudioInventory.hpp"
#include "Core/Audio/Microphone.hpp"
#include "Core/Audio/SystemVolumeTarget.hpp"
#include "Platform/Linux/Audio/PulseAudioSystem.hpp"
#include "Platform/Linux/Audio/PulseConnection.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/LinuxProcessTable.hpp"
#include "Platform/Sim/SimPreferences.hpp"
#include "PulseTestServer.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/Patience.hpp"
#include "Support/PrivateFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace orvane::linux_platform {
namespace {

constexpr const char* kSpeakers = testing::PulseTestServer::kSink;
constexpr const char* kHeadset = "orvane_headset";
constexpr const char* kMic = "orvane_mic";

// The test server with a Bluetooth headset and a built-in microphone beside its speakers (null devices).
std::vector<std::string> extraDevices() {
    return {std::string("module-null-sink sink_name=") + kHeadset +
                " sink_properties='device.bus=bluetooth device.description=Headset'",
            "module-null-source source_name=orvane_null_mic",
            // A null source can't carry properties; a remapped view of it can, and stands in for the built-in mic.
            std::string("module-remap-source master=orvane_null_mic source_name=") + kMic +
                " source_properties='device.form_factor=internal device.class=sound device.description=Microphone'"};
}

// The variable that makes this test program the program killed while an app is turned down (see below): the
// server's address, the app's process and the record's path, a line each.
constexpr const char* kKilledRouteRole = "ORVANE_TEST_KILLED_ROUTE";

std::shared_ptr<AppVolumeRecord> recordAt(const std::filesystem::path& path) {
    return std::make_shared<AppVolumeRecord>(std::make_shared<LinuxFileSystem>(), path,
                                             std::make_shared<ThreadSerialQueue>("record"));
}

// Run as that program, in a process of its own: turns the app down to 40 % and keeps its route, as the program does,
// until it is killed.
[[noreturn]] void turnDownUntilKilled(const std::string& role) {
    std::istringstream lines(role);
    std::string address, pid, path;
    std::getline(lines, address);
    std::getline(lines, pid);
    std::getline(lines, path);
    const std::int32_t app = std::atoi(pid.c_str());
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    auto audio = std::make_shared<PulseAudioSystem>(scheduler, address);
    AppAudio routes(audio, std::make_shared<LinuxProcessTable>(), clock,
                    RunningAppQueries{[app](std::int32_t p) { return p == app; },
                                      [app] { return std::optional<std::int32_t>(app); }, ::getpid()},
                    [](const std::string& notice) { std::fprintf(stderr, "%s\n", notice.c_str()); }, recordAt(path));
    for (bool down = false;; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        scheduler->runDue();
        if (!down && audio->isSynchronized()) down = routes.set(40, app);
    }
}

const bool kIsKilledRoute = [] {
    if (const char* role = std::getenv(kKilledRouteRole)) turnDownUntilKilled(role);
    return false;
}();

struct PulseAudioSystemTest : ::testing::Test {
    void SetUp() override {
        if (!server.isRunning()) GTEST_SKIP() << server.problem();
        audio = connect();
        ASSERT_TRUE(hasDevices(*audio)) << "the server's devices never showed up";
        ASSERT_TRUE(audio->setDefaultDevice(AudioScope::output, kSpeakers));
        ASSERT_TRUE(audio->setDefaultDevice(AudioScope::input, kMic));
    }

    std::shared_ptr<PulseAudioSystem> connect() {
        return std::make_shared<PulseAudioSystem>(scheduler, server.address());
    }

    bool hasDevices(PulseAudioSystem& system) {
        return eventually([&] { return system.isSynchronized() && system.hasMute(kMic, AudioScope::input); });
    }

    // Waits for the server to catch up, as long as the machine needs, running the main-thread tasks it posts
    // meanwhile.
    bool eventually(const std::function<bool()>& condition) {
        scheduler->runDue();
        return testing::waitUntil(condition, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            scheduler->runDue();
        });
    }

    // What a separate client of the server sees, once it has caught up: proof that a write reached the server.
    template <class Read>
    bool serverShows(Read read) {
        auto other = connect();
        return hasDevices(*other) && eventually([&] { return read(*other); });
    }

    void TearDown() override { stopPlayers(); }

    void stopPlayers() {
        for (const auto pid : players) testing::PulseTestServer::stopClient(pid);
        players.clear();
    }

    // Starts a player of silence on the speakers, with the client name and the stream properties ("media.role=music")
    // given; it plays until the test ends.
    pid_t startPlayer(const std::string& name, const std::vector<std::string>& properties = {}) {
        std::vector<std::string> arguments{"--raw", "--format=float32le", "--rate=48000", "--channels=2",
                                           std::string("--device=") + kSpeakers, "--client-name=" + name};
        for (const auto& property : properties) arguments.push_back("--property=" + property);
        arguments.push_back("/dev/zero");
        const pid_t pid = server.startClient("paplay", arguments);
        if (pid > 0) players.push_back(pid);
        return pid;
    }

    // The stream of the process, once this test's back-end lists it; nothing when it never does.
    std::optional<std::uint32_t> streamOf(pid_t pid) {
        std::optional<std::uint32_t> found;
        eventually([&] {
            for (const auto& client : audio->clients()) {
                if (client.pid == pid) found = client.id;
            }
            return found.has_value();
        });
        return found;
    }

    bool streamAt(std::uint32_t stream, float volume) {
        return serverShows([&](PulseAudioSystem& other) {
            const auto level = other.clientVolume(stream);
            return level && std::abs(*level - volume) < 1e-3;
        });
    }

    // Whether the server keeps `volume` for the group (it keeps whole volume steps).
    static bool keeps(PulseAudioSystem& system, const std::string& group, float volume) {
        const auto kept = system.keptVolume(group);
        return kept && std::abs(*kept - volume) < 1e-3;
    }

    testing::PulseTestServer server{extraDevices()};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    std::shared_ptr<PulseAudioSystem> audio;
    // Players started by the test, stopped at its end.
    std::vector<pid_t> players;
};

TEST_F(PulseAudioSystemTest, ListsSinksAndSourcesAsDevices) {
    const auto devices = audio->devices();
    const auto find = [&](const std::string& uid) {
        return *std::find_if(devices.begin(), devices.end(), [&](const AudioDevice& d) { return d.uid == uid; });
    };
    EXPECT_EQ(find(kHeadset), (AudioDevice{kHeadset, "Headset", AudioTransport::bluetooth, 1, 0, false}));
    EXPECT_EQ(find(kMic), (AudioDevice{kMic, "Microphone", AudioTransport::builtIn, 0, 1, false}));
    EXPECT_EQ(find(kSpeakers).transport, AudioTransport::virtualDevice);
    EXPECT_TRUE(find(std::string(kSpeakers) + ".monitor").hidden);
    EXPECT_EQ(audio->defaultDevice(AudioScope::output), kSpeakers);
    EXPECT_EQ(audio->defaultDevice(AudioScope::input), kMic);
}

TEST_F(PulseAudioSystemTest, VolumeAndMuteRoundTripOnSinksAndSources) {
    for (const auto& side : {std::pair{kHeadset, AudioScope::output}, std::pair{kMic, AudioScope::input}}) {
        const std::string uid = side.first;
        const AudioScope scope = side.second;
        ASSERT_TRUE(audio->hasSettableVolume(uid, scope));
        ASSERT_TRUE(audio->setVolume(uid, scope, 0.3f));
        ASSERT_TRUE(audio->setMuted(uid, scope, true));
        EXPECT_NEAR(*audio->volume(uid, scope), 0.3f, 1e-4);
        EXPECT_EQ(audio->isMuted(uid, scope), true);
        EXPECT_TRUE(serverShows([&](PulseAudioSystem& other) {
            const auto level = other.volume(uid, scope);
            return level && std::abs(*level - 0.3f) < 1e-4 && other.isMuted(uid, scope) == true;
        })) << uid;
    }
    EXPECT_FALSE(audio->setVolume("nothing", AudioScope::output, 0.5f));
    EXPECT_FALSE(audio->setVolume(kMic, AudioScope::output, 0.5f));
}

TEST_F(PulseAudioSystemTest, TheKnobsAndTheMicrophoneWorkOnTheServer) {
    auto systemAudio = std::make_shared<SystemAudio>(audio, nullptr);
    SystemVolumeTarget volume{systemAudio, AudioScope::output};
    ASSERT_TRUE(audio->setVolume(kSpeakers, AudioScope::output, 0.5f));
    ASSERT_TRUE(audio->setMuted(kSpeakers, AudioScope::output, true));
    ASSERT_EQ(volume.read({}), KnobReadback::value(50));
    EXPECT_NEAR(*volume.write(70), 70, 0.01);
    EXPECT_EQ(audio->isMuted(kSpeakers, AudioScope::output), false);
    volume.restore(50);
    EXPECT_TRUE(serverShows([](PulseAudioSystem& other) {
        return other.volume(kSpeakers, AudioScope::output) == 0.5f && other.isMuted(kSpeakers, AudioScope::output);
    }));

    Microphone microphone{systemAudio, std::make_shared<sim::SimPreferences>()};
    EXPECT_EQ(microphone.isMuted(), false);
    EXPECT_TRUE(microphone.toggle());
    EXPECT_TRUE(serverShows([](PulseAudioSystem& other) { return other.isMuted(kMic, AudioScope::input) == true; }));
    EXPECT_EQ(microphone.isMuted(), true);
    EXPECT_TRUE(microphone.toggle());
    EXPECT_TRUE(serverShows([](PulseAudioSystem& other) { return other.isMuted(kMic, AudioScope::input) == false; }));
}

TEST_F(PulseAudioSystemTest, SwitchingToTheHeadsetKeepsTheBuiltInMicrophone) {
    ASSERT_TRUE(audio->setDefaultDevice(AudioScope::input, std::string(kHeadset) + ".monitor"));
    AudioInventory inventory{audio};
    auto outputs = inventory.outputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].uid, kSpeakers);
    EXPECT_TRUE(outputs[0].isActive);
    EXPECT_EQ(outputs[1], (AudioInventory::Output{kHeadset, "Headset", false}));

    EXPECT_EQ(inventory.switchOutput(kHeadset, true), std::nullopt);
    EXPECT_TRUE(serverShows([](PulseAudioSystem& other) {
        return other.defaultDevice(AudioScope::output) == kHeadset && other.defaultDevice(AudioScope::input) == kMic;
    }));
    EXPECT_TRUE(eventually([&] { return inventory.outputs()[1].isActive; }));
    EXPECT_EQ(inventory.switchOutput("gone", false), "Sound output disconnected");
}

TEST_F(PulseAudioSystemTest, TurnsAPlayingAppDownAndGivesItsVolumeBack) {
    // A server that keeps no stream volumes serves as well.
    ASSERT_TRUE(server.run("pactl", {"unload-module", "module-stream-restore"}));
    const pid_t player = server.startClient("paplay", {"--raw", "--format=float32le", "--rate=48000", "--channels=2",
                                                       std::string("--device=") + kSpeakers, "/dev/zero"});
    ASSERT_GT(player, 0) << "paplay could not be started";
    struct Stop {
        pid_t pid;
        ~Stop() { testing::PulseTestServer::stopClient(pid); }
    } stop{player};
    const auto streamOf = [](PulseAudioSystem& system) -> std::optional<std::uint32_t> {
        for (const auto& client : system.clients()) {
            if (client.pid > 0) return client.id;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(eventually([&] { return streamOf(*audio).has_value(); })) << "the player's stream never showed up";
    const auto stream = *streamOf(*audio);
    EXPECT_EQ(audio->clients().front().pid, player);
    EXPECT_EQ(audio->clients().front().device, kSpeakers);

    bool running = true;
    auto processes = std::make_shared<LinuxProcessTable>();
    auto appAudio = std::make_shared<AppAudio>(
        audio, processes, clock,
        RunningAppQueries{[&](std::int32_t pid) { return running && pid == player; },
                          [&] { return std::optional<std::int32_t>(player); }, ::getpid()},
        [](const std::string&) {});
    AppVolumeTarget target{appAudio, std::nullopt};
    ASSERT_EQ(target.read({}), KnobReadback::value(100));
    ASSERT_TRUE(target.write(40));
    EXPECT_TRUE(serverShows([&](PulseAudioSystem& other) {
        const auto level = other.clientVolume(stream);
        return level && std::abs(*level - 0.4f) < 1e-3;
    }));
    target.restore(100);
    EXPECT_TRUE(serverShows([&](PulseAudioSystem& other) { return other.clientVolume(stream) == 1.0f; }));

    // The player quits: its route goes with it.
    ASSERT_TRUE(target.write(25));
    ::kill(player, SIGKILL);
    running = false;
    EXPECT_TRUE(eventually([&] { return appAudio->level(player) == 100; }));
    EXPECT_EQ(target.read({}), KnobReadback::unavailable("No audio client in this app"));
}

TEST_F(PulseAudioSystemTest, AnAppTurnedDownStartsItsLaterStreamsAtItsOwnLevel) {
    const std::string group = "sink-input-by-application-name:Orvane Test Player";
    // The server already keeps a volume for the player's streams, from an earlier session.
    ASSERT_TRUE(audio->setKeptVolume(group, 0.9f));
    ASSERT_TRUE(serverShows([&](PulseAudioSystem& other) { return keeps(other, group, 0.9f); }));

    const std::string play = "/usr/bin/paplay --raw --format=float32le --rate=48000 --channels=2 --device=" +
                             std::string(kSpeakers) + " '--client-name=Orvane Test Player' /dev/zero";
    // The app plays one track, then (as the same process) the next.
    const pid_t app = server.startClient("sh", {"-c", play + "; exec " + play});
    ASSERT_GT(app, 0) << "the player could not be started";
    std::vector<pid_t> started{app};
    struct Stop {
        std::vector<pid_t>& pids;
        ~Stop() {
            for (const auto pid : pids) testing::PulseTestServer::stopClient(pid);
        }
    } stop{started};

    bool running = true;
    auto appAudio = std::make_shared<AppAudio>(
        audio, std::make_shared<LinuxProcessTable>(), clock,
        RunningAppQueries{[&](std::int32_t pid) { return pid != app || running; },
                          [&] { return std::optional<std::int32_t>(app); }, ::getpid()},
        [](const std::string&) {});
    const auto knob = [&](std::int32_t pid) {
        const auto read = AppVolumeTarget{appAudio, pid}.read({});
        const auto* value = std::get_if<KnobReadback::Value>(&read.kind);
        return value ? value->value : -1;
    };
    // The one stream of the process (or of its child); none while it has none or more than one.
    const auto streamOf = [&](std::int32_t pid) -> std::optional<AudioClient> {
        const auto ids = appAudio->objects(pid);
        if (ids.size() != 1) return std::nullopt;
        for (const auto& client : audio->clients()) {
            if (client.id == ids.front()) return client;
        }
        return std::nullopt;
    };
    const auto serverVolumeIs = [&](std::uint32_t stream, float volume) {
        return serverShows([&](PulseAudioSystem& other) {
            const auto level = other.clientVolume(stream);
            return level && std::abs(*level - volume) < 1e-3;
        });
    };

    ASSERT_TRUE(eventually([&] { return streamOf(app).has_value(); })) << "the first track never played";
    const auto first = *streamOf(app);
    EXPECT_NE(first.pid, app) << "the first track plays in a child of the app";
    EXPECT_EQ(audio->clientVolumeGroup(first.id), group);
    ASSERT_TRUE(serverVolumeIs(first.id, 0.9f)) << "the server gives the stream the volume it keeps";
    AppVolumeTarget target{appAudio, app};
    ASSERT_EQ(target.read({}), KnobReadback::value(100));
    ASSERT_TRUE(target.write(40));
    EXPECT_NEAR(knob(app), 40, 1e-3);
    EXPECT_TRUE(serverVolumeIs(first.id, 0.36f));

    // The next track: a new stream of the same app joins its route.
    started.push_back(first.pid);
    ::kill(first.pid, SIGKILL);
    ASSERT_TRUE(eventually([&] {
        const auto now = streamOf(app);
        return now && now->id != first.id && now->pid == app;
    })) << "the next track never played";
    const auto second = *streamOf(app);
    EXPECT_TRUE(serverVolumeIs(second.id, 0.36f));
    EXPECT_NEAR(knob(app), 40, 1e-3);
    // The server still keeps the volume the app had before it was turned down.
    EXPECT_TRUE(serverShows([&](PulseAudioSystem& other) { return keeps(other, group, 0.9f); }));

    // The app quits and starts again: its new stream plays at the old level, and the Knob reads the level it has.
    ::kill(app, SIGKILL);
    running = false;
    const pid_t restarted = server.startClient("sh", {"-c", "exec " + play});
    ASSERT_GT(restarted, 0);
    started.push_back(restarted);
    ASSERT_TRUE(eventually([&] { return streamOf(restarted).has_value(); })) << "the restarted app never played";
    EXPECT_TRUE(serverVolumeIs(streamOf(restarted)->id, 0.9f));
    EXPECT_EQ(knob(restarted), 100);
    EXPECT_EQ(appAudio->level(app), 100);

    // Turned down and given back when this program stops: the stream and the group are as before.
    ASSERT_TRUE(appAudio->set(25, restarted));
    EXPECT_TRUE(serverVolumeIs(streamOf(restarted)->id, 0.225f));
    appAudio->removeAll();
    EXPECT_TRUE(serverVolumeIs(streamOf(restarted)->id, 0.9f));
    EXPECT_TRUE(serverShows([&](PulseAudioSystem& other) { return keeps(other, group, 0.9f); }));
}

// Two apps play music, for which the server keeps one level. App Volume turns the first down step by step, and
// another mixer then sets the second: that level is the group's from then on, whether the route passed through it on
// its way down, did not, or holds it now, and the next music stream plays at it.
TEST_F(PulseAudioSystemTest, AnotherMixersLevelForAnAppSharingTheGroupStays) {
    const std::string group = "sink-input-by-media-role:music";
    const pid_t first = startPlayer("Orvane First Player", {"media.role=music"});
    const pid_t second = startPlayer("Orvane Second Player", {"media.role=music"});
    ASSERT_GT(first, 0) << "paplay could not be started";
    ASSERT_GT(second, 0) << "paplay could not be started";
    const auto firstStream = streamOf(first);
    const auto secondStream = streamOf(second);
    ASSERT_TRUE(firstStream && secondStream) << "the players' streams never showed up";
    ASSERT_EQ(audio->clientVolumeGroup(*secondStream), group);
    auto appAudio = std::make_shared<AppAudio>(
        audio, std::make_shared<LinuxProcessTable>(), clock,
        RunningAppQueries{[&](std::int32_t pid) { return pid == first || pid == second; },
                          [&] { return std::optional<std::int32_t>(first); }, ::getpid()},
        [](const std::string&) {});

    const struct {
        const char* what;
        int percent;
    } cases[] = {{"a level the route dialled through", 70}, {"a level it did not", 65}, {"the level it holds", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float level = static_cast<float>(c.percent) / 100;
        ASSERT_TRUE(audio->setClientVolume(*secondStream, 1.0f));
        ASSERT_TRUE(audio->setKeptVolume(group, 1.0f));
        ASSERT_TRUE(serverShows([&](PulseAudioSystem& other) {
            return keeps(other, group, 1.0f) && other.clientVolume(*secondStream) == 1.0f;
        }));
        for (const double percent : {90.0, 80.0, 70.0, 60.0, 50.0, 40.0}) ASSERT_TRUE(appAudio->set(percent, first));
        ASSERT_TRUE(streamAt(*firstStream, 0.4f));
        ASSERT_TRUE(serverShows([&](PulseAudioSystem& other) { return keeps(other, group, 1.0f); }))
            << "the route never gave the group its level back";

        clock->advance(60);
        ASSERT_TRUE(server.run("pactl", {"set-sink-input-volume", std::to_string(*secondStream),
                                         std::to_string(c.percent) + "%"}));
        ASSERT_TRUE(eventually([&] {
            const auto volume = audio->clientVolume(*secondStream);
            return volume && std::abs(*volume - level) < 1e-3;
        }));
        // The route ends at once.
        ASSERT_TRUE(appAudio->set(100, first));
        ASSERT_TRUE(keeps(*audio, group, level)) << "the route gave the group another level back";
        EXPECT_TRUE(streamAt(*firstStream, 1.0f));
        ASSERT_TRUE(serverShows([&](PulseAudioSystem& other) { return keeps(other, group, level); }));
        const pid_t next = startPlayer("Orvane Next Player", {"media.role=music"});
        const auto nextStream = streamOf(next);
        ASSERT_TRUE(nextStream) << "the next player's stream never showed up";
        EXPECT_TRUE(streamAt(*nextStream, level)) << "the next music stream plays at the level the user chose";
        testing::PulseTestServer::stopClient(next);
        std::erase(players, next);
        clock->advance(60);
    }
}

// The program is killed while an app is turned down, and the user then pauses and resumes the app: the server keeps
// the turned-down level for the app's group, so the app's next streams would play at it for good. The next start
// puts back what the route had left: in the same session the stream and the group; after the server has restarted
// (as when the user logs in again or the computer restarts), the group, whose level the server keeps across that.
TEST_F(PulseAudioSystemTest, ALevelAKilledRouteLeftIsPutBackAtTheNextStart) {
    const std::string name = "Orvane Test Player";
    const std::string group = "sink-input-by-application-name:" + name;
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after the server restarted" : "in the same session");
        ASSERT_TRUE(audio->setKeptVolume(group, 0.9f));
        ASSERT_TRUE(serverShows([&](PulseAudioSystem& other) { return keeps(other, group, 0.9f); }));
        const pid_t player = startPlayer(name);
        ASSERT_GT(player, 0) << "paplay could not be started";
        const auto stream = streamOf(player);
        ASSERT_TRUE(stream) << "the player's stream never showed up";
        ASSERT_TRUE(streamAt(*stream, 0.9f));

        testing::PrivateFolder folder;
        const auto record = folder.path() / AppVolumeRecord::kFileName;
        {
            std::error_code error;
            const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
            testing::ChildProgram killed(
                self.string(), {},
                {{kKilledRouteRole, server.address() + "\n" + std::to_string(player) + "\n" + record.string()}},
                folder.path() / "killed.log");
            ASSERT_TRUE(killed.started());
            ASSERT_TRUE(streamAt(*stream, 0.36f))
                << "the program never turned the player down: " << testing::readFile(folder.path() / "killed.log");
            ASSERT_TRUE(eventually([&] {
                const auto read = LinuxFileSystem().read(record);
                const auto contents = read.ok() ? AppVolumeRecord::decode(read.data) : std::nullopt;
                return contents && contents->streams.size() == 1;
            })) << "the route was never written down";
            killed.signal(SIGKILL);
            ASSERT_TRUE(eventually([&] { return !killed.isRunning(); }));
        }
        // The user pauses the player and plays on (any change to its stream has the server keep its level).
        for (const char* muted : {"1", "0"}) {
            ASSERT_TRUE(server.run("pactl", {"set-sink-input-mute", std::to_string(*stream), muted}));
        }
        ASSERT_TRUE(serverShows([&](PulseAudioSystem& other) { return keeps(other, group, 0.36f); }))
            << "the server never kept the turned-down level, so there is nothing to put back";
        if (restarted) {
            server.stop();
            ASSERT_TRUE(eventually([&] { return !audio->isSynchronized(); }));
            server.start();
            ASSERT_TRUE(server.isRunning()) << server.problem();
            ASSERT_TRUE(hasDevices(*audio)) << "never reconnected";
            ASSERT_TRUE(keeps(*audio, group, 0.36f)) << "the server did not keep the level across its restart";
        }

        // The next start.
        AppAudio next(audio, std::make_shared<LinuxProcessTable>(), clock,
                      RunningAppQueries{[&](std::int32_t pid) { return pid == player; },
                                        [&] { return std::optional<std::int32_t>(player); }, ::getpid()},
                      [](const std::string&) {}, recordAt(record));
        if (!restarted) {
            EXPECT_TRUE(streamAt(*stream, 0.9f));
        }
        EXPECT_TRUE(serverShows([&](PulseAudioSystem& other) { return keeps(other, group, 0.9f); }));
        EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(record); })) << "the record outlived its use";
        EXPECT_EQ(next.level(player), 100);
        if (restarted) {
            const auto again = streamOf(startPlayer(name));
            ASSERT_TRUE(again) << "the player's next stream never showed up";
            EXPECT_TRUE(streamAt(*again, 0.9f)) << "the app's next stream plays at its old level";
        }
        stopPlayers();
    }
}

TEST_F(PulseAudioSystemTest, KnobsRefuseWhileTheServerIsGoneAndRecover) {
    auto systemAudio = std::make_shared<SystemAudio>(audio, nullptr);
    SystemVolumeTarget volume{systemAudio, AudioScope::output};
    ASSERT_TRUE(audio->setDefaultDevice(AudioScope::output, kHeadset));
    ASSERT_EQ(volume.read({}), KnobReadback::value(100));

    // The headset vanishes while the Knob holds it.
    ASSERT_TRUE(server.run("pactl", {"unload-module", "module-null-sink"}));
    ASSERT_TRUE(eventually([&] { return !audio->volume(kHeadset, AudioScope::output); }));
    EXPECT_EQ(volume.write(50), std::nullopt);
    EXPECT_EQ(volume.read({}), KnobReadback::unavailable("No sound output"));

    server.stop();
    ASSERT_TRUE(eventually([&] { return !audio->isSynchronized(); }));
    EXPECT_EQ(volume.read({}), KnobReadback::unavailable("No sound output"));
    EXPECT_FALSE(audio->setDefaultDevice(AudioScope::output, kSpeakers));

    server.start();
    ASSERT_TRUE(server.isRunning()) << server.problem();
    // The connection retries by itself on its own thread.
    ASSERT_TRUE(eventually([&] { return hasDevices(*audio); })) << "never reconnected";
    ASSERT_EQ(volume.read({}), KnobReadback::value(100));
    EXPECT_NEAR(*volume.write(60), 60, 0.01);
}

} // namespace
} // namespace orvane::linux_platform
