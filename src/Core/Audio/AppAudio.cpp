#include "Core/Audio/AppAudio.hpp"

#include "Core/Audio/ProcessAncestry.hpp"

#include "Base/Support/Log.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {
namespace {

constexpr const char* kNoClient = "No audio client in this app";
constexpr const char* kCannotRoute = "App Volume can't change this app's volume on the current output";

// How long after a stream stopped having a level from its route the server may still keep that level for the
// stream's group: a write it had not taken yet, or a change to the stream it saw before the route's next write.
constexpr double kKeptLateWithin = 3.0;

// How far apart two volumes may be and still be the same but for the server's rounding.
constexpr float kRounding = 0.001f;

bool sameVolume(std::optional<float> a, std::optional<float> b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return std::abs(*a - *b) <= kRounding;
}

bool isAmong(const std::vector<float>& levels, std::optional<float> level) {
    return std::any_of(levels.begin(), levels.end(), [&](float l) { return sameVolume(l, level); });
}

// What putting back gives something a route turned down to `level` from `before`: the level before, but never above
// full volume; nothing when `level` is louder than that, as no route turning it down leaves it so.
std::optional<float> givenBack(float level, float before) {
    const float back = std::min(before, 1.0f);
    if (level > back + kRounding) return std::nullopt;
    return back;
}

} // namespace

AppAudio::AppAudio(std::shared_ptr<AudioSystem> audio, std::shared_ptr<ProcessTable> processes,
                   std::shared_ptr<Clock> clock, RunningAppQueries apps, Notice notice,
                   std::shared_ptr<AppVolumeRecord> record)
    : audio_(std::move(audio)), processes_(std::move(processes)), clock_(std::move(clock)), apps_(std::move(apps)),
      notice_(std::move(notice)), record_(std::move(record)) {
    if (record_) leftover_ = record_->read();
    if (!leftover_) return;
    if (audio_->isSynchronized()) {
        putBackLeftover();
    } else {
        // The connection is a member, so the callback never outlives this object.
        leftoverWait_ = audio_->observeChanges([this] {
            if (audio_->isSynchronized()) putBackLeftover();
        });
    }
}

AppAudio::~AppAudio() { removeAll(); }

double AppAudio::level(std::int32_t app) const {
    auto it = routes_.find(app);
    if (it == routes_.end()) return 100;
    return static_cast<double>(it->second->gain.load(std::memory_order_acquire)) * 100;
}

std::vector<AudioClient> AppAudio::appClients(std::int32_t app) const {
    if (app == apps_.selfPID || !apps_.isRunning(app)) return {};
    std::vector<AudioClient> found;
    for (auto& client : audio_->clients()) {
        if (processBelongsTo(client.pid, app, *processes_)) found.push_back(std::move(client));
    }
    std::sort(found.begin(), found.end(), [](const AudioClient& a, const AudioClient& b) { return a.id < b.id; });
    return found;
}

std::vector<std::uint32_t> AppAudio::objects(std::int32_t app) const {
    std::vector<std::uint32_t> ids;
    for (const auto& client : appClients(app)) ids.push_back(client.id);
    return ids;
}

bool AppAudio::turn(Routing& routing, std::uint32_t client, float level) const {
    if (!audio_->setClientVolume(client, level)) return false;
    if (const auto group = routing.groups.find(client); group != routing.groups.end()) {
        retire(routing, client);
        routing.settings.push_back({client, group->second, level, std::nullopt});
    }
    return true;
}

void AppAudio::retire(Routing& routing, std::optional<std::uint32_t> client) const {
    const double now = clock_->now();
    for (auto& setting : routing.settings) {
        if ((!client || setting.client == *client) && !setting.until) setting.until = now;
    }
    std::erase_if(routing.settings,
                  [now](const Setting& setting) { return setting.until && now - *setting.until > kKeptLateWithin; });
}

void AppAudio::applyGain(Routing& routing) const {
    const float gain = routing.gain.load(std::memory_order_acquire);
    for (const auto& [client, original] : routing.originalVolumes) (void)turn(routing, client, original * gain);
    restoreKept(routing);
}

