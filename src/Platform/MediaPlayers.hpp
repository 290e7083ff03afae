#pragma once

#include "Base/Support/Signal.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A media player the desktop knows of (on Linux an MPRIS player on the session bus).
struct MediaPlayerInfo {
    // The player's address, unique while it runs ("org.mpris.MediaPlayer2.vlc").
    std::string name;
    // The process that owns the player; 0 when the bus does not say.
    std::int32_t pid = 0;
    // The desktop entry the player names itself by (without ".desktop"); may be empty.
    std::string desktopEntry;
    // "Playing", "Paused", "Stopped" or whatever the player reports.
    std::string playbackStatus;

    friend bool operator==(const MediaPlayerInfo&, const MediaPlayerInfo&) = default;
};

// What a player reports about its current item, as it reports it.
struct MediaPlayerState {
    std::string playbackStatus;
    // Microseconds; nothing when the player did not give a number.
    std::optional<double> position;
    std::optional<double> length;
    std::string title;
    // The artists joined with ", ".
    std::string artist;
    std::string artURL;
    // The playback rate (1 when the player does not say).
    double rate = 1;

    friend bool operator==(const MediaPlayerState&, const MediaPlayerState&) = default;
};

enum class MediaCommand { playPause, next, previous };

// The media players of the desktop. Every call returns at once; the work runs in the background and each completion
// runs later on the main thread. An error is a short text, empty on success. Lists run one at a time, and so do
// reads, each in the order made; the commands (setPosition, send, setRate) run one at a time in the order made
// beside them, so a player that is slow to be listed or read never holds a command back.
class MediaPlayers {
public:
    using Done = std::function<void(const std::string& error)>;

    virtual ~MediaPlayers() = default;

    // Runs `changed` on the main thread when players may have come or gone since the last list.
    virtual Connection observe(std::function<void()> changed) = 0;
    // Lists asked while one is being made are answered together, by that one or the next.
    virtual void list(std::function<void(std::vector<MediaPlayerInfo>)> done) = 0;
    // The player's state; nothing with an error text when it did not answer.
    virtual void read(const std::string& player,
                      std::function<void(std::optional<MediaPlayerState>, const std::string& error)> done) = 0;
    // Moves the current item to `seconds` from its start.
    virtual void setPosition(const std::string& player, double seconds, Done done) = 0;
    virtual void send(const std::string& player, MediaCommand command, Done done) = 0;
    // Asks for a playback rate; `done` gets the rate the player reports afterwards, or nothing with the error.
    virtual void setRate(const std::string& player, double rate,
                         std::function<void(std::optional<double>, const std::string& error)> done) = 0;
};

} // namespace orvane
