/*
 * Answers questions about a PulseAudio server from a copy held in memory, so queries never wait
 * for the server. Each event starts a refresh on the connection's event thread, which collects
 * five replies into a separate state and swaps it in whole. A write takes its target from the
 * copy, is sent under the connection's lock, and is then entered in the copy at once. The event
 * thread takes the mirror's mutex while it holds the connection's lock, so callers must release
 * that mutex before they send; the opposite order could deadlock.
 */
#include "Platform/Linux/Audio/PulseAudioSystem.hpp"

#include "Platform/Linux/Audio/PulseConnection.hpp"
#include "Platform/Linux/Audio/PulseTransport.hpp"

#include <pulse/context.h>
#include <pulse/ext-stream-restore.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>

namespace orvane::linux_platform {
// The server as the mirror holds it. A named namespace: the class's own nested types hold these, which types of an
// anonymous namespace may not do once the file is compiled together with others.
namespace pulse_mirror {

// One sink or source.
struct Side {
    // Streams refer to their sink by this number, while callers of the class know devices by name.
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::optional<std::string> description;
    pa_cvolume volume{};
    bool muted = false;
    AudioTransport transport = AudioTransport::unknown;
    // Set for a source that monitors a sink, recording what the sink plays.
    bool hidden = false;
};

// One playback stream (a sink input).
struct Stream {
    std::uint32_t index = PA_INVALID_INDEX;
    // Stays 0 when the client states no process id or one that is not wholly a number.
    std::int32_t pid = 0;
    std::uint32_t sink = PA_INVALID_INDEX;
    bool corked = false;
    pa_cvolume volume{};
    bool writable = false;
    // Its entry in the stream-restore database; empty when the server keeps none.
    std::string group;
};

// What the server keeps for a volume group's next streams.
struct Kept {
    // Describes the channels of `volume`, so the two must change together when the channel count
    // does.
    pa_channel_map map{};
    // No channels when no volume is kept.
    pa_cvolume volume{};
    // Empty when the entry names no device.
    std::string device;
    bool muted = false;
};

struct State {
    // False until a first refresh completes, and again once the connection is lost, so empty lists
    // can be told from lists not read yet.
    bool synchronized = false;
    std::optional<std::string> defaultSink;
    std::optional<std::string> defaultSource;
    std::vector<Side> sinks;
    std::vector<Side> sources;
    std::vector<Stream> streams;
    std::map<std::string, Kept> kept;
};

} // namespace pulse_mirror

namespace {

using pulse_mirror::Kept;
using pulse_mirror::Side;
using pulse_mirror::State;
using pulse_mirror::Stream;

// An absent key, a value that is not text and a null list all read as the empty string.
std::string property(const pa_proplist* properties, const char* key) {
    const char* value = properties ? pa_proplist_gets(properties, key) : nullptr;
    return value ? value : "";
}

std::optional<std::string> nonEmpty(const char* text) {
    if (!text || !*text) return std::nullopt;
    return std::string(text);
}

// Sink and source infos are separate types in the PulseAudio API, but the fields read here have
// the same names in both, so one template serves the two.
template <class Info>
Side sideOf(const Info& info) {
    Side side;
    side.index = info.index;
    side.name = info.name ? info.name : "";
    side.description = nonEmpty(info.description);
    side.volume = info.volume;
    side.muted = info.mute != 0;
    PulseDeviceProperties p;
    p.bus = property(info.proplist, "device.bus");
    p.api = property(info.proplist, "device.api");
    p.formFactor = property(info.proplist, "device.form_factor");
    p.deviceClass = property(info.proplist, "device.class");
    p.profile = property(info.proplist, "device.profile.name");
    // A fallback for when the general key is missing or empty; PipeWire publishes the Bluetooth
    // profile under this one.
    if (p.profile.empty()) p.profile = property(info.proplist, "api.bluez5.profile");
    if (info.active_port && info.active_port->name) p.port = info.active_port->name;
    side.transport = pulseTransport(p);
    return side;
}

// Takes the loudest channel as the level: channels at 32768 and 16384 give 0.5, as PA_VOLUME_NORM
// is 65536. An amplified volume gives more than 1, since nothing is clamped.
float level(const pa_cvolume& volume) {
    return static_cast<float>(static_cast<double>(pa_cvolume_max(&volume)) / PA_VOLUME_NORM);
}

// The volume with its loudest channel at `level`, keeping the balance between channels.
std::optional<pa_cvolume> scaled(pa_cvolume volume, float level) {
    // A volume without channels has nothing to scale, so it is refused along with negative,
    // infinite and NaN levels.
    if (!std::isfinite(level) || level < 0 || !pa_cvolume_valid(&volume)) return std::nullopt;
    // The limit is applied while the value is still a double, because converting a number too
    // large for pa_volume_t would be undefined. A level of 0.5 becomes 32768.
    const double raw = std::min(std::round(static_cast<double>(level) * PA_VOLUME_NORM),
                                static_cast<double>(PA_VOLUME_MAX));
    // Channels at 65536 and 32768 scaled to 32768 become 32768 and 16384. When all channels are at
    // zero no balance is left to keep, and each is set to the target.
    pa_cvolume_scale(&volume, static_cast<pa_volume_t>(raw));
    return volume;
}

std::vector<Side>& sidesOf(State& state, AudioScope scope) {
    return scope == AudioScope::output ? state.sinks : state.sources;
}

// The result points into the state's own vector, so it holds only while the mirror's mutex is held
// and the list is unchanged. Null means no device of that name in that scope; a sink is not found
// under the input scope.
Side* findSide(State& state, const std::string& uid, AudioScope scope) {
    auto& sides = sidesOf(state, scope);
    auto it = std::find_if(sides.begin(), sides.end(), [&](const Side& s) { return s.name == uid; });
    return it == sides.end() ? nullptr : &*it;
}

// As with devices, the pointer must not outlive the hold on the mutex.
Stream* findStream(State& state, std::uint32_t index) {
    auto it = std::find_if(state.streams.begin(), state.streams.end(),
                           [&](const Stream& s) { return s.index == index; });
    return it == state.streams.end() ? nullptr : &*it;
}

} // namespace

// Shared by the calling threads and the connection's event thread; the mutex guards all the other
// members.
struct PulseAudioSystem::Mirror {
    std::mutex mutex;
    State state;
    // Writes sent to the server, newest last, each numbered. A refresh that began before a write was sent
    // may bring back the value from before it; such writes are laid over the refresh again.
    std::uint64_t writes = 0;
    // An entry stays until a refresh that began after it completes, or until the connection is
    // lost. Each function must look up its target afresh and only assign values, because it may
    // run on several successive states.
    std::vector<std::pair<std::uint64_t, std::function<void(State&)>>> unconfirmed;

