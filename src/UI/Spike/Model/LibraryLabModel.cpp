/*
 * Works out the contents of the App Ring, Action and Knob lists and carries out the changes and
 * runs they offer. A settings change reads the current App Ring settings, edits that copy and
 * writes it back whole. Between calls the model keeps only its services, the search text, the last
 * outcome, the player states and the pending refresh. Player states arrive later than they are
 * asked for: readPlayers() stores them when the bus answers, and appRings() reads what is stored.
 */
#include "UI/Spike/Model/LibraryLabModel.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Media/MediaController.hpp"
#include "Core/Ring/Ring.hpp"

#include <algorithm>
#include <cctype>

namespace orvane {

namespace {

// The lambda takes unsigned char because toupper is undefined for negative values, which bytes
// outside ASCII can be where char is signed.
std::string upperCased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return result;
}

// Players answer on the session bus without a consent of their own: one that runs is allowed.
std::string playerText(LibraryLabModel::PlayerPermission state, const std::string& name) {
    if (state == LibraryLabModel::PlayerPermission::granted) return "Seek and artwork allowed";
    return "Open " + name + " to allow Seek and artwork";
}

} // namespace

// appRings and setAppRings must be set, as they are called without a check. The other services may
// be empty, and each use tests for that first.
LibraryLabModel::LibraryLabModel(Services services) : services_(std::move(services)) {}

std::map<std::string, std::string> LibraryLabModel::installedIndex() const {
    // One pass over the installed apps serves every family, player and choice row.
    std::map<std::string, std::string> installed;
    if (!services_.workspace) return installed;
    for (const InstalledApp& app : services_.workspace->installedApps()) {
        if (app.bundleID.empty()) continue;
        // The name falls back from the app's own name to its file name without extension, then to
        // its identifier: an unnamed app at "/apps/editor.desktop" is listed as "editor".
        std::string name = app.name.empty() ? app.location.stem().string() : app.name;
        // emplace keeps the first entry, so a second app with the same identifier does not change
        // the name.
        installed.emplace(app.bundleID, name.empty() ? app.bundleID : std::move(name));
    }
    return installed;
}

std::string LibraryLabModel::installedNames(AppRingFamily family, const std::map<std::string, std::string>& installed) {
    std::vector<std::string> names;
    for (const std::string& id : bundleIDs(family)) {
        if (const auto found = installed.find(id); found != installed.end()) names.push_back(found->second);
    }
    if (names.empty()) return "None of its apps are installed";
    // Plain byte order puts capitals before small letters: "alpha" and "Beta" come out as
    // "Installed here: Beta, alpha".
    std::sort(names.begin(), names.end());
    std::string text = "Installed here: ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    return text;
}

LibraryLabModel::AppRingLists LibraryLabModel::appRings() const {
    const AppRingSettings settings = services_.appRings();
    const auto installed = installedIndex();
    AppRingLists lists;
    for (AppRingFamily family : EnumCases<AppRingFamily>::values) {
        lists.families.push_back({family, std::string(title(family)), settings.enabled.contains(family),
                                  installedNames(family, installed)});
    }
    if (settings.enabled.contains(AppRingFamily::media)) {
        for (const Player& player : players) {
            if (!installed.contains(player.bundleID)) continue;
            const auto known = permissions_.find(player.bundleID);
            // A player with no stored state has not been covered by a bus answer yet and counts as
            // not running.
            const auto state = known == permissions_.end() ? PlayerPermission::notRunning : known->second;
            lists.players.push_back({player.bundleID, player.name, state, playerText(state, player.name)});
        }
    }
    // The map keeps its identifiers sorted by plain comparison.
    for (const auto& [id, choice] : settings.custom) {
        // A choice outlives its app: when the app is not installed the row stays, with the
        // identifier as its name. The view compares the two to avoid showing the identifier twice.
        const auto found = installed.find(id);
        lists.choices.push_back({id, found == installed.end() ? id : found->second, choice});
    }
    return lists;
}

