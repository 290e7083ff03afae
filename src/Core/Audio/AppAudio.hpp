#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/Audio/AppVolumeRecord.hpp"
#include "Core/Audio/RunningAppQueries.hpp"
#include "Platform/AudioSystem.hpp"
#include "Platform/ProcessTable.hpp"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Turns one app's sound down without touching the system volume. An app turned below 100 % has a route: its
// streams play at their own volume times the route's gain, the streams it opens later join it, and removing the
// route gives them their volume back. The server keeps a stream volume set here for the stream's volume group and
// would start the app's later streams (and other apps sharing the group) at it; a route puts back what the server
// kept before it, all along, so the level never outlives the route (not even a crash of this program, but for the
// streams playing at that moment: what the routes changed is written down while they stand, and the next start puts
// back what is still as they left it, no louder than before and never above full volume). A level kept for a group
// counts as a route's only when it is the level the route gave one of its own streams of the group, now or a moment
// ago (until a moment after the route ended, as a server may keep a level late); any other (another mixer's, for
// another app of the group, whatever its value) is the group's level from then on. A route goes when 100 % is set,
// its app quits, one of its streams can't be turned down or the default output changes; the next turn builds a new
// one. Main thread only.
class AppAudio {
public:
    // Shows a short notice to the user.
    using Notice = std::function<void(const std::string&)>;

    // Without a record nothing is written down, and nothing left by an earlier run is put back.
    AppAudio(std::shared_ptr<AudioSystem> audio, std::shared_ptr<ProcessTable> processes,
             std::shared_ptr<Clock> clock, RunningAppQueries apps, Notice notice,
             std::shared_ptr<AppVolumeRecord> record = nullptr);
    ~AppAudio();
    AppAudio(const AppAudio&) = delete;
    AppAudio& operator=(const AppAudio&) = delete;

    // The app's level in percent: its route's gain × 100, or 100 without a route.
    double level(std::int32_t app) const;
    // Sets the app's level in percent; true when it is in effect.
    bool set(double percent, std::int32_t app);
    // The app's streams (those of its process and the processes it started), sorted; empty for an app that has
    // quit and for this program.
    std::vector<std::uint32_t> objects(std::int32_t app) const;
    // Gives every app its sound back (when the program stops).
    void removeAll();

    const RunningAppQueries& apps() const { return apps_; }

private:
    // A level a route set on one of its streams that has a volume group.
    struct Setting {
        std::uint32_t client = 0;
        std::string group;
        float level = 1;
        // When the stream stopped having it from the route (a later level, or the stream went); nothing while it has.
        std::optional<double> until;
    };
    struct Routing {
        // The app's streams the route covers, sorted, with the volume each had before it.
        std::vector<std::uint32_t> objects;
        std::map<std::uint32_t, float> originalVolumes;
        // Each stream's process and volume group (streams without one are not listed).
        std::map<std::uint32_t, std::int32_t> pids;
        std::map<std::uint32_t, std::string> groups;
        // What the server kept for the volume group of each of those streams before the route touched it, or the
        // level set for it since by someone else.
        std::map<std::string, std::optional<float>> keptVolumes;
        // The levels the route's streams have from it, and those they had until a moment ago.
        std::vector<Setting> settings;
        // What the server kept for those groups when last looked at.
        std::map<std::string, std::optional<float>> keptSeen;
        // Shared with whatever reads the level; stored and loaded atomically.
        std::atomic<float> gain{1.0f};
    };
    // A stream outside the routes whose volume someone changed: its group, its new volume, and when that was seen.
    struct Moved {
        std::string group;
        float volume = 1;
        double at = 0;
    };

    std::vector<AudioClient> appClients(std::int32_t app) const;
    // Turns down the app's streams the route doesn't cover yet and forgets those that are gone; false when a stream
    // can't be turned down.
    bool cover(Routing& routing, const std::vector<AudioClient>& clients);
    // Sets a stream the route covers to `level`; false when the server refuses.
    bool turn(Routing& routing, std::uint32_t client, float level) const;
    // The stream (without one, every stream) no longer has the level the route last set on it; the levels that
    // stopped a while ago go.
    void retire(Routing& routing, std::optional<std::uint32_t> client) const;
    void applyGain(Routing& routing) const;
    // Puts back what the server kept for the route's groups, once it has kept the stream volumes just set.
    void restoreKept(const Routing& routing) const;
    // Notes the streams outside the routes whose volume changed since the last look; those seen a while ago go.
    void lookAtOthers();
    // Whether the server keeps `level` for `group` because of the routes: the level a route gave one of its streams of
    // the group, now or a moment ago, unless a stream outside the routes was set to it a moment ago.
    bool isRoutesLevel(const std::string& group, float level) const;
    // The levels the routes gave their streams of the group, now or a moment ago.
    std::vector<float> routesLevels(const std::string& group) const;
    // Looks at what the server keeps for the route's groups, where that is news since the last look (so a server
    // that doesn't take a write is not written to again and again): a level of the routes' is put back, any other
    // becomes the group's level. True when that changed what the route gives back.
    bool followKept(Routing& routing) const;
    // Follows what the server keeps for every route's groups; true when that changed what a route gives back.
    bool lookAtKept();
    // Gives the route's streams and groups their volumes back, and watches its groups for a moment more.
    void end(std::unique_ptr<Routing> routing);
    void remove(std::int32_t app);
    void observe();
    void audioChanged();
    // Writes down what the routes changed now.
    void record() const;
    // Puts back what an earlier run's routes left on the server, once the server's state is known.
    void putBackLeftover();

    std::shared_ptr<AudioSystem> audio_;
    std::shared_ptr<ProcessTable> processes_;
    std::shared_ptr<Clock> clock_;
    RunningAppQueries apps_;
    Notice notice_;
    std::map<std::int32_t, std::unique_ptr<Routing>> routes_;
    // Routes that ended a moment ago, and what was put back of an earlier run's: the server may still keep a level
    // they set (the volumes given back among them) for their groups, which then get their levels back once more.
    std::vector<std::unique_ptr<Routing>> ended_;
    // The output the routes were built on.
    std::optional<std::string> destination_;
    // Held while routes exist or ended a moment ago.
    Connection listener_;
    // The volumes of the streams outside the routes at the last look, and the changes to them seen a moment ago.
    std::map<std::uint32_t, float> othersSeen_;
    std::vector<Moved> othersMoved_;
    std::shared_ptr<AppVolumeRecord> record_;
    // What an earlier run left, until the server's state is known; and the wait for that.
    std::optional<AppVolumeRecord::Contents> leftover_;
    Connection leftoverWait_;
};

} // namespace orvane
