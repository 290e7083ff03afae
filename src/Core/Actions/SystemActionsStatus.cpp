// The live pass of SystemActions: what each Action slice shows when a Ring opens over the app in front.
#include "Base/Support/Overloaded.hpp"
#include "Core/Actions/AppName.hpp"
#include "Core/Actions/SystemActionTexts.hpp"
#include "Core/Actions/SystemActions.hpp"
#include "Core/Ring/UrlReference.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvane {
namespace {

std::string onOff(bool on) { return on ? "Now on" : "Now off"; }

// Identifiers that are always offered and show nothing of their own.
constexpr std::array<std::string_view, 11> kPlain{
    "pickColor",  "grabText",   "cleanMode", "plainPaste",    "ejectExternal", "panicMute",
    "lockScreen", "hideOthers", "nextTrack", "previousTrack", "emptyTrash"};

// An identifier in this list gets an empty Status before any service is asked, so its slice is
// offered even where performing it may fail.
bool isPlain(const std::string& id) { return std::find(kPlain.begin(), kPlain.end(), id) != kPlain.end(); }

} // namespace

// Without a workspace there is no session app, and whatever needs one then reports its own reason.
void SystemActions::beginLooking() {
    beginLooking(services_.workspace ? services_.workspace->frontmostApp() : std::nullopt);
}

// Starts a session over the given app, or over none. When the pointer can't be located, origin_
// keeps its former value. The cached window answer belongs to the former app, so it has to be
// dropped here.
void SystemActions::beginLooking(std::optional<RunningApp> front) {
    app_ = std::move(front);
    if (services_.pointer) {
        if (const auto location = services_.pointer->pointerLocation()) origin_ = *location;
    }
    focusedWindow_.reset();
}

// The groups are cleared before the pass and not after it: performSystem looks an identifier up in
// groups_ first, so what the pass leaves there must last until the user picks a slice.
Ring SystemActions::live(const Ring& ring) {
    beginLooking();
    groups_.clear();
    return resolveActions(ring, true);
}

// An empty `front` means that no app is in front; the workspace is not asked instead.
Ring SystemActions::liveOver(const Ring& ring, const std::optional<RunningApp>& front) {
    beginLooking(front);
    groups_.clear();
    return resolveActions(ring, true);
}

// Updates the Ring within the running session: app_, origin_ and groups_ stay as they are, and
// only the focused window is asked about afresh. Smart slices are returned untouched, so the Ring
// passed in should be one that `live` or `liveOver` already resolved.
Ring SystemActions::refreshActions(const Ring& ring) {
    focusedWindow_.reset();
    return resolveActions(ring, false);
}

// Once app_ is empty, postToSessionApp refuses to send until another session begins. The origin
// and the cached window answer stay until beginLooking runs.
void SystemActions::endSession() {
    groups_.clear();
    app_.reset();
}

// Replaces the session app and the origin as a side effect, but leaves groups_ alone.
std::optional<std::string> SystemActions::unavailableReason(const RingAction& action) {
    beginLooking();
    return status(action).unavailable;
}

Ring SystemActions::resolveActions(const Ring& ring, bool resolveSmart) {
    std::vector<RingSlice> slots;
    slots.reserve(ring.slots().size());
    for (const auto& slice : ring.slots()) slots.push_back(resolve(slice, resolveSmart));
    // Only the Ring's own construction is guarded; an exception from resolving a slice above
    // reaches the caller. Just the new slots are moved from, so `ring` is still whole for the
    // fallback.
    try {
        return Ring(ring.name(), std::move(slots), ring.centerKnob());
    } catch (const std::exception&) {
        // A live child the Ring's checks refuse: the Ring is shown as compiled.
        return ring;
    }
}