// Player rows are listed only while media is on, so turning it on is the moment to ask for their
// states. Turning it off leaves the stored states alone.
void LibraryLabModel::setFamily(AppRingFamily family, bool enabled) {
    AppRingSettings settings = services_.appRings();
    if (enabled) {
        settings.enabled.insert(family);
    } else {
        settings.enabled.erase(family);
    }
    services_.setAppRings(settings);
    if (enabled && family == AppRingFamily::media) readPlayers();
}

void LibraryLabModel::setChoice(const std::string& bundleID, AppRingChoice choice) {
    AppRingSettings settings = services_.appRings();
    settings.custom[bundleID] = choice;
    services_.setAppRings(settings);
}

void LibraryLabModel::removeChoice(const std::string& bundleID) {
    AppRingSettings settings = services_.appRings();
    // Removing an identifier that has no choice writes nothing, so it sets off no settings change.
    if (settings.custom.erase(bundleID) == 0) return;
    services_.setAppRings(settings);
}

// The first family that lists the app decides. Its raw value is looked up as a choice and
// dereferenced unchecked, so every family needs a choice with the same raw value. The prefix test
// after the loop catches identifiers that no family lists.
AppRingChoice LibraryLabModel::derivedChoice(const std::string& bundleID) {
    for (AppRingFamily family : EnumCases<AppRingFamily>::values) {
        if (bundleIDs(family).contains(bundleID)) return *appRingChoiceFromRaw(rawValue(family));
    }
    if (bundleID.starts_with("com.jetbrains.")) return AppRingChoice::code;
    return AppRingChoice::everyday;
}

// Adding an app that already has a choice replaces that choice with the derived preset.
void LibraryLabModel::addApp(const std::string& bundleID) {
    if (!RingAction::app(bundleID).isValid()) return;
    setChoice(bundleID, derivedChoice(bundleID));
}

// `done` runs at once when there is no player service, and otherwise after the new states are
// stored, so it can read them through appRings(). It is not called if the model is gone by then.
void LibraryLabModel::readPlayers(std::function<void()> done) {
    if (!services_.players) {
        if (done) done();
        return;
    }
    services_.players->list([this, alive = std::weak_ptr(alive_), done = std::move(done)](
                                std::vector<MediaPlayerInfo> found) {
        // This test must come before any use of members: the answer may arrive after the model's
        // end, when `this` no longer points at anything.
        if (alive.expired()) return;
        const std::vector<RunningApp> running = services_.workspace ? services_.workspace->runningApps()
                                                                    : std::vector<RunningApp>{};
        // Every player in the table gets a new state, so one that has quit since the last read
        // goes back to not running.
        permissions_.clear();
        for (const Player& player : players) {
            // A player counts once it runs and answers on the bus; it needs no consent of its own.
            auto state = PlayerPermission::notRunning;
            for (const RunningApp& app : running) {
                if (app.bundleID == player.bundleID && MediaController::playerOf(app, found)) {
                    state = PlayerPermission::granted;
                }
            }
            permissions_[player.bundleID] = state;
        }
        if (done) done();
    });
}

// The first match wins: a reason it cannot run, then what it may ask for, then that it asks before
// running. An `asks` of "Use the camera" reads "May ask to use the camera".
std::string LibraryLabModel::detail(const ActionLibrary::Entry& entry, const std::optional<std::string>& reason) {
    if (reason) return *reason;
    if (entry.asks && !entry.asks->empty()) {
        std::string asks = *entry.asks;
        asks[0] = char(std::tolower(static_cast<unsigned char>(asks[0])));
        return "May ask to " + asks;
    }
    if (entry.isDestructive) return "Asks before running";
    return "Ready";
}

// The search runs once and its hits are then dealt out by category. Sections follow the enum's
// order, rows keep the search's order, and categories without hits are dropped.
std::vector<LibraryLabModel::ActionSection> LibraryLabModel::actionSections() const {
    const std::vector<ActionLibrary::Entry> result = ActionLibrary::search(query_);
    std::vector<ActionSection> sections;
    for (ActionLibrary::Category category : EnumCases<ActionLibrary::Category>::values) {
        ActionSection section{upperCased(title(category)), {}};
        for (const ActionLibrary::Entry& entry : result) {
            if (entry.category != category) continue;
            const auto reason = services_.actions ? services_.actions->unavailableReason(RingAction::system(entry.id))
                                                  : std::nullopt;
            section.rows.push_back({entry.id, entry.title, entry.symbol, detail(entry, reason), reason.has_value()});
        }
        if (!section.rows.empty()) sections.push_back(std::move(section));
    }
    return sections;
}

