#include "UI/Settings/Editor/Model/PlayerPermissions.hpp"

#include "Core/Media/MediaController.hpp"

namespace orvane {

std::string PlayerPermissions::Row::text() const {
    return reachable ? "Seek & artwork allowed" : "Open " + name + " to allow";
}

std::shared_ptr<PlayerPermissions> PlayerPermissions::make(std::shared_ptr<const Workspace> workspace,
                                                           std::shared_ptr<MediaPlayers> mediaPlayers) {
    auto made = std::shared_ptr<PlayerPermissions>(new PlayerPermissions(std::move(workspace), std::move(mediaPlayers)));
    // The installed apps read anew (right after start, the first time) may list players not listed yet.
    if (made->workspace_) {
        made->installedApps_ = made->workspace_->observeInstalledApps([weak = std::weak_ptr(made)] {
            if (const auto self = weak.lock()) self->read();
        });
    }
    return made;
}

PlayerPermissions::PlayerPermissions(std::shared_ptr<const Workspace> workspace,
                                     std::shared_ptr<MediaPlayers> mediaPlayers)
    : workspace_(std::move(workspace)), mediaPlayers_(std::move(mediaPlayers)) {
    listInstalled();
}

void PlayerPermissions::listInstalled() {
    rows_.clear();
    if (!workspace_) return;
    for (const Player& player : players) {
        if (workspace_->installedApp(player.bundleID)) rows_.push_back({player.name, player.bundleID, false});
    }
}

void PlayerPermissions::read() {
    listInstalled();
    if (!mediaPlayers_) {
        if (changed) changed();
        return;
    }
    mediaPlayers_->list([weak = weak_from_this()](std::vector<MediaPlayerInfo> onBus) {
        if (const auto self = weak.lock()) self->take(onBus);
    });
}

void PlayerPermissions::take(const std::vector<MediaPlayerInfo>& onBus) {
    for (Row& row : rows_) {
        // The player's own process when it runs as an app of the desktop, else its installed desktop entry.
        std::vector<RunningApp> forms;
        for (const RunningApp& running : workspace_->runningApps()) {
            if (running.bundleID == row.bundleID) forms.push_back(running);
        }
        if (const auto app = workspace_->installedApp(row.bundleID)) {
            RunningApp installed;
            installed.bundleID = app->bundleID;
            installed.bundleLocation = app->location;
            forms.push_back(installed);
        }
        row.reachable = false;
        for (const RunningApp& form : forms) row.reachable = row.reachable || MediaController::playerOf(form, onBus);
    }
    if (changed) changed();
}

} // namespace orvane