void AppAudio::restoreKept(const Routing& routing) const {
    for (const auto& [group, volume] : routing.keptVolumes) (void)audio_->setKeptVolume(group, volume);
}

void AppAudio::lookAtOthers() {
    const double now = clock_->now();
    std::map<std::uint32_t, float> seen;
    for (const auto& client : audio_->clients()) {
        const bool routed = std::any_of(routes_.begin(), routes_.end(), [&](const auto& route) {
            return route.second->originalVolumes.count(client.id) > 0;
        });
        const auto volume = audio_->clientVolume(client.id);
        if (routed || !volume) continue;
        seen[client.id] = *volume;
        const auto before = othersSeen_.find(client.id);
        if (before == othersSeen_.end() || sameVolume(before->second, volume)) continue;
        if (auto group = audio_->clientVolumeGroup(client.id); !group.empty()) {
            othersMoved_.push_back({std::move(group), *volume, now});
        }
    }
    othersSeen_ = std::move(seen);
    std::erase_if(othersMoved_, [now](const Moved& moved) { return now - moved.at > kKeptLateWithin; });
}

std::vector<float> AppAudio::routesLevels(const std::string& group) const {
    const double now = clock_->now();
    std::vector<float> levels;
    const auto add = [&](const Routing& routing) {
        for (const auto& setting : routing.settings) {
            const bool current = !setting.until || now - *setting.until <= kKeptLateWithin;
            if (setting.group == group && current && !isAmong(levels, setting.level)) levels.push_back(setting.level);
        }
    };
    for (const auto& [app, routing] : routes_) add(*routing);
    for (const auto& routing : ended_) add(*routing);
    return levels;
}

bool AppAudio::isRoutesLevel(const std::string& group, float level) const {
    // The server keeps the level of whichever stream of the group changed last: another app's stream set to this
    // level a moment ago is where it came from, whatever the routes set.
    const bool setElsewhere = std::any_of(othersMoved_.begin(), othersMoved_.end(), [&](const Moved& other) {
        return other.group == group && sameVolume(other.volume, level);
    });
    return !setElsewhere && isAmong(routesLevels(group), level);
}

bool AppAudio::lookAtKept() {
    lookAtOthers();
    bool adopted = false;
    for (const auto& [app, routing] : routes_) adopted = followKept(*routing) || adopted;
    for (const auto& routing : ended_) (void)followKept(*routing);
    // A route that ended longer than a moment ago has nothing left the server could still keep.
    const double now = clock_->now();
    std::erase_if(ended_, [now](const std::unique_ptr<Routing>& routing) {
        return std::all_of(routing->settings.begin(), routing->settings.end(),
                           [now](const Setting& setting) { return now - *setting.until > kKeptLateWithin; });
    });
    if (routes_.empty() && ended_.empty()) listener_.disconnect();
    return adopted;
}

bool AppAudio::followKept(Routing& routing) const {
    bool adopted = false;
    for (auto& [group, before] : routing.keptVolumes) {
        const auto now = audio_->keptVolume(group);
        const auto seen = routing.keptSeen.find(group);
        const bool news = seen == routing.keptSeen.end() || !sameVolume(now, seen->second);
        routing.keptSeen[group] = now;
        if (!news || sameVolume(now, before)) continue;
        if (now && isRoutesLevel(group, *now)) {
            (void)audio_->setKeptVolume(group, before);
        } else {
            before = now;
            adopted = true;
        }
    }
    return adopted;
}

void AppAudio::end(std::unique_ptr<Routing> routing) {
    // Streams that are gone can't be given anything back; that is fine. The volumes given back count among the
    // route's levels for a moment, as the server may keep them for their groups after the groups' levels below.
    for (const auto& [client, volume] : routing->originalVolumes) (void)turn(*routing, client, volume);
    retire(*routing, std::nullopt);
    restoreKept(*routing);
    ended_.push_back(std::move(routing));
    observe();
}

