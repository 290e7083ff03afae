#include "Core/Media/MediaController.hpp"

#include "Base/Support/Log.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace orvane {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Whether the app is the one that installed this desktop entry ("vlc", "org.videolan.VLC").
bool namesEntry(const RunningApp& app, const std::string& entry) {
    if (entry.empty()) return false;
    const std::string wanted = lowered(entry);
    return lowered(app.bundleID) == wanted || lowered(app.bundleID) == "desktop." + wanted ||
           lowered(app.bundleLocation.stem().string()) == wanted;
}

} // namespace

std::shared_ptr<MediaController> MediaController::create(Services services) {
    return std::shared_ptr<MediaController>(new MediaController(std::move(services)));
}

std::optional<MediaPlayerInfo> MediaController::playerOf(const RunningApp& app,
                                                         const std::vector<MediaPlayerInfo>& players) {
    for (const MediaPlayerInfo& player : players) {
        if (player.pid != 0 && player.pid == app.pid) return player;
    }
    for (const MediaPlayerInfo& player : players) {
        if (namesEntry(app, player.desktopEntry)) return player;
    }
    return std::nullopt;
}

void MediaController::refresh() { refresh(true); }

void MediaController::refresh(bool showReading) {
    pendingSeek_.reset();
    if (showReading) status_ = Status{Status::Kind::reading, {}, {}};
    // A change seen while a list is out is looked at by one more list once that one answers: a stream of changes
    // would otherwise void every answer before it came.
    if (!showReading && listsOut_ > 0) {
        listAgain_ = true;
        return;
    }
    const int token = ++readToken_;
    ++listsOut_;
    const std::optional<RunningApp> front = services_.workspace->frontmostApp();
    services_.players->list([weak = weak_from_this(), front, token](std::vector<MediaPlayerInfo> players) {
        auto self = weak.lock();
        if (!self) return;
        --self->listsOut_;
        if (self->readToken_ == token) {
            self->choose(front, players, token);
            self->sendHeld();
        }
        if (self->listsOut_ == 0 && std::exchange(self->listAgain_, false)) self->refresh(false);
    });
}

void MediaController::followFrontApp() {
    frontWatch_ = services_.workspace->observe([weak = weak_from_this()](const WorkspaceEvent& event) {
        if (event.kind == WorkspaceEvent::Kind::spaceChanged) return;
        if (auto self = weak.lock()) self->refresh(false);
    });
    playersWatch_ = services_.players->observe([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        // Players changed while none was known (one started, or the session bus came back): the list that follows
        // is waited for as the first one is.
        if (self->player_.empty()) self->listed_ = false;
        self->refresh(false);
    });
    refresh(false);
}

void MediaController::choose(const std::optional<RunningApp>& front, const std::vector<MediaPlayerInfo>& players,
                             int token) {
    const std::string appName = front && !front->name.empty() ? front->name : fallbackAppName;
    frontPlayerApp_.reset();
    std::optional<MediaPlayerInfo> chosen = front ? playerOf(*front, players) : std::nullopt;
    if (chosen) {
        frontPlayerApp_ = front->pid;
    } else {
        // Nothing of the app in front: the player that is playing, preferring the one that played last.
        for (const MediaPlayerInfo& player : players) {
            const bool playing = player.playbackStatus == "Playing";
            if (playing && (!chosen || player.name == lastPlaying_)) chosen = player;
        }
        for (const MediaPlayerInfo& player : players) {
            if (!chosen && player.name == lastPlaying_) chosen = player;
        }
    }
    if (!chosen) {
        player_.clear();
        finish(Status{Status::Kind::unsupported, appName, {}});
        return;
    }
    player_ = chosen->name;
    // A player found where there was none is no longer unsupported: it is being read, and takes commands already.
    if (status_.kind == Status::Kind::unsupported) status_ = Status{Status::Kind::reading, {}, {}};
    read(token);
}

