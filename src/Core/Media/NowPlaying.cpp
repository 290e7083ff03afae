/*
 * Converts a player's reported state into a NowPlaying: the status text picks the state or rejects
 * the report, microseconds become seconds, and artwork is kept only for accepted URL prefixes.
 */
#include "Core/Media/NowPlaying.hpp"

#include <cmath>

namespace orvane {

namespace {

double seconds(const std::optional<double>& microseconds) {
    // The empty check comes first because the later ones dereference the optional.
    if (!microseconds || !std::isfinite(*microseconds) || *microseconds < 0) return 0;
    // 2,500,000 microseconds become 2.5 seconds.
    return *microseconds / 1e6;
}

// Starting rfind at 0 allows a match at index 0 only, so the rest of the text is not searched.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

std::optional<NowPlaying> NowPlaying::from(const MediaPlayerState& reported) {
    NowPlaying now;
    if (reported.playbackStatus == "Playing") {
        now.state = State::playing;
    } else if (reported.playbackStatus == "Paused") {
        now.state = State::paused;
    } else if (reported.playbackStatus == "Stopped") {
        now.state = State::stopped;
    } else {
        return std::nullopt;
    }
    now.position = seconds(reported.position);
    now.duration = seconds(reported.length);
    now.title = reported.title;
    now.artist = reported.artist;
    // The match is case-sensitive, and a file URL that names a host fails it; artworkURL then
    // stays empty.
    if (startsWith(reported.artURL, "https://") || startsWith(reported.artURL, "file:///")) {
        now.artworkURL = reported.artURL;
    }
    return now;
}

} // namespace orvane
