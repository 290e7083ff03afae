#pragma once

#include "Core/Media/NowPlaying.hpp"
#include "Platform/ArtworkLoader.hpp"
#include "Platform/MediaPlayers.hpp"
#include "Platform/SyntheticInputPoster.hpp"
#include "Platform/Workspace.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What is playing in the media player that belongs to the app in front (its process or desktop entry), else in
// the player that played last; seeks within it, sends it play-pause, next and previous, and loads its cover. The
// state changes only through refresh(); players are asked in the background and answers come back on the main
// thread. Main thread only.
class MediaController : public std::enable_shared_from_this<MediaController> {
public:
    struct Status {
        enum class Kind { unsupported, needsPermission, playing, reading, nothingPlaying };
        Kind kind = Kind::nothingPlaying;
        // The app in front, for unsupported and needsPermission.
        std::string appName;
        // For playing (its state is playing or paused).
        NowPlaying nowPlaying;

        friend bool operator==(const Status&, const Status&) = default;
    };

    struct Services {
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<MediaPlayers> players;
        std::shared_ptr<SyntheticInputPoster> input;
        std::shared_ptr<ArtworkLoader> artwork;
        // Sounds the alert when a seek or a transport command fails; may be empty.
        std::function<void()> beep;
    };

    static constexpr const char* fallbackAppName = "this app";

    static std::shared_ptr<MediaController> create(Services services);

    const Status& status() const { return status_; }
    // The player the last refresh settled on; empty without one.
    const std::string& player() const { return player_; }
    // The process of the app in front when the last refresh found a player belonging to it.
    std::optional<std::int32_t> frontPlayerApp() const { return frontPlayerApp_; }
    MediaPlayers& players() const { return *services_.players; }
    SyntheticInputPoster& input() const { return *services_.input; }
    // Called on the main thread after each accepted refresh result.
    void setOnUpdate(std::function<void()> handler) { onUpdate_ = std::move(handler); }

    void refresh();
    // Refreshes in the background whenever another app comes to the front or one quits, and whenever a player
    // comes or goes, so the player in front is known before a Ring opened over it reads its Knobs, and a player
    // started after the program is told what the user presses.
    void followFrontApp();
    // Asks the player to jump to `seconds`; the newest request wins. False without a playing item or for a
    // position that is not a number.
    bool seek(double seconds);
    // False when no player is known (callers then press the media key); a press made before the first list answered
    // waits for it instead, and is told as a failure when that list finds no player. The player's answer comes
    // later: a failure is logged and then told through `tell` when given, else with the alert sound.
    bool send(MediaCommand command, std::function<void()> tell = {});
    // The current item's cover, from the one-entry cache or the loader; nothing when there is none.
    void loadArtwork(std::function<void(std::optional<PixelImage>)> deliver);

    // The player of `players` that belongs to `app` (by process, else by desktop entry), when one does.
    static std::optional<MediaPlayerInfo> playerOf(const RunningApp& app, const std::vector<MediaPlayerInfo>& players);

private:
    explicit MediaController(Services services) : services_(std::move(services)) {}
    // A refresh in the background keeps showing the last status until its answer comes.
    void refresh(bool showReading);
    void choose(const std::optional<RunningApp>& front, const std::vector<MediaPlayerInfo>& players, int token);
    void read(int token);
    // Sends the presses that waited for the first list.
    void sendHeld();
    void sendNextSeek();
    void finish(Status status);
    // Logs the failure, then tells it through `tell`, or with the alert sound without one.
    void failed(const std::string& what, const std::string& error, const std::function<void()>& tell) const;

    Services services_;
    Status status_;
    std::string player_;
    std::optional<std::int32_t> frontPlayerApp_;
    // The player last seen playing, for when the app in front has none.
    std::string lastPlaying_;
    std::function<void()> onUpdate_;
    int readToken_ = 0;
    // Lists asked and not yet answered; whether one more is wanted once they are; whether one has answered since
    // the start, or since players changed while none was known.
    int listsOut_ = 0;
    bool listAgain_ = false;
    bool listed_ = false;
    struct HeldPress {
        MediaCommand command;
        std::function<void()> tell;
    };
    std::vector<HeldPress> heldPresses_;
    bool isSeeking_ = false;
    std::optional<double> pendingSeek_;
    std::optional<std::pair<std::string, PixelImage>> artworkCache_;
    Connection frontWatch_;
    Connection playersWatch_;
};

} // namespace orvane
