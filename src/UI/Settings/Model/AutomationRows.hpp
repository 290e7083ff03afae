#pragma once

#include "Platform/MediaPlayers.hpp"

#include <functional>
#include <string>
#include <vector>

namespace orvane {

// The Automation card of the Permissions pane on Linux. No app is scripted here: what the program drives is the
// media players, over MPRIS on the session bus, which asks no one's consent. So a player found on the bus is
// allowed, and a known player that is installed but not running cannot be judged until it runs.
struct AutomationRows {
    struct Target {
        std::string bundleID;
        std::string name;
        std::string purpose;
        std::string symbol;
        // The player's MPRIS name ("org.mpris.MediaPlayer2." + this, an instance suffix allowed).
        std::string mprisName;

        bool operator==(const Target&) const = default;
    };

    enum class State { allowed, openAppToCheck };

    struct Row {
        Target target;
        State state = State::openAppToCheck;
        bool divider = false;

        bool operator==(const Row&) const = default;
    };

    static constexpr const char* openAppToCheckText = "Open app to check";

    // The players the program knows by name, in the order shown.
    static const std::vector<Target>& knownTargets();

    // The known players that are installed or found on the bus, in table order, then every other player on the
    // bus by name; a divider under each row but the last.
    static std::vector<Row> rows(const std::vector<MediaPlayerInfo>& players,
                                 const std::function<bool(const std::string& bundleID)>& isInstalled);
};

} // namespace orvane