bool AppAudio::cover(Routing& routing, const std::vector<AudioClient>& clients) {
    std::vector<std::uint32_t> ids;
    for (const auto& client : clients) ids.push_back(client.id);
    if (ids == routing.objects) return true;
    const auto gone = [&ids](const auto& entry) { return !std::binary_search(ids.begin(), ids.end(), entry.first); };
    for (const auto& entry : routing.originalVolumes) {
        if (gone(entry)) retire(routing, entry.first);
    }
    std::erase_if(routing.originalVolumes, gone);
    std::erase_if(routing.pids, gone);
    std::erase_if(routing.groups, gone);
    routing.objects = ids;
    const float gain = routing.gain.load(std::memory_order_acquire);
    bool covered = true;
    bool wrote = false;
    for (const auto& client : clients) {
        if (routing.originalVolumes.count(client.id)) continue;
        const auto volume = audio_->clientVolume(client.id);
        if (!volume) {
            covered = false;
            break;
        }
        // Read before the route first sets a volume in the group, so it is what the server kept before the route.
        if (const auto group = audio_->clientVolumeGroup(client.id); !group.empty()) {
            if (!routing.keptVolumes.count(group)) routing.keptVolumes[group] = audio_->keptVolume(group);
            routing.groups[client.id] = group;
        }
        if (!turn(routing, client.id, *volume * gain)) {
            routing.groups.erase(client.id);
            covered = false;
            break;
        }
        wrote = true;
        routing.originalVolumes[client.id] = *volume;
        routing.pids[client.id] = client.pid;
    }
    if (wrote) restoreKept(routing);
    return covered;
}

bool AppAudio::set(double percent, std::int32_t app) {
    if (!(percent >= 0 && percent <= 100) || !apps_.isRunning(app)) return false;
    if (leftover_ && audio_->isSynchronized()) putBackLeftover();
    // Before anything is written, which would hide it: a level set for a group since the last look stays.
    (void)lookAtKept();
    if (percent == 100) {
        remove(app);
        return true;
    }
    const float gain = static_cast<float>(percent / 100);
    if (auto it = routes_.find(app); it != routes_.end()) {
        it->second->gain.store(gain, std::memory_order_release);
        applyGain(*it->second);
        record();
        return true;
    }
    const auto clients = appClients(app);
    if (clients.empty()) {
        notice_(kNoClient);
        return false;
    }
    const auto output = audio_->defaultDevice(AudioScope::output);
    if (!output || output->empty()) {
        notice_(kCannotRoute);
        return false;
    }
    // Routes always belong to one output; one built on an earlier output goes first.
    if (!routes_.empty() && destination_ != output) removeAll();
    auto routing = std::make_unique<Routing>();
    routing->gain.store(gain, std::memory_order_release);
    if (!cover(*routing, clients)) {
        // Give back what was already turned down.
        end(std::move(routing));
        notice_(kCannotRoute);
        return false;
    }
    destination_ = output;
    routes_[app] = std::move(routing);
    observe();
    record();
    return true;
}

void AppAudio::remove(std::int32_t app) {
    auto it = routes_.find(app);
    if (it == routes_.end()) return;
    auto routing = std::move(it->second);
    routes_.erase(it);
    end(std::move(routing));
    record();
}

void AppAudio::removeAll() {
    // A level set for a group since the last look is what the group gets back.
    (void)lookAtKept();
    while (!routes_.empty()) remove(routes_.begin()->first);
}

void AppAudio::observe() {
    if (listener_.isConnected()) return;
    // The connection is a member, so the callback never outlives this object.
    listener_ = audio_->observeChanges([this] { audioChanged(); });
}

void AppAudio::audioChanged() {
    auto output = audio_->defaultDevice(AudioScope::output);
    if (output && output->empty()) output.reset();
    if (output != destination_) {
        removeAll();
        return;
    }
    // Before the routes write, which would hide what the server keeps now.
    bool changed = lookAtKept();
    std::vector<std::int32_t> stale;
    for (const auto& [app, routing] : routes_) {
        const auto covered = routing->objects;
        // The app's new streams (its next track, a new tab) join its route.
        if (!apps_.isRunning(app) || !cover(*routing, appClients(app))) {
            stale.push_back(app);
            continue;
        }
        changed = changed || routing->objects != covered;
    }
    for (const auto app : stale) remove(app);
    if (changed && stale.empty()) record();
}