// Walks groups recursively. The smart mark is tested before the kind, so a smart slice is handed
// to groups_ or returned whole and never has its children resolved one by one here.
RingSlice SystemActions::resolve(const RingSlice& slice, bool resolveSmart) {
    if (slice.smart) {
        if (!resolveSmart) return slice;
        const auto settings = services_.smartGroupSettings ? services_.smartGroupSettings() : SmartGroups::Settings{};
        return groups_.resolve(slice, *slice.smart, app_, settings);
    }
    if (const auto* children = slice.kind.asGroup()) {
        std::vector<RingSlice> resolved;
        resolved.reserve(children->size());
        for (const auto& child : *children) resolved.push_back(resolve(child, resolveSmart));
        RingSlice group = slice;
        // A group none of whose children can run says why with its first child's reason.
        const bool noneRuns = !resolved.empty() && std::all_of(resolved.begin(), resolved.end(), [](const RingSlice& c) {
            return c.unavailable.has_value();
        });
        // With children refused for "No sound output" and "Folder not found", the group says "No
        // sound output". One child that can run leaves the group's own reason as it came in. This
        // must be read before `resolved` is moved from below.
        if (noneRuns) group.unavailable = resolved.front().unavailable;
        group.kind = RingSlice::Kind::group(std::move(resolved));
        return group;
    }
    if (const auto* action = slice.kind.asAction()) {
        auto s = status(*action);
        // A reason found now wins over the one the slice carries, which is passed on when there is
        // none.
        return slice.withTitle(std::move(s.title), s.unavailable ? s.unavailable : slice.unavailable,
                               std::move(s.detail));
    }
    return slice;
}

// Only asks and runs nothing. Each alternative has to return a Status, since std::visit needs one
// result type.
SystemActions::Status SystemActions::status(const RingAction& action) {
    const auto* workspace = services_.workspace.get();
    return std::visit(
        Overloaded{
            [&](const RingAction::System& a) { return systemStatus(a.id); },
            [&](const RingAction::Keystroke&) {
                return app_ ? Status{} : Status{std::nullopt, "No app to send to", std::nullopt};
            },
            [&](const RingAction::App& a) {
                // Right after start the installed apps may still be being read: the app opens once they are.
                if (!workspace || (workspace->installedAppsKnown() && !workspace->installedApp(a.bundleID)))
                    return Status{{}, "App not installed", {}};
                return Status{};
            },
            [](const RingAction::Shortcut&) { return Status{{}, texts::noShortcuts, {}}; },
            [&](const RingAction::Folder& a) {
                if (!services_.opener || !services_.opener->isFolder(a.path)) return Status{{}, "Folder not found", {}};
                return Status{};
            },
            [&](const RingAction::Link& a) {
                if (!UrlReference::parse(a.url) || !services_.opener || !services_.opener->canOpenLink(a.url)) {
                    return Status{{}, "No app opens this link", {}};
                }
                return Status{};
            },
            [](const RingAction::Scene&) { return Status{{}, {}, "Runs in order"}; },
            [&](const RingAction::Menu& a) {
                // A menu command belongs to one app: with another app in front, or none, the slice
                // names the app to open it over.
                if (app_ && app_->bundleID == a.bundleID) return Status{};
                return Status{{}, "Open over " + appName(workspace, a.bundleID), {}};
            },
        },
        action.value());
}

