#include "Base/Support/Clock.hpp"
#include "Base/Support/Log.hpp"
#include "Core/Knob/Workspace/PlaybackRateTarget.hpp"
#include "Core/Media/MediaController.hpp"
#include "Core/Media/MediaSeekTarget.hpp"
#include "Platform/Linux/Media/MprisMediaPlayers.hpp"
#include "Platform/Linux/Media/SilentMediaPlayers.hpp"
#include "Platform/Linux/Media/StandInMediaPlayer.hpp"
#include "Platform/Sim/SimSyntheticInputPoster.hpp"
#include "Platform/Sim/SimWorkspace.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/SilentBus.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace orvane::linux_platform {
namespace {

using testing::SilentMediaPlayers;
using testing::StandInMediaPlayer;
using Kind = MediaController::Status::Kind;

constexpr const char* kStandIn = "org.mpris.MediaPlayer2.standin";

// The program's media controller and seek Knob over the real MPRIS client, talking to a stand-in player on a
// private bus; the app in front is the stand-in's desktop entry.
class MprisMediaPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
        workspace->addApp({4242, "desktop.standin", "Stand-in", "", "", AppActivationPolicy::regular, false});
        workspace->bringToFront(4242);
        // From here on every player that comes is seen as it comes, and asked about once.
        ASSERT_TRUE(following()) << "the players were never followed";
    }

    void startPlayer(StandInMediaPlayer::State state) {
        player = std::make_unique<StandInMediaPlayer>(bus.address(), "standin", "standin", std::move(state));
        ASSERT_TRUE(player->started());
    }

    // Lists until a list is as `wanted`.
    bool listsSoon(MprisMediaPlayers& backend, std::function<bool(const std::vector<MediaPlayerInfo>&)> wanted) {
        // The list's answer may come after a failed wait: what it writes outlives this call.
        struct Asking {
            bool out = false;
            bool found = false;
        };
        const auto asking = std::make_shared<Asking>();
        return until([&] {
            if (!asking->out) {
                asking->out = true;
                backend.list([asking, wanted](std::vector<MediaPlayerInfo> listed) {
                    asking->out = false;
                    asking->found = wanted(listed);
                });
            }
            return asking->found;
        });
    }
    static std::function<bool(const std::vector<MediaPlayerInfo>&)> listedAs(std::string name, std::string status) {
        return [name, status](const std::vector<MediaPlayerInfo>& listed) {
            return std::any_of(listed.begin(), listed.end(), [&](const MediaPlayerInfo& found) {
                return found.name == name && found.playbackStatus == status;
            });
        };
    }

    // A client of its own with a controller that follows the app in front, made once the players it should find
    // are on the bus. Its calls wait `answerWithin` for an answer.
    struct Program {
        std::shared_ptr<MprisMediaPlayers> players;
        std::shared_ptr<MediaController> media;
    };
    Program startProgram(std::chrono::microseconds answerWithin) {
        Program program;
        program.players = std::make_shared<MprisMediaPlayers>(scheduler, bus.address(), answerWithin);
        program.media = MediaController::create({workspace, program.players, input, nullptr, [this] { ++beeps; }});
        program.media->followFrontApp();
        return program;
    }
    // Long enough that a player that does not answer holds what waits on it for the whole test.
    static constexpr std::chrono::microseconds kNeverGivesUp = std::chrono::hours(1);

    // Runs main-thread work until `done` holds; the player answers from its own thread.
    template <typename Predicate>
    bool until(Predicate done) {
        return testing::waitUntil(done, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            scheduler->runDue();
        });
    }

    bool refreshed() {
        media->refresh();
        return until([&] { return media->status().kind != Kind::reading; });
    }

    // Waits until the players follow the bus's names (they say so once they do).
    bool following() {
        bool told = false;
        const Connection watch = players->observe([&] { told = true; });
        return until([&] { return told; });
    }

    static StandInMediaPlayer::State song() {
        StandInMediaPlayer::State state;
        state.position = 61'500'000;
        state.length = 240'000'000;
        state.title = "Night Drive";
        state.artists = {"First", "Second"};
        state.artURL = "https://covers.example/night.png";
        return state;
    }

    testing::PrivateBus bus;
    ManualClock clock;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    std::shared_ptr<sim::SimWorkspace> workspace = std::make_shared<sim::SimWorkspace>(scheduler);
    std::shared_ptr<sim::SimSyntheticInputPoster> input = std::make_shared<sim::SimSyntheticInputPoster>();
    int beeps = 0;
    std::shared_ptr<MprisMediaPlayers> players = std::make_shared<MprisMediaPlayers>(scheduler, bus.address());
    std::shared_ptr<MediaController> media =
        MediaController::create({workspace, players, input, nullptr, [this] { ++beeps; }});
    MediaSeekTarget seek{media};
    std::unique_ptr<StandInMediaPlayer> player;
};

