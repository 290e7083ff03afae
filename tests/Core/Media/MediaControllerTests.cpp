/*
 * Drives the media controller against a simulated platform and checks which player it picks, what
 * it sends and what the seek knob shows. A refresh asks for the list of players, and the
 * controller settles on the front app's player, else on one that plays or played last. Answers and
 * notices wait until a test lets them through: mediaPlayers->runAll() makes the players answer and
 * scheduler->runDue() hands on what is due. That lets a test act between question and answer, so
 * the order of these calls matters.
 */
#include "Base/Support/Log.hpp"
#include "Core/Media/MediaController.hpp"
#include "Core/Media/MediaSeekTarget.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

using Kind = MediaController::Status::Kind;

TEST(NowPlaying, ReadsWhatThePlayerReports) {
    struct Case {
        MediaPlayerState reported;
        std::optional<NowPlaying> expected;
    };
    const auto state = [](std::string status, std::optional<double> position, std::optional<double> length,
                          std::string art = {}) {
        return MediaPlayerState{std::move(status), position, length, "Title", "Artist", std::move(art), 1};
    };
    const auto now = [](NowPlaying::State s, double position, double duration,
                        std::optional<std::string> art = std::nullopt) {
        return NowPlaying{s, position, duration, "Title", "Artist", std::move(art)};
    };
    const Case cases[] = {
        {state("Playing", 61.5e6, 240e6), now(NowPlaying::State::playing, 61.5, 240)},
        {state("Paused", -3e9, std::nan("")), now(NowPlaying::State::paused, 0, 0)},
        {state("Stopped", std::nullopt, 1e6), now(NowPlaying::State::stopped, 0, 1)},
        {state("playing", 1e6, 2e6), std::nullopt},
        {state("", 1e6, 2e6), std::nullopt},
        {state("Playing", 0, 0, "https://a/b.png"), now(NowPlaying::State::playing, 0, 0, "https://a/b.png")},
        {state("Playing", 0, 0, "file:///tmp/cover.png"), now(NowPlaying::State::playing, 0, 0, "file:///tmp/cover.png")},
        {state("Playing", 0, 0, "http://a/b.png"), now(NowPlaying::State::playing, 0, 0)},
        {state("Playing", 0, 0, "file://host/c.png"), now(NowPlaying::State::playing, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(NowPlaying::from(c.reported), c.expected) << c.reported.playbackStatus;
}

// Two running apps, neither brought to the front here, and a controller wired to the simulated
// parts. The members depend on each other in the order they are declared: media takes parts of sim
// and counts into beeps, and seek works through media.
class MediaControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim.workspace->addApp({700, "org.example.music", "Music Box", "", "", AppActivationPolicy::regular, false});
        sim.workspace->addApp({800, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
    }
    // The player is 10 s into an item of 240 s unless another length is given. With a pid of 0,
    // the entry is left as the link to an app.
    sim::SimMediaPlayers::Player player(std::string name, std::int32_t pid, std::string entry, std::string status,
                                        double length = 240e6) {
        return {{std::move(name), pid, std::move(entry), {}}, {std::move(status), 10e6, length, "Song", "Band", "", 1}, 0.5, 2, ""};
    }
    // One request can lead to another: the first round answers the list, the second whatever was
    // asked for because of it.
    void refresh() {
        media->refresh();
        sim.mediaPlayers->runAll();
        sim.scheduler->runDue();
        sim.mediaPlayers->runAll();
        sim.scheduler->runDue();
    }

    sim::SimPlatform sim;
    int beeps = 0;
    std::shared_ptr<MediaController> media = MediaController::create(
        {sim.workspace, sim.mediaPlayers, sim.syntheticInput, sim.artwork, [this] { ++beeps; }});
    MediaSeekTarget seek{media};
};

TEST_F(MediaControllerTest, FindsThePlayerOfTheAppInFrontElseTheOneThatPlays) {
    // Paused but belonging to the app in front, this player wins over the radio that plays. It has
    // no pid, so it is matched to app 700 by its entry, which equals the app's identifier.
    sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.music", 0, "org.example.music", "Paused"));
    sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.radio", 900, "radio", "Playing"));
    sim.workspace->bringToFront(700);
    refresh();
    EXPECT_EQ(media->player(), "org.mpris.MediaPlayer2.music");
    EXPECT_EQ(media->frontPlayerApp(), 700);
    EXPECT_EQ(seek.read({}), KnobReadback::ranged(10, 0, 240));

    sim.workspace->bringToFront(800); // no player of its own: the one playing
    refresh();
    EXPECT_EQ(media->player(), "org.mpris.MediaPlayer2.radio");
    EXPECT_EQ(media->frontPlayerApp(), std::nullopt);

    // The radio stops: it is still the one that played last.
    sim.mediaPlayers->player("org.mpris.MediaPlayer2.radio")->state.playbackStatus = "Paused";
    refresh();
    EXPECT_EQ(media->player(), "org.mpris.MediaPlayer2.radio");

    sim.mediaPlayers->remove("org.mpris.MediaPlayer2.radio");
    // The music player is still listed, but it is paused, not in front and was not the last one to
    // play, so it isn't chosen.
    refresh();
    EXPECT_EQ(seek.read({}), KnobReadback::unavailable("Seeking isn't supported in Editor"));
    EXPECT_FALSE(media->send(MediaCommand::next));
    // With no player to address, the press goes out as the play/pause media key instead.
    seek.press();
    ASSERT_EQ(sim.syntheticInput->posted().size(), 1u);
    EXPECT_EQ(sim.syntheticInput->posted()[0].code, int(MediaKey::playPause));
}

// Players start after the program and quit while it runs: each coming and going refreshes, with no app coming to the
// front; lists asked while one waits are answered by that one.
TEST_F(MediaControllerTest, FollowsPlayersAsTheyComeAndGo) {
    sim.workspace->bringToFront(800);
    media->followFrontApp();
    refresh();
    EXPECT_EQ(media->status().kind, Kind::unsupported);
    EXPECT_FALSE(media->send(MediaCommand::playPause));

    // Unlike refresh(), this doesn't ask the controller to look: what it learns comes from the
    // notices. They are due in the scheduler first, so runDue() goes before runAll(), and a last
    // runDue() delivers the final answers.
    const auto settle = [&] {
        for (int step = 0; step < 3; ++step) {
            sim.scheduler->runDue();
            sim.mediaPlayers->runAll();
        }
        sim.scheduler->runDue();
    };
    const auto lists = [&] {
        return std::count_if(sim.mediaPlayers->calls().begin(), sim.mediaPlayers->calls().end(),
                             [](const auto& call) { return call.kind == "list"; });
    };
    const auto listed = lists();
    sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.radio", 900, "radio", "Playing"));
    // Hands over the notice, which asks for a list that is not answered yet; the refresh after it
    // must not ask for a second one.
    sim.scheduler->runDue();
    media->refresh(); // a Ring opens meanwhile
    settle();
    EXPECT_EQ(lists() - listed, 1);
    EXPECT_EQ(media->player(), "org.mpris.MediaPlayer2.radio");
    EXPECT_EQ(media->status().kind, Kind::playing);
    EXPECT_TRUE(media->send(MediaCommand::playPause));
    settle();

    // The radio quits and another player takes its place.
    sim.mediaPlayers->remove("org.mpris.MediaPlayer2.radio");
    settle();
    EXPECT_EQ(media->player(), "");
    EXPECT_FALSE(media->send(MediaCommand::next));
    sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.music", 700, "org.example.music", "Playing"));
    settle();
    EXPECT_EQ(media->player(), "org.mpris.MediaPlayer2.music");
    EXPECT_TRUE(media->send(MediaCommand::next));
    settle();
    EXPECT_EQ(sim.mediaPlayers->calls().back(), (sim::SimMediaPlayers::Call{"send", "org.mpris.MediaPlayer2.music",
                                                                            double(MediaCommand::next)}));
    EXPECT_EQ(beeps, 0);
}

// A player that keeps changing names (or a crowd of them) sends a stream of notices; each arrives while the list
// the last one asked for is still out. The controller still settles on the player in front.
TEST_F(MediaControllerTest, AStreamOfPlayerChangesStillSettlesOnThePlayer) {
    sim.workspace->bringToFront(700);
    sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.music", 700, "", "Playing"));
    media->followFrontApp();
    // If a newer request simply voided the list still out, the answers in this loop would go to
    // waste. No refresh follows the loop, so the player must have been found during it.
    for (int change = 0; change < 6; ++change) {
        sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.flood" + std::to_string(change), 0, "", "Stopped"));
        sim.mediaPlayers->runAll(); // the list out answers after the notice of the change
        sim.scheduler->runDue();
    }
    EXPECT_EQ(media->player(), "org.mpris.MediaPlayer2.music");
    EXPECT_EQ(media->frontPlayerApp(), 700);
}

// A press made while the first list is out waits for it, then goes to the player it finds, or is told as failed.
TEST_F(MediaControllerTest, APressBeforeTheFirstListWaitsForIt) {
    for (const bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer ? "a player" : "no player");
        // Each pass needs its own platform and controller, because just the first list is waited
        // for and a used controller has had it.
        sim::SimPlatform os;
        os.workspace->addApp({700, "org.example.music", "Music Box", "", "", AppActivationPolicy::regular, false});
        os.workspace->bringToFront(700);
        if (withPlayer) os.mediaPlayers->add(player("org.mpris.MediaPlayer2.music", 700, "", "Playing"));
        const auto controller = MediaController::create({os.workspace, os.mediaPlayers, os.syntheticInput, nullptr, {}});
        EXPECT_FALSE(controller->send(MediaCommand::next)) << "no list was asked for";
        controller->followFrontApp();
        ScopedLogCapture log;
        int told = 0;
        // True means accepted, not delivered: the player isn't known yet, and the callback reports
        // later if none is found.
        EXPECT_TRUE(controller->send(MediaCommand::next, [&] { ++told; }));
        for (int step = 0; step < 4; ++step) {
            os.mediaPlayers->runAll();
            os.scheduler->runDue();
        }
        const auto sent = std::count(os.mediaPlayers->calls().begin(), os.mediaPlayers->calls().end(),
                                     sim::SimMediaPlayers::Call{"send", "org.mpris.MediaPlayer2.music",
                                                                double(MediaCommand::next)});
        EXPECT_EQ(sent, withPlayer ? 1 : 0);
        EXPECT_EQ(told, withPlayer ? 0 : 1);
        EXPECT_EQ(log.contains("Orvane: transport failed: no media player was found"), !withPlayer);
        EXPECT_EQ(controller->send(MediaCommand::next), withPlayer) << "only the first list is waited for";
    }
}

// Players that change while none is known (one starts, or the session bus comes back with them) are listed again;
// a press made while that list is out waits for it and goes to the player it finds.
TEST_F(MediaControllerTest, APressWhilePlayersThatCameAreListedWaitsForThem) {
    sim.workspace->bringToFront(700);
    media->followFrontApp();
    // Uses up the first list, which finds nobody; a send now fails at once because no answer is on
    // its way.
    refresh();
    EXPECT_FALSE(media->send(MediaCommand::next)) << "no player, and no list out";

    sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.music", 700, "", "Playing"));
    sim.scheduler->runDue(); // the notice of the change asks for a list
    EXPECT_TRUE(media->send(MediaCommand::next));
    for (int step = 0; step < 2; ++step) {
        sim.mediaPlayers->runAll();
        sim.scheduler->runDue();
    }
    const auto calls = sim.mediaPlayers->calls();
    // The held press must go out once; later answers must not repeat it.
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         sim::SimMediaPlayers::Call{"send", "org.mpris.MediaPlayer2.music", double(MediaCommand::next)}),
              1);
}

