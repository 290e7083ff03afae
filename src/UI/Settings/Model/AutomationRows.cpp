/*
 * Builds the card's rows from the players on the bus and a test for installed apps. Bus names are
 * first cut down to player names, which are then matched with the table of known players; whatever
 * matches none is listed after them.
 */
#include "UI/Settings/Model/AutomationRows.hpp"

#include <algorithm>

namespace orvane {

namespace {

constexpr std::string_view kMprisPrefix = "org.mpris.MediaPlayer2.";

// The player part of a bus name: "vlc" for "org.mpris.MediaPlayer2.vlc.instance4211".
std::string playerName(const std::string& busName) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Other names pass unchanged.
    if (busName.rfind(kMprisPrefix, 0) != 0) return busName;
    const std::string rest = busName.substr(kMprisPrefix.size());
    // Without a further dot, find gives npos and the whole rest is kept.
    return rest.substr(0, rest.find('.'));
}

std::string capitalised(std::string text) {
    // Changes ASCII letters only.
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') text.front() = char(text.front() - 'a' + 'A');
    return text;
}

} // namespace

const std::vector<AutomationRows::Target>& AutomationRows::knownTargets() {
    static const std::vector<Target> targets{
        {"com.spotify.client", "Spotify", "Seek, artwork and what's playing", "dot.radiowaves.left.and.right",
         "spotify"},
        {"org.videolan.vlc", "VLC", "Seek and what's playing", "play.rectangle", "vlc"},
    };
    return targets;
}

std::vector<AutomationRows::Row> AutomationRows::rows(const std::vector<MediaPlayerInfo>& players,
                                                      const std::function<bool(const std::string&)>& isInstalled) {
    std::vector<std::string> running;
    for (const auto& player : players) running.push_back(playerName(player.name));
    const auto isRunning = [&](const std::string& name) {
        return std::find(running.begin(), running.end(), name) != running.end();
    };

    std::vector<Row> result;
    // Going through the table rather than the bus gives a known player one row however many
    // instances run.
    for (const auto& target : knownTargets()) {
        if (isRunning(target.mprisName)) {
            result.push_back({target, State::allowed, true});
        } else if (isInstalled && isInstalled(target.bundleID)) {
            // Reached only when the player is not running. With no test given, such players are
            // left out.
            result.push_back({target, State::openAppToCheck, true});
        }
    }
    std::vector<std::string> others;
    for (const auto& name : running) {
        const bool known = std::any_of(knownTargets().begin(), knownTargets().end(),
                                       [&](const Target& target) { return target.mprisName == name; });
        // Two instances of an unknown player also share a row.
        if (!known && std::find(others.begin(), others.end(), name) == others.end()) others.push_back(name);
    }
    std::sort(others.begin(), others.end());
    for (const auto& name : others) {
        // An unknown player has no bundle identifier; its name is capitalised for display, while
        // the MPRIS name stays as found.
        result.push_back({{"", capitalised(name), "Seek and what's playing", "music.note", name}, State::allowed, true});
    }
    // Each row was added with a divider, so the last one loses it here; back() needs a list that
    // is not empty.
    if (!result.empty()) result.back().divider = false;
    return result;
}

} // namespace orvane