std::optional<std::string> LibraryLabModel::noMatch() const {
    if (!ActionLibrary::search(query_).empty()) return std::nullopt;
    return "No actions match “" + query_ + "”";
}

std::string LibraryLabModel::outcomeLine(const std::string& title, const ActionOutcome& outcome) {
    switch (outcome.kind()) {
    case ActionOutcome::Kind::done: return title + ": done";
    case ActionOutcome::Kind::sent: return title + ": sent";
    // A failure leaves the switch to use the outcome's own message. Without a default label,
    // compilers can warn about a kind that is not handled here.
    case ActionOutcome::Kind::failed: break;
    }
    return title + ": " + outcome.message();
}

std::string LibraryLabModel::run(const std::string& id) {
    const ActionLibrary::Entry* entry = ActionLibrary::entry(id);
    // An unknown identifier or a missing back-end returns an empty string and leaves the last
    // outcome and any pending refresh as they were.
    if (!entry || !services_.actions) return {};
    lastRun_ = outcomeLine(entry->title, services_.actions->perform(RingAction::system(id)));
    // Runs in quick succession share one refresh, a moment after the last of them.
    if (services_.scheduler) {
        // onRefresh is tested when the task fires, so it may be set after a run has begun.
        refresh_ = services_.scheduler->after(refreshDelay, [this] {
            if (onRefresh) onRefresh();
        });
    }
    return *lastRun_;
}

std::vector<LibraryLabModel::KnobRow> LibraryLabModel::knobs() const {
    const auto& entries = KnobLibrary::entries();
    // Read through a Ring of the whole catalog, eight Knobs to a Group, so every Knob is read the way a Ring reads it.
    std::vector<RingSlice> slots;
    // With groups of eight, 20 entries start groups at 0, 8 and 16, holding 8, 8 and 4 Knobs. The
    // min keeps the last group inside the catalog, and the start index makes each group's
    // identifier unique.
    for (std::size_t first = 0; first < entries.size(); first += Ring::kMaxGroupSize) {
        std::vector<RingSlice> children;
        for (std::size_t i = first; i < std::min(entries.size(), first + Ring::kMaxGroupSize); ++i) {
            children.push_back(KnobLibrary::slice(entries[i].id));
        }
        RingSlice group = RingSlice::empty("knobs" + std::to_string(first));
        group.kind = RingSlice::Kind::group(std::move(children));
        slots.push_back(std::move(group));
    }
    while (slots.size() < Ring::kSlotCount) slots.push_back(RingSlice::empty("empty" + std::to_string(slots.size())));
    Ring live("Knob Library", std::move(slots));
    if (services_.knobs) {
        // Without a controller the Ring stays as built from the catalog, and the rows are filled
        // from that.
        if (const auto controller = services_.knobs()) live = controller->live(live, {});
    }
    // The map points into `live`, so the Ring must not be replaced or changed from here until the
    // rows are built.
    std::map<std::string, const RingSlice*> read;
    for (const RingSlice& slot : live.slots()) {
        if (const auto* children = slot.kind.asGroup()) {
            for (const RingSlice& child : *children) {
                if (const auto* knob = child.kind.asKnob()) read.emplace(knob->id(), &child);
            }
        }
    }
    std::vector<KnobRow> rows;
    // Going through the catalog again keeps its order, which the map, sorted by identifier, has
    // lost.
    for (const KnobLibrary::Entry& entry : entries) {
        KnobRow row{entry.id, entry.title, entry.symbol, entry.summary, std::nullopt, std::nullopt, std::nullopt};
        if (const auto found = read.find(entry.id); found != read.end()) {
            const RingSlice& slice = *found->second;
            row.unavailable = slice.unavailable;
            // A Knob that cannot be read carries its reason and no value, so a row never shows
            // both. The dereference below relies on the map holding only slices that are Knobs.
            if (!slice.unavailable) {
                row.live = *slice.kind.asKnob();
                row.detail = slice.detail;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace orvane