    // Takes a write into the mirror at once. With the mutex held.
    void apply(std::function<void(State&)> write) {
        write(state);
        // Numbers start at 1, so a refresh that noted 0 before any write counts the first one as
        // newer than itself.
        unconfirmed.emplace_back(++writes, std::move(write));
    }
};

// Gathers a complete picture of the server (defaults, sinks, sources, streams) and swaps it into the mirror.
// Runs on the connection's event thread with its lock held; an event during a refresh asks for another one.
struct PulseAudioSystem::Refresh {
    // Neither pointer owns its object; the enclosing PulseAudioSystem keeps both alive.
    Mirror* mirror = nullptr;
    PulseConnection* connection = nullptr;
    // Filled by callbacks on the event thread only, so it needs no mutex until it is swapped in.
    State pending;
    // The last write sent before this refresh began.
    std::uint64_t sinceWrite = 0;
    // Replies still due; a list counts as one reply however many items it brings.
    int outstanding = 0;
    bool running = false;
    bool again = false;

    void start() {
        // The flag folds a burst into one repeat: three events during a refresh cost a single
        // further round, which begins after all three and so sees their effects.
        if (running) {
            again = true;
            return;
        }
        pa_context* context = connection->context();
        if (!context) return;
        running = true;
        again = false;
        pending = State{};
        {
            // Noted before the requests go out, so a write entered later is treated as newer than
            // the replies. Laying it over a reply that already includes it does no harm, since it
            // sets the same value.
            std::lock_guard lock(mirror->mutex);
            sinceWrite = mirror->writes;
        }
        pa_operation* ops[] = {
            pa_context_get_server_info(context, &serverInfo, this),
            pa_context_get_sink_info_list(context, &sinkInfo, this),
            pa_context_get_source_info_list(context, &sourceInfo, this),
            pa_context_get_sink_input_info_list(context, &streamInfo, this),
            // A server without the database answers with an error, which ends the list empty.
            pa_ext_stream_restore_read(context, &keptInfo, this),
        };
        // The count can be set after sending because replies are delivered by this same event
        // thread, which cannot run them until this method returns.
        outstanding = static_cast<int>(std::size(ops));
        for (auto* op : ops) {
            // This gives up only the caller's reference; the request itself goes on and its
            // callback still comes.
            if (op) pa_operation_unref(op);
            else --outstanding;
        }
        // Some request could not even be sent: the connection is failing, and its loss will be reported.
        if (outstanding < static_cast<int>(std::size(ops))) running = false;
    }

