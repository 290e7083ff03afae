#pragma once

#include "Platform/MediaPlayers.hpp"
#include "Platform/Workspace.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// Whether the media Knobs and Actions can reach each supported player. On this desktop players are driven over
// the session bus (MPRIS) and need no one's consent, so nothing ever prompts: a player is reachable while it runs
// and offers itself on the bus, and one that is installed but not running says so. Main thread only.
class PlayerPermissions : public std::enable_shared_from_this<PlayerPermissions> {
public:
    struct Player {
        const char* name;
        const char* bundleID;
    };
    static constexpr Player players[] = {
        {"Music", "com.apple.Music"}, {"Spotify", "com.spotify.client"}, {"VLC", "org.videolan.vlc"}};

    // One installed player as listed.
    struct Row {
        std::string name;
        std::string bundleID;
        // Offers itself on the bus now; false until the first read has come back.
        bool reachable = false;
        // "Seek & artwork allowed", or "Open <name> to allow".
        std::string text() const;
        bool operator==(const Row&) const = default;
    };

    static std::shared_ptr<PlayerPermissions> make(std::shared_ptr<const Workspace> workspace,
                                                   std::shared_ptr<MediaPlayers> mediaPlayers);

    // The installed players in table order; a player that is not installed has no row.
    const std::vector<Row>& rows() const { return rows_; }
    // Lists the installed players again and asks the bus which run; `changed` hears when the answer is in. Never
    // prompts. Runs by itself whenever the installed apps are read.
    void read();
    std::function<void()> changed;

private:
    PlayerPermissions(std::shared_ptr<const Workspace> workspace, std::shared_ptr<MediaPlayers> mediaPlayers);
    void listInstalled();
    void take(const std::vector<MediaPlayerInfo>& onBus);

    std::shared_ptr<const Workspace> workspace_;
    std::shared_ptr<MediaPlayers> mediaPlayers_;
    std::vector<Row> rows_;
    Connection installedApps_;
};

} // namespace orvane