TEST_F(MediaControllerTest, TheSeekKnobSaysWhyItCannotSeek) {
    sim.workspace->bringToFront(700);
    // The item is half a second long, too short to seek in once the player has been read.
    sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.music", 700, "", "Playing", 0.5e6));
    // Not the fixture's refresh(): the requests stay unanswered, so the knob is caught while the
    // player is being read.
    media->refresh();
    EXPECT_EQ(seek.read({}), KnobReadback::unavailable("Reading the player…"));
    EXPECT_FALSE(media->seek(3));
    refresh();
    EXPECT_EQ(seek.read({}), KnobReadback::unavailable("This item can't be seeked"));

    sim.mediaPlayers->player("org.mpris.MediaPlayer2.music")->state.playbackStatus = "Stopped";
    refresh();
    EXPECT_EQ(seek.read({}), KnobReadback::unavailable("Nothing playing"));

    // A failed read shows up as nothing playing; the failure text stays off the knob.
    sim.mediaPlayers->player("org.mpris.MediaPlayer2.music")->failure = "No reply";
    refresh();
    EXPECT_EQ(seek.read({}), KnobReadback::unavailable("Nothing playing"));
}

TEST_F(MediaControllerTest, ANewerRefreshVoidsAnOlderAnswerAndDropsAPendingSeek) {
    sim.workspace->bringToFront(700);
    sim.mediaPlayers->add(player("org.mpris.MediaPlayer2.music", 700, "", "Playing"));
    refresh();
    // Goes out at once and stays unanswered, which is why the next one has to wait.
    EXPECT_TRUE(media->seek(30));
    EXPECT_TRUE(media->seek(31)); // waits behind 30 …
    int updates = 0;
    // Set after the first refresh so that its updates aren't counted. Of the two refreshes below,
    // the older must cause no update of its own.
    media->setOnUpdate([&] { ++updates; });
    media->refresh(); // … and is dropped
    media->refresh();
    sim.mediaPlayers->runAll();
    sim.scheduler->runDue();
    sim.mediaPlayers->runAll();
    sim.scheduler->runDue();
    EXPECT_EQ(updates, 1);
    std::vector<double> seeks;
    for (const auto& call : sim.mediaPlayers->calls()) {
        if (call.kind == "setPosition") seeks.push_back(call.value);
    }
    EXPECT_EQ(seeks, std::vector<double>{30});
    // The player is known and playing, so these are refused for their values.
    EXPECT_FALSE(media->seek(std::nan("")));
    EXPECT_FALSE(media->seek(INFINITY));
}

TEST_F(MediaControllerTest, CoversComeFromTheCacheForTheSameItem) {
    sim.workspace->bringToFront(700);
    auto p = player("org.mpris.MediaPlayer2.music", 700, "", "Playing");
    p.state.artURL = "https://covers.example/a.png";
    sim.mediaPlayers->add(p);
    sim.artwork->set("https://covers.example/a.png", PixelImage(2, 2, 0xff0000ffu));
    refresh();
    std::vector<std::optional<PixelImage>> delivered;
    media->loadArtwork([&](std::optional<PixelImage> image) { delivered.push_back(std::move(image)); });
    sim.scheduler->runDue();
    // No runDue() follows this one: the cover must be delivered within the call, whereas the first
    // had to wait for its load.
    media->loadArtwork([&](std::optional<PixelImage> image) { delivered.push_back(std::move(image)); });
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_TRUE(delivered[0] && delivered[1]);
    EXPECT_EQ(sim.artwork->loads().size(), 1u);
}

} // namespace
} // namespace orvane
