#pragma once

#include "Base/Support/Uuid.hpp"
#include "Core/Actions/ActionOutcome.hpp"
#include "Core/Actions/KeyPosting.hpp"
#include "Core/Actions/RecentClips.hpp"
#include "Core/Audio/AppAudio.hpp"
#include "Core/Ring/RingSlice.hpp"
#include "Platform/AudioSystem.hpp"
#include "Platform/Workspace.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Fills the Smart Groups of a Ring that opens with live children (the sound outputs, the running apps, the kept
// clips, the apps playing sound) and remembers what each Action child does until the Ring's session ends. Main
// thread only.
class SmartGroups {
public:
    // Children shown at most per group, and the length of their titles in user-perceived characters.
    static constexpr std::size_t kMaxChildren = 8;
    static constexpr std::size_t kTitleLength = 40;

    // One kept text clip.
    using Clip = RecentClips::Clip;

    // The settings the groups follow, as they are when the Ring opens.
    struct Settings {
        // Switching to a Bluetooth output keeps the built-in microphone as the input.
        bool keepBuiltInMic = false;
        bool recentClips = false;
    };

    struct Services {
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<AudioSystem> audio;
        // Per-app levels and streams; without it no app counts as turned down or playing.
        std::shared_ptr<AppAudio> appAudio;
        // Pastes into the app in front (only while it is still in front).
        std::shared_ptr<KeyPosting> keys;
        std::shared_ptr<UuidSource> uuids;
        // Looks at the clipboard once more (with no copy source) and answers the kept clips, newest first.
        std::function<std::vector<Clip>()> captureClips;
        // The kept clips now, newest first.
        std::function<std::vector<Clip>()> keptClips;
        // Clears the clipboard and puts plain text on it, and nothing else; false when refused.
        std::function<bool(const std::string& text)> writePlainText;
    };

    using Action = std::function<ActionOutcome()>;

    explicit SmartGroups(Services services) : services_(std::move(services)) {}

    // The Smart Group slice as a group of live children, without the slice's own unavailable reason (the group's
    // empty text when there are none). Records the action of each Action child and the icon of each app child.
    RingSlice resolve(const RingSlice& slice, SmartGroup group, const std::optional<RunningApp>& app,
                      const Settings& settings);
    // The action of a live child of the open Ring; null for any other identifier.
    const Action* action(const std::string& id) const;
    // Forgets every child: the actions and the icons.
    void clear();

    // App icons (a theme icon name or an image path) by child identifier, for the Ring to draw in place of the
    // symbol; one table for the whole program, holding the children of the Ring that is open.
    static const std::map<std::string, std::string>& icons();

private:
    std::vector<RingSlice> outputs(const Settings& settings);
    std::vector<RingSlice> apps();
    std::vector<RingSlice> clips(const std::optional<RunningApp>& app, const Settings& settings);
    std::vector<RingSlice> audioApps();
    // The regular running apps other than this program, by name.
    std::vector<RunningApp> sortedApps() const;
    RingSlice actionChild(const std::string& title, const char* symbol, Action action);
    ActionOutcome switchTo(std::int32_t pid) const;
    ActionOutcome paste(std::int32_t pid, const std::string& clipID) const;

    Services services_;
    std::map<std::string, Action> actions_;
};

} // namespace orvane
