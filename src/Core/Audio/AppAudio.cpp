#include "Core/Audio/AppAudio.hpp"

#include "Core/Audio/ProcessAncestry.hpp"

#include "Base/Support/Log.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace orvane {
namespace {

constexpr const char* kNoClient = "No audio client in this app";
constexpr const char* kCannotRoute = "App Volume can't change this app's volume on the current output";

// How many of the levels a route set on a group's streams it remembers: a level kept for the group long ago is
// someone else's by now.
constexpr std::size_t kWrittenLevelsKept = 32;

// Volumes the same but for the server's rounding.
bool sameVolume(std::optional<float> a, std::optional<float> b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return std::abs(*a - *b) <= 0.001f;
}

bool isAmong(const std::vector<float>& levels, std::optional<float> level) {
    return std::any_of(levels.begin(), levels.end(), [&](float l) { return sameVolume(l, level); });
}

void remember(std::vector<float>& levels, float level) {
    if (isAmong(levels, level)) return;
    levels.push_back(level);
    if (levels.size() > kWrittenLevelsKept) levels.erase(levels.begin());
}

} // namespace

AppAudio::AppAudio(std::shared_ptr<AudioSystem> audio, std::shared_ptr<ProcessTable> processes,
                   RunningAppQueries apps, Notice notice, std::shared_ptr<AppVolumeRecord> record)
    : audio_(std::move(audio)), processes_(std::move(processes)), apps_(std::move(apps)), notice_(std::move(notice)),
      record_(std::move(record)) {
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
        remember(routing.written[group->second], level);
    }
    return true;
}

void AppAudio::applyGain(Routing& routing) const {
    const float gain = routing.gain.load(std::memory_order_acquire);
    for (const auto& [client, original] : routing.originalVolumes) (void)turn(routing, client, original * gain);
    restoreKept(routing);
}

void AppAudio::restoreKept(const Routing& routing) const {
    for (const auto& [group, volume] : routing.keptVolumes) (void)audio_->setKeptVolume(group, volume);
}

bool AppAudio::followKept(Routing& routing) const {
    bool adopted = false;
    for (auto& [group, before] : routing.keptVolumes) {
        const auto now = audio_->keptVolume(group);
        const auto seen = routing.keptSeen.find(group);
        const bool news = seen == routing.keptSeen.end() || !sameVolume(now, seen->second);
        routing.keptSeen[group] = now;
        if (!news || sameVolume(now, before)) continue;
        if (isAmong(routing.written[group], now)) {
            // The server kept a volume set on one of the route's streams late.
            (void)audio_->setKeptVolume(group, before);
        } else {
            before = now;
            adopted = true;
        }
    }
    return adopted;
}

void AppAudio::giveBack(const Routing& routing) const {
    // Streams that are gone can't be given anything back; that is fine.
    for (const auto& [client, volume] : routing.originalVolumes) (void)audio_->setClientVolume(client, volume);
    restoreKept(routing);
}

bool AppAudio::cover(Routing& routing, const std::vector<AudioClient>& clients) {
    std::vector<std::uint32_t> ids;
    for (const auto& client : clients) ids.push_back(client.id);
    if (ids == routing.objects) return true;
    const auto gone = [&ids](const auto& entry) { return !std::binary_search(ids.begin(), ids.end(), entry.first); };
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
    if (!routes_.empty() && destination_ != output) {
        while (!routes_.empty()) remove(routes_.begin()->first);
    }
    auto routing = std::make_unique<Routing>();
    routing->gain.store(gain, std::memory_order_release);
    if (!cover(*routing, clients)) {
        // Give back what was already turned down.
        giveBack(*routing);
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
    const auto routing = std::move(it->second);
    routes_.erase(it);
    giveBack(*routing);
    if (routes_.empty()) listener_.disconnect();
    record();
}

void AppAudio::removeAll() {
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
    std::vector<std::int32_t> stale;
    bool changed = false;
    for (const auto& [app, routing] : routes_) {
        const auto covered = routing->objects;
        // The app's new streams (its next track, a new tab) join its route.
        if (!apps_.isRunning(app) || !cover(*routing, appClients(app))) {
            stale.push_back(app);
            continue;
        }
        changed = followKept(*routing) || routing->objects != covered || changed;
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
            auto& entry = groups.try_emplace(name, AppVolumeRecord::Group{name, before, {}}).first->second;
            if (const auto written = routing->written.find(name); written != routing->written.end()) {
                for (const float level : written->second) remember(entry.written, level);
            }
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

    bool gaveBack = false;
    std::set<std::string> touched;
    const auto clients = audio_->clients();
    for (const auto& stream : left.streams) {
        // The same stream of the same process, still at the level the route gave it: nobody has set it since.
        const bool same = std::any_of(clients.begin(), clients.end(), [&](const AudioClient& client) {
            return client.id == stream.id && client.pid == stream.pid;
        });
        if (!same || !sameVolume(audio_->clientVolume(stream.id), stream.level)) continue;
        if (!audio_->setClientVolume(stream.id, stream.original)) continue;
        gaveBack = true;
        if (!stream.group.empty()) touched.insert(stream.group);
    }
    for (const auto& group : left.groups) {
        const auto now = keptNow[group.name];
        // A level the routes' writes left goes back to what was kept before them; any other is someone's choice.
        const bool routes = !sameVolume(now, group.before) && isAmong(group.written, now);
        if (!routes && !touched.count(group.name)) continue;
        (void)audio_->setKeptVolume(group.name, routes ? group.before : now);
        gaveBack = gaveBack || routes;
    }
    if (gaveBack) logLine("Orvane: App Volume put back the sound levels it had turned down when Orvane last stopped");
    record();
}

} // namespace orvane