void MediaController::read(int token) {
    services_.players->read(player_, [weak = weak_from_this(), token](std::optional<MediaPlayerState> state,
                                                                      const std::string&) {
        auto self = weak.lock();
        if (!self || self->readToken_ != token) return;
        const std::optional<NowPlaying> now = state ? NowPlaying::from(*state) : std::nullopt;
        if (!now || now->state == NowPlaying::State::stopped) {
            self->finish(Status{Status::Kind::nothingPlaying, {}, {}});
            return;
        }
        if (now->state == NowPlaying::State::playing) self->lastPlaying_ = self->player_;
        self->finish(Status{Status::Kind::playing, {}, *now});
    });
}

void MediaController::finish(Status status) {
    status_ = std::move(status);
    if (onUpdate_) onUpdate_();
}

bool MediaController::seek(double seconds) {
    if (player_.empty() || !std::isfinite(seconds)) return false;
    if (status_.kind != Status::Kind::playing) return false;
    // Players ignore a position past the end, so the end is as far as a turn goes.
    pendingSeek_ = std::clamp(seconds, 0.0, std::max(status_.nowPlaying.duration, 0.0));
    if (!isSeeking_) sendNextSeek();
    return true;
}

void MediaController::sendNextSeek() {
    if (!pendingSeek_ || player_.empty()) {
        isSeeking_ = false;
        return;
    }
    const double position = *pendingSeek_;
    pendingSeek_.reset();
    isSeeking_ = true;
    services_.players->setPosition(player_, position, [weak = weak_from_this()](const std::string& error) {
        auto self = weak.lock();
        if (!self) return;
        if (!error.empty()) self->failed("seek", error, {});
        self->sendNextSeek();
    });
}

bool MediaController::send(MediaCommand command, std::function<void()> tell) {
    if (player_.empty()) {
        // Pressed before the first list answered, or the one that follows a change of players while none was known:
        // the press waits for it (it gives up in bounded time) and goes to the player it finds.
        if (listsOut_ == 0 || listed_) return false;
        heldPresses_.push_back({command, std::move(tell)});
        return true;
    }
    if (status_.kind == Status::Kind::unsupported || status_.kind == Status::Kind::needsPermission) return false;
    services_.players->send(player_, command, [weak = weak_from_this(), tell = std::move(tell)](
                                                  const std::string& error) {
        auto self = weak.lock();
        if (self && !error.empty()) self->failed("transport", error, tell);
    });
    return true;
}

void MediaController::sendHeld() {
    listed_ = true;
    for (HeldPress& press : std::exchange(heldPresses_, {})) {
        if (!send(press.command, press.tell)) failed("transport", "no media player was found", press.tell);
    }
}

void MediaController::failed(const std::string& what, const std::string& error,
                             const std::function<void()>& tell) const {
    logLine("Orvane: " + what + " failed: " + error);
    if (tell) {
        tell();
    } else if (services_.beep) {
        services_.beep();
    }
}

void MediaController::loadArtwork(std::function<void(std::optional<PixelImage>)> deliver) {
    if (status_.kind != Status::Kind::playing || player_.empty()) return deliver(std::nullopt);
    const NowPlaying& now = status_.nowPlaying;
    const std::string key = player_ + "|" + now.title + "|" + now.artist + "|" + now.artworkURL.value_or("");
    if (artworkCache_ && artworkCache_->first == key) return deliver(artworkCache_->second);
    if (!now.artworkURL || !services_.artwork) return deliver(std::nullopt);
    // The load holds the controller until it ends, so a cover that arrives is kept.
    services_.artwork->load(*now.artworkURL, [self = shared_from_this(), key, deliver = std::move(deliver)](
                                                 std::optional<PixelImage> image) {
        if (image) self->artworkCache_ = std::make_pair(key, *image);
        deliver(std::move(image));
    });
}

} // namespace orvane
