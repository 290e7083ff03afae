#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Actions/SystemActions.hpp"
#include "Core/Knob/KnobController.hpp"
#include "Core/Ring/AppRingChoice.hpp"
#include "Core/Ring/AppRingFamily.hpp"
#include "Core/Ring/AppRingSettings.hpp"
#include "Platform/MediaPlayers.hpp"
#include "Platform/Workspace.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The rules of the lab's Libraries & App Rings tab: the App Ring families with the apps of each installed here,
// the media players' state, the per-app choices, the Action library whose rows really run their Action through
// the Action back-end, and the Knob library with each Knob's live value. Every change is a settings write of the
// App Ring settings. Nothing is cached: each list is worked out afresh when asked. Main thread only.
class LibraryLabModel {
public:
    struct Services {
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<MediaPlayers> players;
        std::shared_ptr<SystemActions> actions;
        // A new Knob controller over the program's Knob targets.
        std::function<std::unique_ptr<KnobController>()> knobs;
        std::function<AppRingSettings()> appRings;
        std::function<void(const AppRingSettings&)> setAppRings;
        std::shared_ptr<Scheduler> scheduler;
    };

    struct Player {
        const char* bundleID;
        const char* name;
    };
    // The media players the App Rings support, in order.
    static constexpr Player players[] = {
        {"com.apple.Music", "Music"}, {"com.spotify.client", "Spotify"}, {"org.videolan.vlc", "VLC"}};

    struct FamilyRow {
        AppRingFamily family;
        std::string title;
        bool enabled = false;
        std::string installed; // "Installed here: …" or "None of its apps are installed"
        friend bool operator==(const FamilyRow&, const FamilyRow&) = default;
    };
    // Players answer on the session bus without a consent of their own: one that runs is allowed.
    enum class PlayerPermission { granted, notRunning };
    struct PlayerRow {
        std::string bundleID;
        std::string name;
        PlayerPermission state = PlayerPermission::notRunning;
        std::string text;
        friend bool operator==(const PlayerRow&, const PlayerRow&) = default;
    };
    struct ChoiceRow {
        std::string bundleID;
        std::string name;
        AppRingChoice choice = AppRingChoice::everyday;
        friend bool operator==(const ChoiceRow&, const ChoiceRow&) = default;
    };
    struct AppRingLists {
        std::vector<FamilyRow> families;
        // Only while the media family is on: the installed players.
        std::vector<PlayerRow> players;
        std::vector<ChoiceRow> choices;
    };

    struct ActionRow {
        std::string id;
        std::string title;
        std::string symbol;
        std::string detail;
        // The detail says why it cannot run now; "Run" is off.
        bool unavailable = false;
        friend bool operator==(const ActionRow&, const ActionRow&) = default;
    };
    struct ActionSection {
        std::string heading; // the category's title in upper case
        std::vector<ActionRow> rows;
        friend bool operator==(const ActionSection&, const ActionSection&) = default;
    };

    struct KnobRow {
        std::string id;
        std::string title;
        std::string symbol;
        std::string summary;
        // The Knob as read now with what it says of its value, or why it cannot be read now.
        std::optional<RingKnob> live;
        std::optional<std::string> detail;
        std::optional<std::string> unavailable;
        friend bool operator==(const KnobRow&, const KnobRow&) = default;
    };

    // A Run's refresh of the Action rows waits this long, so the rows show the state the Action left.
    static constexpr double refreshDelay = 0.6;

    explicit LibraryLabModel(Services services);

    AppRingLists appRings() const;
    static std::string installedNames(AppRingFamily family, const std::map<std::string, std::string>& installed);
    void setFamily(AppRingFamily family, bool enabled);
    void setChoice(const std::string& bundleID, AppRingChoice choice);
    void removeChoice(const std::string& bundleID);
    // Adds an app chosen by the user with the preset of its family (Everyday when none covers it); an identifier
    // that is no valid app identifier changes nothing.
    void addApp(const std::string& bundleID);
    static AppRingChoice derivedChoice(const std::string& bundleID);

    // Asks the bus which players run, then calls `done`.
    void readPlayers(std::function<void()> done = {});

    const std::string& query() const { return query_; }
    void setQuery(std::string query) { query_ = std::move(query); }
    std::vector<ActionSection> actionSections() const;
    // "No actions match “…”" when the query matches nothing.
    std::optional<std::string> noMatch() const;
    // Runs the catalog Action and returns the outcome line; the rows refresh a moment after the last Run.
    std::string run(const std::string& id);
    const std::optional<std::string>& lastRun() const { return lastRun_; }
    static std::string outcomeLine(const std::string& title, const ActionOutcome& outcome);
    static std::string detail(const ActionLibrary::Entry& entry, const std::optional<std::string>& reason);
    // Called when the Action rows should be built again.
    std::function<void()> onRefresh;

    std::vector<KnobRow> knobs() const;

private:
    std::map<std::string, std::string> installedIndex() const;

    Services services_;
    std::string query_;
    std::optional<std::string> lastRun_;
    std::map<std::string, PlayerPermission> permissions_;
    ScopedTask refresh_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orvane
