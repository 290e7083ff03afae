/*
 * Builds the live children of a Smart Group and keeps the closures that carry them out. resolve
 * chooses a builder by group; outputs, apps and clips pass each child through actionChild, which
 * files its closure under a fresh identifier for action() to find later, while audioApps makes
 * knobs and files no closure. Closures hold identifiers rather than the objects listed, and look
 * these up again when run, since apps and clips can go while the Ring is open. Actions and icons
 * pile up over several resolve calls until clear() drops both.
 */
#include "Core/Actions/SmartGroups.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Audio/AppVolumeTarget.hpp"
#include "Core/Audio/AudioInventory.hpp"

#include <algorithm>
#include <set>

namespace orvane {
namespace {

constexpr std::int32_t kPasteKey = 9; // V

// Created on first use and shared by every SmartGroups object, so clear() on one of them empties
// the icons of all.
std::map<std::string, std::string>& iconTable() {
    static std::map<std::string, std::string> table;
    return table;
}

std::string appTitle(const RunningApp& app) { return app.name.empty() ? "App" : app.name; }

// The clip as one line: its words with single spaces between them.
std::string clipTitle(const std::string& text) {
    std::string line;
    for (const auto& word : text::words(text)) line += (line.empty() ? "" : " ") + word;
    return line.empty() ? "Text clip" : line;
}

} // namespace

const std::map<std::string, std::string>& SmartGroups::icons() { return iconTable(); }

void SmartGroups::clear() {
    actions_.clear();
    iconTable().clear();
}

// The pointer leads into the map: adding children leaves it valid, clear() does not.
const SmartGroups::Action* SmartGroups::action(const std::string& id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : &found->second;
}

RingSlice SmartGroups::resolve(const RingSlice& slice, SmartGroup group, const std::optional<RunningApp>& app,
                               const Settings& settings) {
    std::vector<RingSlice> children;
    std::optional<std::string> empty;
    switch (group) {
    case SmartGroup::outputs:
        children = outputs(settings);
        empty = "No sound outputs";
        break;
    case SmartGroup::apps:
        children = apps();
        empty = "No running apps";
        break;
    case SmartGroup::clips:
        children = clips(app, settings);
        empty = settings.recentClips ? "Copy some text first" : "Enable Recent Clips in General";
        break;
    case SmartGroup::audioApps:
        children = audioApps();
        empty = "No active audio apps";
        break;
    }
    // Copying the slice keeps its other fields; only the kind and the unavailable reason are
    // replaced, so a reason it carried before is dropped once there are children.
    RingSlice live = slice;
    live.kind = RingSlice::Kind::group(children);
    live.unavailable = children.empty() ? empty : std::nullopt;
    return live;
}

RingSlice SmartGroups::actionChild(const std::string& title, const char* symbol, Action action) {
    RingSlice child;
    child.id = "live." + services_.uuids->make();
    child.title = text::graphemePrefix(title, kTitleLength);
    child.symbol = symbol;
    // The child runs through the dispatch table under its own identifier.
    child.kind = RingSlice::Kind::action(RingAction::system(child.id));
    // The closure is stored under the same identifier that the child's system action carries,
    // which is what ties a chosen child to its entry here.
    actions_[child.id] = std::move(action);
    return child;
}

std::vector<RingSlice> SmartGroups::outputs(const Settings& settings) {
    std::vector<RingSlice> children;
    if (!services_.audio) return children;
    const AudioInventory inventory(services_.audio);
    for (const auto& output : inventory.outputs()) {
        auto child = actionChild(output.title, output.isActive ? "checkmark.circle.fill" : "hifispeaker",
                                 [audio = services_.audio, uid = output.uid, guard = settings.keepBuiltInMic] {
                                     const auto failure = AudioInventory(audio).switchOutput(uid, guard);
                                     return failure ? ActionOutcome::failed(*failure) : ActionOutcome::sent();
                                 });
        if (output.isActive) child.detail = "Active output";
        children.push_back(std::move(child));
    }
    return children;
}

std::vector<RunningApp> SmartGroups::sortedApps() const {
    std::vector<RunningApp> list;
    if (!services_.workspace) return list;
    const std::int32_t self = services_.workspace->ownPID();
    for (auto& app : services_.workspace->runningApps()) {
        if (app.policy == AppActivationPolicy::regular && app.pid != self) list.push_back(std::move(app));
    }
    // Folded names decide the order, and apps whose names fold alike stay in the order the
    // workspace gave them.
    std::stable_sort(list.begin(), list.end(), [](const RunningApp& a, const RunningApp& b) {
        return text::folded(a.name) < text::folded(b.name);
    });
    return list;
}

std::vector<RingSlice> SmartGroups::apps() {
    std::vector<RingSlice> children;
    for (const auto& app : sortedApps()) {
        if (children.size() == kMaxChildren) break;
        // Only the process identifier is kept; switchTo asks for the app again, so one that quit
        // meanwhile is reported as such. The closure uses this object and must not outlive it.
        auto child = actionChild(appTitle(app), "app", [this, pid = app.pid] { return switchTo(pid); });
        if (!app.icon.empty()) iconTable()[child.id] = app.icon;
        children.push_back(std::move(child));
    }
    return children;
}

ActionOutcome SmartGroups::switchTo(std::int32_t pid) const {
    const auto app = services_.workspace->app(pid);
    if (!app) return ActionOutcome::failed("App has quit");
    // A hidden app is shown first, then activated; only a failed activation counts as a failure.
    if (app->isHidden) services_.workspace->unhide(pid);
    // Bringing the running app forward, never starting it again: on Linux opening an app's desktop entry can
    // start a second instance.
    if (!services_.workspace->activate(pid)) return ActionOutcome::failed("Couldn't switch to app");
    return ActionOutcome::sent();
}

std::vector<RingSlice> SmartGroups::clips(const std::optional<RunningApp>& app, const Settings& settings) {
    std::vector<RingSlice> children;
    if (!settings.recentClips || !services_.captureClips) return children;
    // Zero stands for no destination app: the clips are still listed, but paste refuses each of
    // them.
    const std::int32_t pid = app ? app->pid : 0;
    for (const auto& clip : services_.captureClips()) {
        if (children.size() == kMaxChildren) break;
        // The closure carries the clip's identifier, not its text, so a clip forgotten before the
        // choice is not pasted.
        children.push_back(actionChild(clipTitle(clip.text), "doc.on.clipboard",
                                       [this, pid, id = clip.id] { return paste(pid, id); }));
    }
    return children;
}

// Pastes by way of the clipboard. The destination and the clip are checked before anything is
// written, so a refusal at that point leaves the clipboard as it was. If the keystroke fails
// afterwards, the clip's text has already replaced the clipboard's content.
ActionOutcome SmartGroups::paste(std::int32_t pid, const std::string& clipID) const {
    const auto isFront = [&] {
        const auto front = services_.workspace->frontmostApp();
        return pid != 0 && front && front->pid == pid;
    };
    // A local copy of the list, which keeps the found clip valid through the clipboard write
    // below.
    const auto kept = services_.keptClips ? services_.keptClips() : std::vector<Clip>{};
    const auto clip = std::find_if(kept.begin(), kept.end(), [&](const Clip& c) { return c.id == clipID; });
    if (!isFront() || clip == kept.end()) return ActionOutcome::failed("Clip or destination changed");
    if (!services_.writePlainText || !services_.writePlainText(clip->text)) {
        return ActionOutcome::failed("Paste destination changed");
    }
    // The app may have lost the front since the check above, so the chord is again bound to its
    // process identifier.
    if (!services_.keys || !services_.keys->post(KeyChord{kPasteKey, KeyChord::Modifiers::command}, pid)) {
        return ActionOutcome::failed("Paste destination changed");
    }
    return ActionOutcome::sent();
}

std::vector<RingSlice> SmartGroups::audioApps() {
    std::vector<RingSlice> children;
    const auto& appAudio = services_.appAudio;
    if (!appAudio || !services_.audio) return children;
    // Identifiers of the streams running now; an app counts as playing when at least one of its
    // own streams is among them.
    std::set<std::uint32_t> playing;
    for (const auto& client : services_.audio->clients()) {
        if (client.running) playing.insert(client.id);
    }
    for (const auto& app : sortedApps()) {
        if (children.size() == kMaxChildren) break;
        // A route at full gain does not make an app count: only a turned-down or a playing one does.
        const bool turnedDown = appAudio->level(app.pid) < 100;
        const auto streams = appAudio->objects(app.pid);
        const bool isPlaying =
            std::any_of(streams.begin(), streams.end(), [&](std::uint32_t s) { return playing.contains(s); });
        // A silent app at level 60 is listed so that it can be turned up again; a silent one at
        // 100 is skipped.
        if (!turnedDown && !isPlaying) continue;
        RingSlice child;
        // No closure is filed for a knob child, so action() returns null for this identifier.
        child.id = services_.uuids->make();
        child.title = appTitle(app);
        child.symbol = "speaker.wave.2";
        // The knob's identifier ends in the process identifier, so it names this running instance
        // of the app, not the app in general.
        child.kind = RingSlice::Kind::knob(RingKnob(AppVolumeTarget::kFixedPrefix + std::to_string(app.pid), "%", 100,
                                                    ClosedRange{0, 100}, 1, {}, std::nullopt, "Mute"));
        if (!app.icon.empty()) iconTable()[child.id] = app.icon;
        children.push_back(std::move(child));
    }
    return children;
}

} // namespace orvane