// The order matters: plain identifiers, the desktop icons and the screenshot are answered before
// texts::notOnThisComputer is asked. An identifier that no branch knows ends as unavailable.
SystemActions::Status SystemActions::systemStatus(const std::string& id) {
    if (isPlain(id)) return {};
    if (id == "hideDesktop") {
        const auto hidden = services_.desktopHidden ? services_.desktopHidden() : std::nullopt;
        if (!hidden) return {{}, texts::noDesktopIcons, {}};
        return {*hidden ? "Show Desktop Icons" : "Hide Desktop Icons", {}, {}};
    }
    if (id == "screenshot") {
        const auto& workspace = services_.workspace;
        if (!workspace || (workspace->installedAppsKnown() && !screenshotTool(*workspace)))
            return {{}, texts::noScreenshotTool, {}};
        return {};
    }
    if (const auto reason = texts::notOnThisComputer(id)) return {{}, *reason, {}};
    if (id == "darkMode") {
        if (!services_.colorScheme) return {{}, texts::noColorScheme, {}};
        return {{}, {}, onOff(services_.colorScheme->current() == ColorScheme::dark)};
    }
    if (id == "nightShift") {
        // An unreadable state counts as unavailable, in step with toggleNightLight, which fails
        // without a state to flip.
        const auto on = services_.nightLight ? services_.nightLight->isEnabled() : std::nullopt;
        if (!on) return {{}, texts::noNightLight, {}};
        return {{}, {}, onOff(*on)};
    }
    if (id == "micMute") {
        const auto muted = services_.microphone ? services_.microphone->isMuted() : std::nullopt;
        if (!muted) return {{}, "This microphone can't be muted", {}};
        // The title says what a press will do and the detail what holds now: a muted microphone
        // shows "Unmute Mic" and "Mic is muted".
        return {*muted ? "Unmute Mic" : "Mute Mic", {}, *muted ? "Mic is muted" : "Mic is live"};
    }
    if (id == "outputMute") {
        const auto device = outputDevice();
        if (!device) return {{}, "No sound output", {}};
        // A device is only returned when services_.audio is set, so no further null check is
        // needed.
        const auto muted = services_.audio->isMuted(*device, AudioScope::output);
        if (!muted) return {{}, "This output can't be muted", {}};
        return {*muted ? "Unmute Sound" : "Mute Sound", {}, {}};
    }
    if (id == "snapLeft" || id == "snapRight" || id == "snapMaximize" || id == "snapCenter") {
        if (!hasFocusedWindow()) return {{}, "No window to move here", {}};
        return {};
    }
    if (id == "hiddenFiles") {
        // No file manager shares where it keeps this choice, so there is no state to show.
        if (!isFileManager()) return {{}, texts::worksInFileManagers, {}};
        return {};
    }
    if (id == "newTab" || id == "closeTab" || id == "reopenTab") {
        if (!isBrowser()) return {{}, "Works in a web browser", {}};
        return {};
    }
    if (id == "playPause") {
        if (!followsSessionApp()) return {};
        // followsSessionApp was true, so services_.media is set.
        const auto& media = services_.media->status();
        if (media.kind != MediaController::Status::Kind::playing) return {};
        const auto& now = media.nowPlaying;
        // The kind can be `playing` while the track itself is not: the slice then offers "Play"
        // and still shows the track's title.
        Status s{now.state == NowPlaying::State::playing ? "Pause" : "Play", {}, {}};
        if (!now.title.empty()) s.detail = now.title;
        return s;
    }
    return {{}, "Not available yet", {}};
}

// An empty device name counts as no output. toggleOutputMute relies on this check too before it
// uses services_.audio.
std::optional<std::string> SystemActions::outputDevice() const {
    if (!services_.audio) return std::nullopt;
    std::optional<std::string> device = services_.audio->defaultDevice(AudioScope::output);
    if (!device || device->empty()) return std::nullopt;
    return device;
}

bool SystemActions::hasFocusedWindow() {
    // A false answer is cached as well, so four snap slices in one pass ask the platform at most
    // once.
    if (!focusedWindow_) focusedWindow_ = app_ && services_.focusedWindow && services_.focusedWindow(app_->pid);
    return *focusedWindow_;
}

bool SystemActions::isBrowser() const {
    if (!app_ || app_->bundleID.empty()) return false;
    if (services_.appRingSettings) {
        const auto settings = services_.appRingSettings();
        // The user's choice decides both ways: a known browser set to another preset is not
        // treated as one.
        if (const auto choice = settings.custom.find(app_->bundleID); choice != settings.custom.end()) {
            return choice->second == AppRingChoice::browser;
        }
    }
    return bundleIDs(AppRingFamily::browser).contains(app_->bundleID);
}

bool SystemActions::isFileManager() const {
    static constexpr std::array<std::string_view, 4> kFileManagers{"org.gnome.Nautilus", "org.kde.dolphin",
                                                                   "org.xfce.thunar", "org.nemo.Nemo"};
    if (!app_) return false;
    return std::find(kFileManagers.begin(), kFileManagers.end(), app_->bundleID) != kFileManagers.end();
}

bool SystemActions::followsSessionApp() const {
    if (!services_.media) return false;
    // The controller follows the app when the player it settled on belongs to that app; with no app in front, the
    // player it fell back to counts.
    const auto playerApp = services_.media->frontPlayerApp();
    // With app 500 in front, a player of 500 matches, while one of 700 or none does not.
    // `transport` uses the same test to decide whether to tell the player first.
    return app_ ? playerApp == app_->pid : !playerApp.has_value();
}

} // namespace orvane