TEST_F(MprisMediaPlayersTest, ReadsStateAndMetadataOfThePlayerInFront) {
    startPlayer(song());
    ASSERT_TRUE(refreshed());
    ASSERT_EQ(media->status().kind, Kind::playing);
    const NowPlaying& now = media->status().nowPlaying;
    EXPECT_EQ(now.state, NowPlaying::State::playing);
    EXPECT_DOUBLE_EQ(now.position, 61.5);
    EXPECT_DOUBLE_EQ(now.duration, 240);
    EXPECT_EQ(now.title, "Night Drive");
    EXPECT_EQ(now.artist, "First, Second");
    EXPECT_EQ(now.artworkURL, "https://covers.example/night.png");
    EXPECT_EQ(seek.read({}), KnobReadback::ranged(61.5, 0, 240));
    EXPECT_EQ(media->frontPlayerApp(), 4242);
}

TEST_F(MprisMediaPlayersTest, SeekingSendsTheNewestPositionAndStaysWithinTheTrack) {
    startPlayer(song());
    ASSERT_TRUE(refreshed());
    // The first seek is in flight until its answer is handled; 31 is overwritten by 32 meanwhile.
    EXPECT_EQ(seek.write(30), 30);
    EXPECT_EQ(seek.write(31), 31);
    EXPECT_EQ(seek.write(32), 32);
    ASSERT_TRUE(until([&] { return player->seeks().size() == 2; }));
    EXPECT_EQ(player->seeks(), (std::vector<std::int64_t>{30'000'000, 32'000'000}));

    EXPECT_TRUE(media->seek(-4));
    ASSERT_TRUE(until([&] { return player->seeks().size() == 3; }));
    EXPECT_EQ(player->seeks().back(), 0);
    EXPECT_TRUE(media->seek(10'000));
    ASSERT_TRUE(until([&] { return player->seeks().size() == 4; }));
    EXPECT_EQ(player->seeks().back(), 240'000'000);
    EXPECT_EQ(player->state().position, 240'000'000);
    EXPECT_EQ(beeps, 0);
}

// A player controls every byte it sends: oversized texts are capped, numbers are read at their own width, and times
// that are not times are unknown.
TEST_F(MprisMediaPlayersTest, WhatAPlayerSendsIsBoundedAndNumbersKeepTheirMeaning) {
    struct Case {
        const char* name;
        char lengthType;
        std::int64_t length;
        double lengthReal;
        double duration;
    };
    const Case cases[] = {
        {"32-bit unsigned length past 2^31", 'u', 3'000'000'000, 0, 3000},
        {"length not a number", 'd', 0, std::nan(""), 0},
        {"length past the 64-bit range", 'd', 0, 1e30, 0},
        {"negative length", 'x', -5'000'000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInMediaPlayer::State state = song();
        state.lengthType = c.lengthType;
        state.length = c.length;
        state.lengthReal = c.lengthReal;
        state.title = std::string(1 << 20, 'T');
        state.artists = std::vector<std::string>(100, std::string(10'000, 'A'));
        state.artURL = "file:///" + std::string(20'000, 'c');
        startPlayer(std::move(state));
        ASSERT_TRUE(refreshed());
        const NowPlaying& now = media->status().nowPlaying;
        EXPECT_DOUBLE_EQ(now.duration, c.duration);
        EXPECT_EQ(now.title, std::string(4096, 'T'));
        EXPECT_LE(now.artist.size(), 4096u);
        EXPECT_EQ(now.artworkURL, std::nullopt); // a cut address would name another file
        player.reset();
    }
}

TEST_F(MprisMediaPlayersTest, APositionThatIsNotANumberSeeksFromTheStart) {
    StandInMediaPlayer::State state = song();
    state.trackID.clear(); // only a relative jump can be asked for
    state.positionReal = std::nan("");
    startPlayer(std::move(state));
    ASSERT_TRUE(refreshed());
    EXPECT_DOUBLE_EQ(media->status().nowPlaying.position, 0);
    EXPECT_EQ(seek.write(30), 30);
    ASSERT_TRUE(until([&] { return player->jumps().size() == 1; }));
    EXPECT_EQ(player->jumps(), std::vector<std::int64_t>{30'000'000});
}

TEST_F(MprisMediaPlayersTest, TransportGoesToThePlayer) {
    startPlayer(song());
    ASSERT_TRUE(refreshed());
    seek.press();
    EXPECT_TRUE(media->send(MediaCommand::next));
    EXPECT_TRUE(media->send(MediaCommand::previous));
    ASSERT_TRUE(until([&] { return player->commands().size() == 3; }));
    EXPECT_EQ(player->commands(), (std::vector<std::string>{"PlayPause", "Next", "Previous"}));
    EXPECT_EQ(player->state().status, "Paused");
    EXPECT_TRUE(input->posted().empty());
}

TEST_F(MprisMediaPlayersTest, TheRateKnobSetsTheRateAndSaysWhenThePlayerIgnoresIt) {
    startPlayer(song());
    ASSERT_TRUE(refreshed());
    std::vector<std::string> notices;
    PlaybackRateTarget rate(workspace, media, [&](const std::string& text) { notices.push_back(text); });
    EXPECT_EQ(rate.read({}), KnobReadback::value(1));
    EXPECT_TRUE(rate.commit(1.5));
    ASSERT_TRUE(until([&] { return player->state().rate == 1.5; }));
    EXPECT_TRUE(until([&] { return scheduler->pendingCount() == 0; }));
    EXPECT_TRUE(notices.empty());

    EXPECT_TRUE(rate.commit(3)); // the stand-in plays at most twice as fast
    ASSERT_TRUE(until([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, std::vector<std::string>{"Movie did not accept this rate"});
    EXPECT_EQ(player->state().rate, 1.5);
}

// The rate Knob is read the moment a Ring opens: the player of the app in front must be known by then, without the
// Ring asking for it.
TEST_F(MprisMediaPlayersTest, TheRateKnobKnowsThePlayerInFrontBeforeARingOpens) {
    startPlayer(song());
    workspace->addApp({5151, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
    PlaybackRateTarget rate(workspace, media, [](const std::string&) {});
    media->followFrontApp();
    ASSERT_TRUE(until([&] { return media->frontPlayerApp() == 4242; }));
    EXPECT_EQ(rate.read({}), KnobReadback::value(1));

    workspace->bringToFront(5151);
    ASSERT_TRUE(until([&] { return media->frontPlayerApp() == std::nullopt; }));
    EXPECT_EQ(rate.read({}), KnobReadback::unavailable("Open over a movie player"));
    workspace->bringToFront(4242);
    ASSERT_TRUE(until([&] { return media->frontPlayerApp() == 4242; }));
    EXPECT_EQ(rate.read({}), KnobReadback::value(1));
}

TEST_F(MprisMediaPlayersTest, APlayerThatVanishesMidTurnIsLoggedAndThenNoLongerFound) {
    startPlayer(song());
    ASSERT_TRUE(refreshed());
    ASSERT_EQ(seek.read({}), KnobReadback::ranged(61.5, 0, 240));
    ScopedLogCapture log;
    player.reset();
    EXPECT_EQ(seek.write(100), 100);
    ASSERT_TRUE(until([&] { return beeps == 1; }));
    EXPECT_TRUE(log.contains("Orvane: seek failed: "));
    // A command's failure goes to whoever asked to be told, in place of the alert sound.
    int told = 0;
    EXPECT_TRUE(media->send(MediaCommand::next, [&] { ++told; }));
    ASSERT_TRUE(until([&] { return told == 1; }));
    EXPECT_TRUE(log.contains("Orvane: transport failed: "));
    EXPECT_EQ(beeps, 1);

    ASSERT_TRUE(refreshed());
    EXPECT_EQ(media->status().kind, Kind::unsupported);
    EXPECT_EQ(seek.read({}), KnobReadback::unavailable("Seeking isn't supported in Stand-in"));
    seek.press();
    ASSERT_EQ(input->posted().size(), 1u);
    EXPECT_EQ(input->posted()[0].kind, sim::SimSyntheticInputPoster::Posted::Kind::mediaKey);
}

// A player tells when its playback changes, with the new status or only that it changed: lists carry it without
// asking again what did not change.
TEST_F(MprisMediaPlayersTest, ListsFollowWhatPlayersSayOfTheirPlayback) {
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "told by name" : "told with the status");
        StandInMediaPlayer::State state = song();
        state.tellsStatusByName = byName;
        startPlayer(std::move(state));
        ASSERT_TRUE(listsSoon(*players, listedAs(kStandIn, "Playing")));
        std::optional<std::string> sent;
        players->send(kStandIn, MediaCommand::playPause, [&](const std::string& error) { sent = error; });
        ASSERT_TRUE(until([&] { return sent.has_value(); }));
        EXPECT_TRUE(listsSoon(*players, listedAs(kStandIn, "Paused")));
        player.reset();
        ASSERT_TRUE(listsSoon(*players, [](const std::vector<MediaPlayerInfo>& listed) { return listed.empty(); }));
    }
}

// Players that hang (another program owning player names and never answering) beside one that plays. The fixture's
// own client asks each of them twice (desktop entry and status) as they come; a client made after them asks them
// from the bus's list.

TEST_F(MprisMediaPlayersTest, AListAsksEveryPlayerAtOnce) {
    // These answer only once ten questions are held: asked one at a time, each would wait in vain.
    SilentMediaPlayers silent(bus.address(), 5, 10);
    ASSERT_TRUE(silent.started());
    MprisMediaPlayers late(scheduler, bus.address(), kNeverGivesUp);
    std::optional<std::vector<MediaPlayerInfo>> listed;
    late.list([&](std::vector<MediaPlayerInfo> found) { listed = std::move(found); });
    ASSERT_TRUE(until([&] { return listed.has_value(); }));
    ASSERT_EQ(listed->size(), 5u);
    for (const MediaPlayerInfo& found : *listed) {
        SCOPED_TRACE(found.name);
        EXPECT_EQ("org.mpris.MediaPlayer2." + found.desktopEntry, found.name);
        EXPECT_EQ(found.playbackStatus, "Stopped");
        EXPECT_GT(found.pid, 0);
    }
}

TEST_F(MprisMediaPlayersTest, ACommandNeverWaitsBehindAList) {
    SilentMediaPlayers silent(bus.address(), 5);
    ASSERT_TRUE(silent.started());
    startPlayer(song());
    MprisMediaPlayers late(scheduler, bus.address(), kNeverGivesUp);
    bool listed = false;
    late.list([&](std::vector<MediaPlayerInfo>) { listed = true; });
    ASSERT_TRUE(until([&] { return silent.questions() == 20; })); // the list waits for their answers …
    std::optional<std::string> sent;
    late.send(kStandIn, MediaCommand::playPause, [&](const std::string& error) { sent = error; });
    ASSERT_TRUE(until([&] { return sent.has_value(); }));
    EXPECT_EQ(sent, "");
    EXPECT_EQ(player->commands(), std::vector<std::string>{"PlayPause"});
    EXPECT_FALSE(listed) << "the list did not wait for the players";
    silent.release();
    ASSERT_TRUE(until([&] { return listed; })); // … and is answered once they answer
}

TEST_F(MprisMediaPlayersTest, PressesActAtOnceBesidePlayersThatNeverAnswer) {
    SilentMediaPlayers silent(bus.address(), 5);
    ASSERT_TRUE(silent.started());
    startPlayer(song());
    workspace->addApp({5151, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
    workspace->addApp({6161, "org.example.mail", "Mail", "", "", AppActivationPolicy::regular, false});
    workspace->bringToFront(5151);
    media->followFrontApp();
    ASSERT_TRUE(until([&] { return media->status().kind == Kind::playing; }));
    EXPECT_EQ(media->player(), kStandIn);
    EXPECT_TRUE(media->send(MediaCommand::playPause));
    ASSERT_TRUE(until([&] { return player->commands().size() == 1; }));

    // Eight changes of the app in front, then a press: the lists they ask for do not hold it back.
    for (int change = 0; change < 8; ++change) workspace->bringToFront(change % 2 == 0 ? 6161 : 4242);
    EXPECT_TRUE(media->send(MediaCommand::next));
    ASSERT_TRUE(until([&] { return player->commands().size() == 2; }));
    EXPECT_EQ(player->commands(), (std::vector<std::string>{"PlayPause", "Next"}));
    ASSERT_TRUE(until([&] { return media->frontPlayerApp() == 4242; }));
    EXPECT_EQ(beeps, 0);
}

// A player is asked about when its name gets an owner, not at every list: lists asked while one waits on players
// that do not answer are answered together by the next, and no list asks them again.
TEST_F(MprisMediaPlayersTest, ListsAskedWhileOneRunsAreOneAndAskNoPlayerTwice) {
    SilentMediaPlayers silent(bus.address(), 5);
    ASSERT_TRUE(silent.started());
    MprisMediaPlayers late(scheduler, bus.address(), kNeverGivesUp);
    int answered = 0;
    late.list([&](std::vector<MediaPlayerInfo>) { ++answered; });
    ASSERT_TRUE(until([&] { return silent.questions() == 20; }));
    std::vector<std::size_t> later;
    for (int i = 0; i < 8; ++i) late.list([&](std::vector<MediaPlayerInfo> found) { later.push_back(found.size()); });
    silent.release();
    ASSERT_TRUE(until([&] { return later.size() == 8; }));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(later, std::vector<std::size_t>(8, 5));
    std::optional<std::size_t> again;
    late.list([&](std::vector<MediaPlayerInfo> found) { again = found.size(); });
    ASSERT_TRUE(until([&] { return again.has_value(); }));
    EXPECT_EQ(again, 5u);
    EXPECT_EQ(silent.questions(), 20u) << "players whose names did not change were asked again";
}

// A press made soon after start, while the first list still waits on players that do not answer, waits for it and
// goes to the player it finds.
TEST_F(MprisMediaPlayersTest, APressMadeWhileTheFirstListWaitsGoesToThePlayerItFinds) {
    SilentMediaPlayers silent(bus.address(), 3);
    ASSERT_TRUE(silent.started());
    startPlayer(song());
    const Program program = startProgram(kNeverGivesUp);
    ASSERT_TRUE(until([&] { return silent.questions() == 12; }));
    int told = 0;
    EXPECT_TRUE(program.media->send(MediaCommand::next, [&] { ++told; }));
    EXPECT_TRUE(player->commands().empty()) << "the list did not wait for the players";
    silent.release();
    ASSERT_TRUE(until([&] { return player->commands().size() == 1; }));
    EXPECT_EQ(player->commands(), std::vector<std::string>{"Next"});
    EXPECT_EQ(program.media->player(), kStandIn);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(beeps, 0);
}

// A player that starts beside players that never answered is used as soon as it answers: the lists it brings do not
// ask them again.
TEST_F(MprisMediaPlayersTest, APlayerThatStartsBesidePlayersThatNeverAnsweredIsUsedAtOnce) {
    SilentMediaPlayers silent(bus.address(), 3);
    ASSERT_TRUE(silent.started());
    media->followFrontApp();
    ASSERT_TRUE(until([&] { return media->status().kind == Kind::unsupported; })); // given up on
    ASSERT_EQ(silent.questions(), 6u);
    startPlayer(song());
    ASSERT_TRUE(until([&] { return media->frontPlayerApp() == 4242; }));
    EXPECT_TRUE(media->send(MediaCommand::next));
    ASSERT_TRUE(until([&] { return player->commands().size() == 1; }));
    EXPECT_EQ(silent.questions(), 6u) << "the players that never answered were asked again";
    EXPECT_EQ(beeps, 0);
}

// A program that takes and drops player names as fast as the bus lets it, beside players that never answer. Presses
// still reach the player, the flood's names are not asked about at each change, and players whose names did not
// change are not asked again.
TEST_F(MprisMediaPlayersTest, AFloodOfPlayerNamesHoldsNoPressAndIsNotAskedAboutEachChange) {
    SilentMediaPlayers silent(bus.address(), 3);
    ASSERT_TRUE(silent.started());
    startPlayer(song());
    media->followFrontApp();
    ASSERT_TRUE(until([&] { return media->frontPlayerApp() == 4242; }));
    ASSERT_TRUE(until([&] { return silent.questions() == 6; }));

    SilentMediaPlayers flood(bus.address(), 4, 0, "flood");
    ASSERT_TRUE(flood.started());
    flood.setFlipping(true);
    ASSERT_TRUE(until([&] { return flood.flips() >= 1000; }));
    EXPECT_TRUE(media->send(MediaCommand::next));
    ASSERT_TRUE(until([&] { return player->commands().size() == 1; }));
    workspace->addApp({5151, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
    workspace->bringToFront(5151);
    workspace->bringToFront(4242);
    EXPECT_TRUE(media->send(MediaCommand::previous));
    ASSERT_TRUE(until([&] { return player->commands().size() == 2; }));
    ASSERT_TRUE(until([&] { return flood.flips() >= 4000; }));
    flood.setFlipping(false);

    EXPECT_EQ(player->commands(), (std::vector<std::string>{"Next", "Previous"}));
    EXPECT_EQ(media->player(), kStandIn);
    EXPECT_EQ(silent.questions(), 6u) << "players whose names did not change were asked again";
    EXPECT_LT(flood.questions(), flood.flips() / 10) << "the flood's names were asked about at each change";
    EXPECT_EQ(beeps, 0);
}

// Players that start after the program, or in place of another.

TEST_F(MprisMediaPlayersTest, APlayerStartedAfterTheProgramIsUsed) {
    media->followFrontApp();
    ASSERT_TRUE(until([&] { return media->status().kind == Kind::unsupported; }));
    EXPECT_FALSE(media->send(MediaCommand::playPause));
    startPlayer(song());
    ASSERT_TRUE(until([&] { return media->frontPlayerApp() == 4242; }));
    EXPECT_TRUE(media->send(MediaCommand::playPause));
    ASSERT_TRUE(until([&] { return player->commands().size() == 1; }));
    EXPECT_EQ(player->state().status, "Paused");
}

TEST_F(MprisMediaPlayersTest, APlayerThatReplacesAnotherIsUsed) {
    workspace->addApp({5151, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
    workspace->bringToFront(5151);
    startPlayer(song());
    media->followFrontApp();
    ASSERT_TRUE(until([&] { return media->player() == kStandIn; }));
    player.reset();
    ASSERT_TRUE(until([&] { return media->player().empty(); }));
    EXPECT_FALSE(media->send(MediaCommand::next));

    StandInMediaPlayer other(bus.address(), "other", "other", song());
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(until([&] { return media->player() == "org.mpris.MediaPlayer2.other"; }));
    EXPECT_TRUE(media->send(MediaCommand::next));
    ASSERT_TRUE(until([&] { return other.commands().size() == 1; }));
    EXPECT_EQ(other.commands(), std::vector<std::string>{"Next"});
    EXPECT_EQ(beeps, 0);
}

// The players are made on the main thread beside a bus that never answers: nothing waits on it there, a list is
// answered with no players once its time is up, the log says which service did not answer, and a press is told
// as failed.
TEST(MprisMediaPlayersOnASilentBus, ListNothingInBoundedTimeAndSaySo) {
    testing::TempFolder folder;
    testing::SilentBus bus(folder.path() / "bus");
    ASSERT_FALSE(bus.address().empty()) << "no socket for the silent bus";
    ManualClock clock;
    const auto scheduler = std::make_shared<ManualScheduler>(clock);
    ScopedLogCapture log;
    const auto players = std::make_shared<MprisMediaPlayers>(scheduler, bus.address());
    std::optional<std::vector<MediaPlayerInfo>> listed;
    players->list([&](std::vector<MediaPlayerInfo> found) { listed = std::move(found); });
    std::optional<std::string> sent;
    players->send("org.mpris.MediaPlayer2.any", MediaCommand::next, [&](const std::string& error) { sent = error; });
    ASSERT_TRUE(testing::waitUntil([&] { return listed && sent; }, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        scheduler->runDue();
    }));
    EXPECT_TRUE(listed->empty());
    EXPECT_TRUE(log.contains("Orvane: the session bus did not answer within 2 s: media players are listed once it does"));
    EXPECT_NE(sent, "") << "a press on a bus that never answered was reported sent";
}

} // namespace
} // namespace orvane::linux_platform