    // Hears of changes to the stream-restore database from now on.
    void watchKept() {
        // The subscription belongs to one context, so this has to be repeated for each new
        // connection.
        pa_context* context = connection->context();
        if (!context) return;
        pa_ext_stream_restore_set_subscribe_cb(context, &keptChanged, this);
        if (auto* op = pa_ext_stream_restore_subscribe(context, 1, nullptr, nullptr)) pa_operation_unref(op);
    }

    void lost() {
        // With `running` cleared, a late reply is ignored by finishOne. Unconfirmed writes go as
        // well, since they may name streams by indices that mean something else on the next
        // server.
        running = false;
        again = false;
        std::lock_guard lock(mirror->mutex);
        mirror->state = State{};
        mirror->unconfirmed.clear();
    }

    void finishOne() {
        // Of five replies the fourth leaves the count at 1 and returns; the fifth brings it to 0
        // and completes the refresh.
        if (!running || --outstanding > 0) return;
        running = false;
        pending.synchronized = true;
        {
            std::lock_guard lock(mirror->mutex);
            auto& writes = mirror->unconfirmed;
            // If the refresh began at write 4 and the list holds 3, 4 and 5, then 3 and 4 are
            // dropped as already covered, while 5 is kept.
            std::erase_if(writes, [this](const auto& write) { return write.first <= sinceWrite; });
            // Oldest first, so of two writes to the same volume the later one wins. They remain
            // listed, because only a later refresh can confirm them.
            for (const auto& write : writes) write.second(pending);
            mirror->state = std::move(pending);
        }
        // Called with the mirror's mutex released, so that whatever it sets off can read the new
        // state.
        connection->announceChange();
        if (again) start();
    }

