/*
 * Presents the playing item as a seekable range in seconds, with the shared media controller
 * behind every call. Reading turns the controller's status into a range or a reason text, writing
 * passes a position to it, and pressing sends play-pause.
 */
#include "Core/Media/MediaSeekTarget.hpp"

#include <algorithm>

namespace orvane {

KnobReadback MediaSeekTarget::read(Point) {
    using Kind = MediaController::Status::Kind;
    const MediaController::Status& status = media_->status();
    switch (status.kind) {
    case Kind::playing: {
        const NowPlaying& now = status.nowPlaying;
        // A duration of 0, which NowPlaying::from gives for a missing length, also ends here, so
        // the range below spans at least 1 second.
        if (now.duration < shortestSeekable) return KnobReadback::unavailable("This item can't be seeked");
        // A position past the end is capped: 125 in a 120-second item reads as 120.
        return KnobReadback::ranged(std::min(now.position, now.duration), 0, now.duration);
    }
    case Kind::reading:
        return KnobReadback::unavailable("Reading the player…");
    case Kind::nothingPlaying:
        return KnobReadback::unavailable("Nothing playing");
    case Kind::unsupported:
        return KnobReadback::unavailable("Seeking isn't supported in " + status.appName);
    case Kind::needsPermission:
        return KnobReadback::unavailable("Orvane needs permission to control " + status.appName);
    }
    return KnobReadback::unavailable("Nothing playing");
}

std::optional<double> MediaSeekTarget::write(double value) {
    if (!media_->seek(value)) return std::nullopt;
    // The requested value is returned as given, not read back from the player.
    return value;
}

void MediaSeekTarget::press() {
    // The media key is posted only when send returns false; its own result is discarded.
    if (!media_->send(MediaCommand::playPause)) (void)media_->input().postMediaKey(MediaKey::playPause);
}

} // namespace orvane
