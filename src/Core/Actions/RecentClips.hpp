#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Uuid.hpp"
#include "Platform/Clipboard.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/Workspace.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The last eight pieces of plain text the user copied or cut with the keyboard, kept in memory only and never
// written anywhere, with the clipboard's private content (passwords, concealed or transient copies) kept out. Of
// all the keys typed, only the copy and cut chords are looked at; every other key passes by unread. Main thread only.
class RecentClips {
public:
    struct Clip {
        std::string id;
        std::string text;
        bool operator==(const Clip&) const = default;
    };

    static constexpr std::size_t maxClips = 8;
    static constexpr std::size_t maxBytes = 16384;
    // The copying app needs a moment to fill the clipboard after the chord.
    static constexpr double captureDelay = 0.18;

    struct Services {
        std::shared_ptr<Clipboard> clipboard;
        // Where the copy chords are seen.
        std::shared_ptr<EventTapService> keys;
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<UuidSource> uuids;
    };

    explicit RecentClips(Services services) : services_(std::move(services)) {}
    RecentClips(const RecentClips&) = delete;
    RecentClips& operator=(const RecentClips&) = delete;

    // Switches capturing on or off; either switch forgets every clip. What is on the clipboard when it goes on is
    // not taken.
    void enable(bool on);
    bool isEnabled() const { return enabled_; }
    // Looks at the clipboard now. `copySource` is the app that was in front when the copy chord was pressed.
    void capture(const std::optional<std::string>& copySource);
    // Newest first.
    const std::vector<Clip>& items() const { return items_; }

    // Whether content offered in these formats, copied from this source, may be kept or pasted elsewhere.
    static bool allowed(const std::vector<std::string>& types, const std::string& source);
    // The same for what the clipboard holds now, which must also not be marked as a secret.
    static bool allowed(const Clipboard& clipboard, const std::string& source);
    // Ctrl+C or Ctrl+X with no other of Shift, Ctrl, Alt and Super held (Caps Lock does not matter): Linux desktops
    // copy and cut with Ctrl.
    static bool isCopyChord(const InputEvent& event);

private:
    void copyChordPressed();

    Services services_;
    std::vector<Clip> items_;
    bool enabled_ = false;
    std::unique_ptr<EventTapPort> tap_;
    ScopedTask pending_;
    std::int64_t lastChange_ = -1;
    // Lets a tap callback that outlives this object find it gone.
    std::shared_ptr<RecentClips*> self_ = std::make_shared<RecentClips*>(this);
};

} // namespace orvane