    static void serverInfo(pa_context*, const pa_server_info* info, void* userdata) {
        auto* self = static_cast<Refresh*>(userdata);
        // A failed request brings null; the defaults then stay unset, but the reply must still be
        // counted or the refresh would never finish.
        if (info) {
            self->pending.defaultSink = nonEmpty(info->default_sink_name);
            self->pending.defaultSource = nonEmpty(info->default_source_name);
        }
        self->finishOne();
    }
    static void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
        auto* self = static_cast<Refresh*>(userdata);
        // The list ends with a positive `eol`, or a negative one on error. Both count as the one
        // reply, and the sinks received so far are kept.
        if (eol || !info) return self->finishOne();
        self->pending.sinks.push_back(sideOf(*info));
    }
    static void sourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
        auto* self = static_cast<Refresh*>(userdata);
        if (eol || !info) return self->finishOne();
        auto side = sideOf(*info);
        // An ordinary source has PA_INVALID_INDEX here; a monitor has the index of the sink it
        // listens to.
        side.hidden = info->monitor_of_sink != PA_INVALID_INDEX;
        self->pending.sources.push_back(std::move(side));
    }
    static void streamInfo(pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
        auto* self = static_cast<Refresh*>(userdata);
        if (eol || !info) return self->finishOne();
        Stream stream;
        stream.index = info->index;
        const auto pid = property(info->proplist, "application.process.id");
        std::int32_t parsed = 0;
        const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), parsed);
        // The whole text must be consumed: "1234" is taken, while "12ab", an empty string and a
        // number beyond 32 bits leave the pid at 0.
        if (error == std::errc{} && end == pid.data() + pid.size()) stream.pid = parsed;
        stream.sink = info->sink;
        stream.corked = info->corked != 0;
        stream.volume = info->volume;
        // A stream may have no volume at all, or one that the server does not let clients change.
        stream.writable = info->has_volume && info->volume_writable;
        stream.group = property(info->proplist, "module-stream-restore.id");
        self->pending.streams.push_back(std::move(stream));
    }
    static void keptInfo(pa_context*, const pa_ext_stream_restore_info* info, int eol, void* userdata) {
        auto* self = static_cast<Refresh*>(userdata);
        if (eol || !info) return self->finishOne();
        // An entry without a name cannot be looked up, so it is skipped; the list goes on, so the
        // reply is not counted yet.
        if (!info->name) return;
        Kept kept;
        kept.map = info->channel_map;
        kept.volume = info->volume;
        // Brings every unusable volume to the single form with no channels, which pa_cvolume_valid
        // rejects wherever the entry is read.
        if (!pa_cvolume_valid(&kept.volume)) pa_cvolume_init(&kept.volume);
        kept.device = info->device ? info->device : "";
        kept.muted = info->mute != 0;
        self->pending.kept[info->name] = std::move(kept);
    }
    // The database has its own notice, apart from the sink, source and stream events, and it says
    // nothing of what changed, so everything is read again.
    static void keptChanged(pa_context*, void* userdata) { static_cast<Refresh*>(userdata)->start(); }
};

// Entries of the stream-restore database waiting to be written. The server keeps a stream volume set by a client
// only after it has answered the request, so each entry waits behind a request of its own and goes out once that
// is answered: it then lands after whatever the server kept from the writes sent before it. Runs on the
// connection's event thread with its lock held.
struct PulseAudioSystem::KeptWrites {
    // First in, first out: the front entry belongs to the oldest request not yet answered.
    std::deque<std::pair<std::string, Kept>> waiting;

