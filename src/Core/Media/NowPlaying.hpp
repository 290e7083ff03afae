#pragma once

#include "Platform/MediaPlayers.hpp"

#include <optional>
#include <string>

namespace orvane {

// The current item of a media player.
struct NowPlaying {
    enum class State { playing, paused, stopped };

    State state = State::stopped;
    // Seconds, never negative.
    double position = 0;
    double duration = 0;
    std::string title;
    std::string artist;
    // Only "https" covers and the local "file" covers players make themselves.
    std::optional<std::string> artworkURL;

    // Nothing when the player's status is none of "Playing", "Paused" and "Stopped". Missing, negative and
    // non-finite times read as 0.
    static std::optional<NowPlaying> from(const MediaPlayerState& state);

    friend bool operator==(const NowPlaying&, const NowPlaying&) = default;
};

} // namespace orvane
