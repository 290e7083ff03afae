#include "Core/Audio/AppAudio.hpp"

#include "Core/Audio/ProcessAncestry.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

constexpr const char* kNoClient = "No audio client in this app";
constexpr const char* kCannotRoute = "App Volume can't change this app's volume on the current output";

// Volumes the same but for the server's rounding.
bool sameVolume(std::optional<float> a, std::optional<float> b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return std::abs(*a - *b) <= 0.001f;
}

} // namespace

AppAudio::AppAudio(std::shared_ptr<AudioSystem> audio, std::shared_ptr<ProcessTable> processes,
                   RunningAppQueries apps, Notice notice)
    : audio_(std::move(audio)), processes_(std::move(processes)), apps_(std::move(apps)), notice_(std::move(notice)) {}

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

void AppAudio::applyGain(const Routing& routing) const {
    const float gain = routing.gain.load(std::memory_order_acquire);
    for (const auto& [client, original] : routing.originalVolumes) {
        (void)audio_->setClientVolume(client, original * gain);
    }
    restoreKept(routing);
}

void AppAudio::restoreKept(const Routing& routing) const {
    for (const auto& [group, volume] : routing.keptVolumes) (void)audio_->setKeptVolume(group, volume);
}

bool AppAudio::keptDrifted(Routing& routing) const {
    bool drifted = false;
    for (const auto& [group, before] : routing.keptVolumes) {
        const auto now = audio_->keptVolume(group);
        const auto seen = routing.keptSeen.find(group);
        if ((seen == routing.keptSeen.end() || !sameVolume(now, seen->second)) && !sameVolume(now, before)) {
            drifted = true;
        }
        routing.keptSeen[group] = now;
    }
    return drifted;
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
    std::erase_if(routing.originalVolumes,
                  [&ids](const auto& entry) { return !std::binary_search(ids.begin(), ids.end(), entry.first); });
    routing.objects = ids;
    const float gain = routing.gain.load(std::memory_order_acquire);
    bool covered = true;
    bool wrote = false;
    for (const auto id : ids) {
        if (routing.originalVolumes.count(id)) continue;
        const auto volume = audio_->clientVolume(id);
        if (!volume) {
            covered = false;
            break;
        }
        // Read before the route first sets a volume in the group, so it is what the server kept before the route.
        if (const auto group = audio_->clientVolumeGroup(id); !group.empty() && !routing.keptVolumes.count(group)) {
            routing.keptVolumes[group] = audio_->keptVolume(group);
        }
        if (!audio_->setClientVolume(id, *volume * gain)) {
            covered = false;
            break;
        }
        wrote = true;
        routing.originalVolumes[id] = *volume;
    }
    if (wrote) restoreKept(routing);
    return covered;
}

bool AppAudio::set(double percent, std::int32_t app) {
    if (!(percent >= 0 && percent <= 100) || !apps_.isRunning(app)) return false;
    if (percent == 100) {
        remove(app);
        return true;
    }
    const float gain = static_cast<float>(percent / 100);
    if (auto it = routes_.find(app); it != routes_.end()) {
        it->second->gain.store(gain, std::memory_order_release);
        applyGain(*it->second);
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
    return true;
}

void AppAudio::remove(std::int32_t app) {
    auto it = routes_.find(app);
    if (it == routes_.end()) return;
    const auto routing = std::move(it->second);
    routes_.erase(it);
    giveBack(*routing);
    if (routes_.empty()) listener_.disconnect();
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
    for (const auto& [app, routing] : routes_) {
        // The app's new streams (its next track, a new tab) join its route.
        if (!apps_.isRunning(app) || !cover(*routing, appClients(app))) {
            stale.push_back(app);
        } else if (keptDrifted(*routing)) {
            // The server kept a volume set on one of the route's streams late, or another mixer set one.
            restoreKept(*routing);
        }
    }
    for (const auto app : stale) remove(app);
}

} // namespace orvane