    // The server info in the reply is ignored; only the moment of its arrival matters.
    static void answered(pa_context* context, const pa_server_info*, void* userdata) {
        auto& waiting = static_cast<KeptWrites*>(userdata)->waiting;
        if (waiting.empty()) return;
        // Moved into a local that lasts to the end of the function, because `info` below merely
        // borrows its strings.
        const auto entry = std::move(waiting.front());
        waiting.pop_front();
        pa_ext_stream_restore_info info{};
        info.name = entry.first.c_str();
        info.channel_map = entry.second.map;
        info.volume = entry.second.volume;
        info.device = entry.second.device.empty() ? nullptr : entry.second.device.c_str();
        info.mute = entry.second.muted;
        // PA_UPDATE_REPLACE overwrites the entry of this name and leaves the others, where
        // PA_UPDATE_SET would empty the database first. The `false` keeps the entry from being
        // applied to streams already playing.
        if (auto* op = pa_ext_stream_restore_write(context, PA_UPDATE_REPLACE, &info, 1, false, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
    }
};

PulseAudioSystem::PulseAudioSystem(std::shared_ptr<Scheduler> scheduler, std::optional<std::string> server)
    : mirror_(std::make_unique<Mirror>()),
      refresh_(std::make_unique<Refresh>()),
      keptWrites_(std::make_unique<KeptWrites>()),
      connection_(std::make_shared<PulseConnection>(std::move(scheduler), std::move(server))) {
    // The hooks below use these pointers, so they are set before the hooks are installed.
    refresh_->mirror = mirror_.get();
    refresh_->connection = connection_.get();
    PulseConnection::EventHooks hooks;
    hooks.subscriptions = PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK_INPUT;
    hooks.ready = [refresh = refresh_.get()] {
        // Watching starts before reading, so a change to the database made in between leads to
        // another refresh instead of being missed.
        refresh->watchKept();
        refresh->start();
    };
    // The kind of event and the index are ignored: any event rereads the whole server.
    hooks.event = [refresh = refresh_.get()](unsigned, std::uint32_t) { refresh->start(); };
    // Requests the lost connection never answered are dropped with it.
    hooks.lost = [refresh = refresh_.get(), kept = keptWrites_.get()] {
        refresh->lost();
        kept->waiting.clear();
    };
    // The connection keeps retrying by itself until a server answers, and calls `ready` each time one does.
    connection_->setEventHooks(std::move(hooks));
}

PulseAudioSystem::~PulseAudioSystem() {
    // The hooks hold bare pointers to the refresh and the waiting entries, so they are removed
    // first, and the connection is let go while those objects still exist.
    connection_->setEventHooks({});
    connection_.reset();
}

bool PulseAudioSystem::isSynchronized() {
    std::lock_guard lock(mirror_->mutex);
    return mirror_->state.synchronized;
}

std::vector<AudioDevice> PulseAudioSystem::devices() {
    std::lock_guard lock(mirror_->mutex);
    std::vector<AudioDevice> list;
    for (const auto& sink : mirror_->state.sinks) {
        list.push_back({sink.name, sink.description, sink.transport, 1, 0, false});
    }
    for (const auto& source : mirror_->state.sources) {
        // A source with the same name as a sink is merged into that device, which then has both an
        // output and an input; other sources become devices with an input only.
        auto it = std::find_if(list.begin(), list.end(), [&](const AudioDevice& d) { return d.uid == source.name; });
        if (it != list.end()) {
            it->inputStreams = 1;
            continue;
        }
        list.push_back({source.name, source.description, source.transport, 0, 1, source.hidden});
    }
    return list;
}

std::optional<std::string> PulseAudioSystem::defaultDevice(AudioScope scope) {
    std::lock_guard lock(mirror_->mutex);
    return scope == AudioScope::output ? mirror_->state.defaultSink : mirror_->state.defaultSource;
}

// True means that the request was sent, not that the server accepted it. The mirror shows the new
// default at once, and a refresh begun afterwards brings back whatever the server really has.
bool PulseAudioSystem::setDefaultDevice(AudioScope scope, const std::string& uid) {
    {
        std::lock_guard lock(mirror_->mutex);
        if (!findSide(mirror_->state, uid, scope)) return false;
    }
    const bool sent = send([&](pa_context* context) {
        return scope == AudioScope::output ? pa_context_set_default_sink(context, uid.c_str(), nullptr, nullptr)
                                           : pa_context_set_default_source(context, uid.c_str(), nullptr, nullptr);
    });
    if (!sent) return false;
    std::lock_guard lock(mirror_->mutex);
    mirror_->apply([scope, uid](State& state) {
        (scope == AudioScope::output ? state.defaultSink : state.defaultSource) = uid;
    });
    return true;
}

bool PulseAudioSystem::hasSettableVolume(const std::string& uid, AudioScope scope) {
    // The server scales every sink and source in software when the hardware can't, so each one with a volume can be
    // set; one that reports no channel volume at all (a passthrough output) has a fixed volume.
    std::lock_guard lock(mirror_->mutex);
    const Side* side = findSide(mirror_->state, uid, scope);
    return side && pa_cvolume_valid(&side->volume);
}

std::optional<float> PulseAudioSystem::volume(const std::string& uid, AudioScope scope) {
    std::lock_guard lock(mirror_->mutex);
    const Side* side = findSide(mirror_->state, uid, scope);
    // Empty both for an unknown device and for one without channel volumes.
    if (!side || !pa_cvolume_valid(&side->volume)) return std::nullopt;
    return level(side->volume);
}

bool PulseAudioSystem::setVolume(const std::string& uid, AudioScope scope, float volume) {
    std::optional<pa_cvolume> target;
    {
        std::lock_guard lock(mirror_->mutex);
        // The target is worked out into a local copy, so the mutex can be released before sending.
        // Scaling the mirrored volume rather than building a new one keeps the channel count the
        // device has.
        if (const Side* side = findSide(mirror_->state, uid, scope)) target = scaled(side->volume, volume);
    }
    if (!target) return false;
    const bool sent = send([&](pa_context* context) {
        const char* name = uid.c_str();
        const pa_cvolume* v = &*target;
        if (scope == AudioScope::output) return pa_context_set_sink_volume_by_name(context, name, v, nullptr, nullptr);
        return pa_context_set_source_volume_by_name(context, name, v, nullptr, nullptr);
    });
    if (!sent) return false;
    std::lock_guard lock(mirror_->mutex);
    mirror_->apply([uid, scope, volume = *target](State& state) {
        // The device may be gone from a later state this runs on; the write then has no effect.
        if (Side* side = findSide(state, uid, scope)) side->volume = volume;
    });
    return true;
}

bool PulseAudioSystem::hasMute(const std::string& uid, AudioScope scope) {
    std::lock_guard lock(mirror_->mutex);
    // Each known sink or source can be muted, so being listed is enough.
    return findSide(mirror_->state, uid, scope) != nullptr;
}

std::optional<bool> PulseAudioSystem::isMuted(const std::string& uid, AudioScope scope) {
    std::lock_guard lock(mirror_->mutex);
    const Side* side = findSide(mirror_->state, uid, scope);
    if (!side) return std::nullopt;
    return side->muted;
}

bool PulseAudioSystem::setMuted(const std::string& uid, AudioScope scope, bool muted) {
    // The mutex is not held from this check to the request; a device that vanishes in between is
    // left for the server to refuse.
    if (!hasMute(uid, scope)) return false;
    const bool sent = send([&](pa_context* context) {
        const char* name = uid.c_str();
        return scope == AudioScope::output ? pa_context_set_sink_mute_by_name(context, name, muted, nullptr, nullptr)
                                           : pa_context_set_source_mute_by_name(context, name, muted, nullptr, nullptr);
    });
    if (!sent) return false;
    std::lock_guard lock(mirror_->mutex);
    mirror_->apply([uid, scope, muted](State& state) {
        if (Side* side = findSide(state, uid, scope)) side->muted = muted;
    });
    return true;
}

std::vector<AudioClient> PulseAudioSystem::clients() {
    std::lock_guard lock(mirror_->mutex);
    std::vector<AudioClient> list;
    for (const auto& stream : mirror_->state.streams) {
        const auto& sinks = mirror_->state.sinks;
        // Turns the stream's sink index into the name used as a device's uid. A stream whose sink
        // is not in the mirror is still listed, with an empty name.
        auto sink = std::find_if(sinks.begin(), sinks.end(), [&](const Side& s) { return s.index == stream.sink; });
        list.push_back({stream.index, stream.pid, sink == sinks.end() ? std::string() : sink->name, !stream.corked});
    }
    return list;
}

std::optional<float> PulseAudioSystem::clientVolume(std::uint32_t client) {
    std::lock_guard lock(mirror_->mutex);
    const Stream* stream = findStream(mirror_->state, client);
    // A volume that cannot be written is reported as none, in line with setClientVolume, which
    // refuses the same streams.
    if (!stream || !stream->writable || !pa_cvolume_valid(&stream->volume)) return std::nullopt;
    return level(stream->volume);
}

bool PulseAudioSystem::setClientVolume(std::uint32_t client, float volume) {
    std::optional<pa_cvolume> target;
    {
        std::lock_guard lock(mirror_->mutex);
        const Stream* stream = findStream(mirror_->state, client);
        // For an unknown or unwritable stream the target stays empty and nothing is sent.
        if (stream && stream->writable) target = scaled(stream->volume, volume);
    }
    if (!target) return false;
    const bool sent = send([&](pa_context* context) {
        return pa_context_set_sink_input_volume(context, client, &*target, nullptr, nullptr);
    });
    if (!sent) return false;
    std::lock_guard lock(mirror_->mutex);
    mirror_->apply([client, volume = *target](State& state) {
        if (Stream* stream = findStream(state, client)) stream->volume = volume;
    });
    return true;
}

std::string PulseAudioSystem::clientVolumeGroup(std::uint32_t client) {
    std::lock_guard lock(mirror_->mutex);
    const Stream* stream = findStream(mirror_->state, client);
    // An empty result stands for an unknown stream as well as for one without a group;
    // setKeptVolume refuses it.
    return stream ? stream->group : std::string();
}

std::optional<float> PulseAudioSystem::keptVolume(const std::string& group) {
    std::lock_guard lock(mirror_->mutex);
    auto it = mirror_->state.kept.find(group);
    // A group may have an entry for its device or mute alone, which counts as no kept volume.
    if (it == mirror_->state.kept.end() || !pa_cvolume_valid(&it->second.volume)) return std::nullopt;
    return level(it->second.volume);
}

// Without a volume the entry is not deleted: it is written back with no channels, and its device
// and mute remain.
bool PulseAudioSystem::setKeptVolume(const std::string& group, std::optional<float> volume) {
    if (group.empty()) return false;
    Kept entry;
    {
        std::lock_guard lock(mirror_->mutex);
        // The rest of the entry (the stream's output, its mute) stays as the server has it.
        if (auto it = mirror_->state.kept.find(group); it != mirror_->state.kept.end()) entry = it->second;
    }
    if (volume) {
        // With nothing kept there is no balance to preserve, so a single channel at full level is
        // the base. The map is set to mono with it to match the channel count; a requested 0.5
        // then gives one channel at 32768.
        if (!pa_cvolume_valid(&entry.volume)) {
            pa_channel_map_init_mono(&entry.map);
            pa_cvolume_set(&entry.volume, 1, PA_VOLUME_NORM);
        }
        const auto target = scaled(entry.volume, *volume);
        if (!target) return false;
        entry.volume = *target;
    } else {
        pa_cvolume_init(&entry.volume);
    }
    const bool sent = send([&](pa_context* context) {
        pa_operation* op = pa_context_get_server_info(context, &KeptWrites::answered, keptWrites_.get());
        // Queued only if the request went out, so that entries and expected replies stay paired.
        // The connection's lock is held throughout, which keeps the reply from being handled
        // before the entry is there.
        if (op) keptWrites_->waiting.emplace_back(group, entry);
        return op;
    });
    if (!sent) return false;
    std::lock_guard lock(mirror_->mutex);
    mirror_->apply([group, entry](State& state) { state.kept[group] = entry; });
    return true;
}

// Runs `request` with the connection's lock held and returns without waiting for an answer. False
// means the connection is not ready or no operation could be made; callers then leave the mirror
// untouched.
bool PulseAudioSystem::send(const std::function<pa_operation*(pa_context*)>& request) {
    PulseConnection::Lock lock(*connection_);
    if (!connection_->isReady()) return false;
    pa_operation* op = request(connection_->context());
    if (!op) return false;
    pa_operation_unref(op);
    return true;
}

// The callback carries no details, and a completed refresh is announced even if nothing differs,
// so observers have to query and compare for themselves.
Connection PulseAudioSystem::observeChanges(std::function<void()> onChange) {
    return connection_->observeChanges(std::move(onChange));
}

} // namespace orvane::linux_platform