void AppAudio::record() const {
    // An earlier run's record stays until what it names has been put back.
    if (!record_ || leftover_) return;
    if (routes_.empty()) {
        record_->write(std::nullopt);
        return;
    }
    AppVolumeRecord::Contents contents;
    std::map<std::string, AppVolumeRecord::Group> groups;
    for (const auto& [app, routing] : routes_) {
        const float gain = routing->gain.load(std::memory_order_acquire);
        for (const auto& [client, original] : routing->originalVolumes) {
            const auto pid = routing->pids.find(client);
            const auto group = routing->groups.find(client);
            contents.streams.push_back({client, pid != routing->pids.end() ? pid->second : 0,
                                        group != routing->groups.end() ? group->second : std::string(), original,
                                        original * gain});
        }
        for (const auto& [name, before] : routing->keptVolumes) {
            groups.try_emplace(name, AppVolumeRecord::Group{name, before, routesLevels(name)});
        }
    }
    for (auto& [name, group] : groups) contents.groups.push_back(std::move(group));
    record_->write(contents);
}

void AppAudio::putBackLeftover() {
    const AppVolumeRecord::Contents left = *std::exchange(leftover_, std::nullopt);
    leftoverWait_.disconnect();
    // What the server keeps for each group now, before a stream given back below makes it keep that stream's level.
    std::map<std::string, std::optional<float>> keptNow;
    for (const auto& group : left.groups) keptNow[group.name] = audio_->keptVolume(group.name);
    for (const auto& stream : left.streams) {
        if (!stream.group.empty() && !keptNow.count(stream.group)) {
            keptNow[stream.group] = audio_->keptVolume(stream.group);
        }
    }

    // Only what a route could have done is undone: a stream or group it turned down, still at the level it set, goes
    // back to at most its level before, and never above full volume. What is put back is then watched as an ended
    // route's is.
    auto putBack = std::make_unique<Routing>();
    bool gaveBack = false;
    const auto clients = audio_->clients();
    for (const auto& stream : left.streams) {
        // The same stream of the same process, still at the level the route gave it: nobody has set it since.
        const bool same = std::any_of(clients.begin(), clients.end(), [&](const AudioClient& client) {
            return client.id == stream.id && client.pid == stream.pid;
        });
        const auto back = givenBack(stream.level, stream.original);
        if (!same || !back || !sameVolume(audio_->clientVolume(stream.id), stream.level)) continue;
        putBack->originalVolumes[stream.id] = *back;
        if (!stream.group.empty()) putBack->groups[stream.id] = stream.group;
        gaveBack = true;
    }
    const auto turnedDownIn = [&left](const std::string& group) {
        return std::any_of(left.streams.begin(), left.streams.end(), [&](const AppVolumeRecord::Stream& stream) {
            return stream.group == group && givenBack(stream.level, stream.original);
        });
    };
    for (const auto& entry : keptNow) {
        // Named references, not a structured binding: clang 14 lets no lambda capture a binding.
        const std::string& name = entry.first;
        const std::optional<float>& now = entry.second;
        const auto group = std::find_if(left.groups.begin(), left.groups.end(),
                                        [&](const AppVolumeRecord::Group& g) { return g.name == name; });
        // A level the routes gave the group's streams goes back to what was kept before them; any other is
        // someone's choice, and stays, also once a stream of the group given back above would change it.
        std::optional<float> keep = now;
        bool routes = false;
        if (group != left.groups.end() && now && !sameVolume(now, group->before) && isAmong(group->written, now) &&
            turnedDownIn(name)) {
            const auto back = group->before ? givenBack(*now, *group->before) : std::nullopt;
            routes = !group->before || back;
            if (routes) keep = back;
        }
        const bool touched = std::any_of(putBack->groups.begin(), putBack->groups.end(),
                                         [&](const auto& entry) { return entry.second == name; });
        if (routes || touched) putBack->keptVolumes[name] = keep;
        gaveBack = gaveBack || routes;
    }
    if (!putBack->originalVolumes.empty() || !putBack->keptVolumes.empty()) end(std::move(putBack));
    if (gaveBack) logLine("Orvane: App Volume put back the sound levels it had turned down when Orvane last stopped");
    record();
}

} // namespace orvane
