/*
 * Answers sound queries from in-memory devices and clients, with flags deciding which calls fail.
 * The volume and mute calls all find their target through side(), so a direction without streams
 * behaves like an unknown device. Client volumes take a separate path: they can also be kept per
 * group, and a client added to that group later starts from the kept value.
 */
#include "Platform/Sim/SimAudioSystem.hpp"

#include <algorithm>
#include <stdexcept>

namespace orvane::sim {

std::vector<AudioDevice> SimAudioSystem::devices() {
    std::vector<AudioDevice> list;
    for (const auto& d : devices_) list.push_back(d.info);
    return list;
}

std::optional<std::string> SimAudioSystem::defaultDevice(AudioScope scope) {
    // A failed read gives the same nullopt as having no default at all.
    if (defaultReadFails_[index(scope)]) return std::nullopt;
    return defaults_[index(scope)];
}

bool SimAudioSystem::setDefaultDevice(AudioScope scope, const std::string& uid) {
    // The device needs a stream in this scope, so an output-only device can't become the default
    // input. The test's setDefault() skips this check.
    if (defaultSetFails_[index(scope)] || !side(uid, scope)) return false;
    defaults_[index(scope)] = uid;
    return true;
}

// The result points into devices_, so it must not be held across adding or removing a device.
SimAudioSystem::Side* SimAudioSystem::side(const std::string& uid, AudioScope scope) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.info.uid == uid; });
    if (it == devices_.end()) return nullptr;
    const int streams = scope == AudioScope::output ? it->info.outputStreams : it->info.inputStreams;
    if (streams == 0) return nullptr;
    return scope == AudioScope::output ? &it->output : &it->input;
}

bool SimAudioSystem::hasSettableVolume(const std::string& uid, AudioScope scope) {
    const Side* s = side(uid, scope);
    // A side with an empty volume counts as not settable, in step with setVolume(), which refuses
    // it.
    return s && s->volumeSettable && s->volume;
}

std::optional<float> SimAudioSystem::volume(const std::string& uid, AudioScope scope) {
    const Side* s = side(uid, scope);
    if (!s || !s->volumeSettable || s->volumeReadFails) return std::nullopt;
    return s->volume;
}

bool SimAudioSystem::setVolume(const std::string& uid, AudioScope scope, float volume) {
    Side* s = side(uid, scope);
    if (!s || !s->volumeSettable || !s->volume || s->volumeWriteFails) return false;
    // Counted after the checks, so a refused write doesn't show in volumeWrites().
    ++volumeWrites_;
    s->volume = volume;
    return true;
}

bool SimAudioSystem::hasMute(const std::string& uid, AudioScope scope) {
    const Side* s = side(uid, scope);
    return s && s->hasMute;
}

std::optional<bool> SimAudioSystem::isMuted(const std::string& uid, AudioScope scope) {
    const Side* s = side(uid, scope);
    if (!s || !s->hasMute || s->muteReadFails) return std::nullopt;
    return s->muted;
}

bool SimAudioSystem::setMuted(const std::string& uid, AudioScope scope, bool muted) {
    Side* s = side(uid, scope);
    if (!s || !s->hasMute || s->muteWriteFails) return false;
    ++muteWrites_;
    s->muted = muted;
    return true;
}

std::vector<AudioClient> SimAudioSystem::clients() {
    std::vector<AudioClient> list;
    for (const auto& [id, c] : clients_) list.push_back(c.info);
    return list;
}

std::optional<float> SimAudioSystem::clientVolume(std::uint32_t client) {
    auto it = clients_.find(client);
    if (it == clients_.end() || it->second.fails) return std::nullopt;
    return it->second.volume;
}

bool SimAudioSystem::setClientVolume(std::uint32_t client, float volume) {
    auto it = clients_.find(client);
    if (it == clients_.end() || it->second.fails) return false;
    it->second.volume = volume;
    // A client without a group has nowhere to keep its volume. After keepVolumesAtOnce(false), the
    // kept value stays as it was until keepVolume() or setKeptVolume() changes it.
    if (keepAtOnce_ && !it->second.group.empty()) kept_[it->second.group] = volume;
    return true;
}

std::string SimAudioSystem::clientVolumeGroup(std::uint32_t client) {
    auto it = clients_.find(client);
    return it == clients_.end() ? std::string() : it->second.group;
}

std::optional<float> SimAudioSystem::keptVolume(const std::string& group) {
    auto it = kept_.find(group);
    if (it == kept_.end()) return std::nullopt;
    return it->second;
}

bool SimAudioSystem::setKeptVolume(const std::string& group, std::optional<float> volume) {
    if (group.empty()) return false;
    // The count covers calls made through the interface; a test's direct keepVolume() stores the
    // same way without raising it.
    ++keptWrites_;
    keepVolume(group, volume);
    return true;
}

void SimAudioSystem::keepVolume(const std::string& group, std::optional<float> volume) {
    if (volume) kept_[group] = *volume;
    else kept_.erase(group);
}

Connection SimAudioSystem::observeChanges(std::function<void()> onChange) {
    return changes_.connect([onChange = std::move(onChange)] { onChange(); });
}

SimAudioSystem::Device& SimAudioSystem::addDevice(AudioDevice info) {
    // Removing first keeps UIDs unique, as the lookups stop at the first match. A replaced device
    // moves to the end of the list with fresh sides.
    removeDevice(info.uid);
    devices_.push_back({std::move(info), {}, {}});
    // The reference is into a vector, so a later addDevice() or removeDevice() can invalidate it.
    return devices_.back();
}

SimAudioSystem::Device& SimAudioSystem::addOutput(const std::string& uid, const std::string& name,
                                                  AudioTransport transport) {
    return addDevice({uid, name, transport, 1, 0, false});
}

SimAudioSystem::Device& SimAudioSystem::addInput(const std::string& uid, const std::string& name,
                                                 AudioTransport transport) {
    return addDevice({uid, name, transport, 0, 1, false});
}

SimAudioSystem::Device& SimAudioSystem::device(const std::string& uid) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.info.uid == uid; });
    if (it == devices_.end()) throw std::out_of_range("no simulated sound device " + uid);
    return *it;
}

void SimAudioSystem::removeDevice(const std::string& uid) {
    // The defaults are left alone; a test that wants the default to move as well calls
    // setDefault().
    std::erase_if(devices_, [&](const Device& d) { return d.info.uid == uid; });
}

void SimAudioSystem::setDefault(AudioScope scope, std::optional<std::string> uid) {
    defaults_[index(scope)] = std::move(uid);
}

void SimAudioSystem::failSettingDefault(AudioScope scope, bool fails) { defaultSetFails_[index(scope)] = fails; }

void SimAudioSystem::failReadingDefault(AudioScope scope, bool fails) { defaultReadFails_[index(scope)] = fails; }

void SimAudioSystem::addClient(AudioClient client, float volume, std::string group) {
    // Copied out first, because client is moved from when the entry is built.
    const auto id = client.id;
    // With 0.4 kept for the group, a client added at 1.0 starts at 0.4. An empty group finds
    // nothing through setKeptVolume(), which refuses that name.
    if (auto kept = keptVolume(group)) volume = *kept;
    clients_[id] = Client{std::move(client), volume, false, std::move(group)};
}

void SimAudioSystem::removeClient(std::uint32_t id) { clients_.erase(id); }

// The client must have been added: at() throws std::out_of_range for an unknown id.
void SimAudioSystem::failClientVolume(std::uint32_t id, bool fails) { clients_.at(id).fails = fails; }

} // namespace orvane::sim
