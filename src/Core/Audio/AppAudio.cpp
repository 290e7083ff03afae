#include "Core/Audio/AppAudio.hpp"

#include "Core/Audio/ProcessAncestry.hpp"

#include <algorithm>

namespace orvane {
namespace {

constexpr const char* kNoClient = "No audio client in this app";
constexpr const char* kCannotRoute = "App Volume can't change this app's volume on the current output";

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

std::vector<std::uint32_t> AppAudio::objects(std::int32_t app) const {
    if (app == apps_.selfPID || !apps_.isRunning(app)) return {};
    std::vector<std::uint32_t> found;
    for (const auto& client : audio_->clients()) {
        if (processBelongsTo(client.pid, app, *processes_)) found.push_back(client.id);
    }
    std::sort(found.begin(), found.end());
    return found;
}

void AppAudio::applyGain(const Routing& routing) const {
    const float gain = routing.gain.load(std::memory_order_acquire);
    for (const auto& [client, original] : routing.originalVolumes) {
        (void)audio_->setClientVolume(client, original * gain);
    }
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
    auto clients = objects(app);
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
    for (const auto client : clients) {
        const auto volume = audio_->clientVolume(client);
        if (!volume) {
            notice_(kCannotRoute);
            return false;
        }
        routing->originalVolumes[client] = *volume;
    }
    routing->objects = std::move(clients);
    routing->gain.store(gain, std::memory_order_release);
    for (const auto& [client, original] : routing->originalVolumes) {
        if (!audio_->setClientVolume(client, original * gain)) {
            // Give back what was already turned down.
            for (const auto& [done, volume] : routing->originalVolumes) {
                if (done == client) break;
                (void)audio_->setClientVolume(done, volume);
            }
            notice_(kCannotRoute);
            return false;
        }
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
    // Streams that are gone can't be given anything back; that is fine.
    for (const auto& [client, volume] : routing->originalVolumes) (void)audio_->setClientVolume(client, volume);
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
        if (!apps_.isRunning(app) || objects(app) != routing->objects) stale.push_back(app);
    }
    for (const auto app : stale) remove(app);
}

} // namespace orvane
