/*
 * Serves two MPRIS interfaces on one sd-bus connection, so that a media client can be tested
 * against a player whose answers the test chooses. The constructor connects, registers the
 * interfaces, takes the bus name and only then starts the thread that runs the callbacks. Those
 * callbacks answer from a shared State and append to the lists of requests, while the test reads
 * copies of both; one mutex guards that exchange. A play/pause request goes the whole way: it is
 * recorded, changes the status, is replied to and is then announced by a signal.
 */
#pragma once

#include "Platform/Linux/Power/SdBus.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// An MPRIS player on a private bus, served by a thread of the test: the player interface's properties and methods
// the program uses, with every seek and command it receives recorded.
class StandInMediaPlayer {
public:
    struct State {
        std::string status = "Playing";
        std::int64_t position = 0; // microseconds
        // SetPosition takes this as its upper bound, whichever `lengthType` the metadata uses; at
        // the default 0, only position 0 is accepted.
        std::int64_t length = 0;
        // How the metadata sends the length: 'x' (as players should), 'u' (32 bits, unsigned) or 'd' (`lengthReal`).
        char lengthType = 'x';
        // Sent only when `lengthType` is 'd'; `length` is then left out of the metadata.
        double lengthReal = 0;
        // When set, Position is sent as this floating-point number (players are not meant to).
        std::optional<double> positionReal;
        std::string title;
        std::vector<std::string> artists;
        std::string artURL;
        // Sent as a D-Bus object path, so it has to be a valid one; when empty, the metadata has
        // no track entry. SetPosition must name exactly this track to move the position.
        std::string trackID = "/org/mpris/MediaPlayer2/Track/1";
        double rate = 1;
        // Both bounds are inclusive for a written Rate.
        double minimumRate = 0.5;
        double maximumRate = 2;
        // How the player tells of a change of its playback: with the new status, or only that it changed.
        bool tellsStatusByName = false;
    };

    // A connection that fails leaves `bus_` null and starts no thread, which is what started()
    // reports. `state` fixes the declared type of Position for the player's whole life.
    StandInMediaPlayer(const std::string& address, const std::string& name, std::string desktopEntry, State state)
        : desktopEntry_(std::move(desktopEntry)), state_(std::move(state)) {
        // Connected as any player connects, whoever's the bus is: one on another user's bus stands in too.
        sd_bus* raw = nullptr;
        if (sd_bus_new(&raw) < 0) return;
        bus_.reset(raw);
        // The address and the client mode have to be set before the start, as sd-bus refuses them
        // on a started connection. Client mode makes it greet the bus daemon, without which it
        // could own no name.
        if (sd_bus_set_address(raw, address.c_str()) < 0 || sd_bus_set_bus_client(raw, 1) < 0 || sd_bus_start(raw) < 0) {
            bus_.reset();
            return;
        }
        // `this` comes back as the `data` of each callback. The tables give their properties
        // offset 0, so sd-bus passes the pointer on unshifted and self() can cast it.
        sd_bus_add_object_vtable(bus_.get(), nullptr, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2", rootTable(),
                                 this);
        // The declared type has to match what position() appends, or sd-bus fails the read. Both
        // follow `positionReal`, which no callback changes.
        sd_bus_add_object_vtable(bus_.get(), nullptr, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player",
                                 state_.positionReal ? playerTable<'d'>() : playerTable<'x'>(), this);
        // Taken after the interfaces are registered, so a client that reacts to the name appearing
        // finds them in place.
        sd_bus_request_name(bus_.get(), ("org.mpris.MediaPlayer2." + name).c_str(), 0);
        thread_ = std::thread([this] {
            while (!stop_) {
                // A positive result means something was handled and more may be queued, so the
                // queue is drained before waiting.
                if (sd_bus_process(bus_.get(), nullptr) > 0) continue;
                // Waits at most 50,000 microseconds, so an idle thread sees `stop_` within about
                // 50 ms.
                sd_bus_wait(bus_.get(), 50'000);
            }
        });
    }
    // The thread is joined before any member goes, since its callbacks use them through `this`.
    // After a failed connection there is no thread to join.
    ~StandInMediaPlayer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // The thread and the registered callbacks hold this object's address, so it can't be copied.
    StandInMediaPlayer(const StandInMediaPlayer&) = delete;
    StandInMediaPlayer& operator=(const StandInMediaPlayer&) = delete;

    bool started() const { return bus_ != nullptr; }
    State state() const {
        std::lock_guard guard(mutex_);
        return state_;
    }
    // The positions asked by SetPosition, in microseconds, in order.
    std::vector<std::int64_t> seeks() const {
        std::lock_guard guard(mutex_);
        return seeks_;
    }
    // The offsets asked by Seek, in microseconds, in order.
    std::vector<std::int64_t> jumps() const {
        std::lock_guard guard(mutex_);
        return jumps_;
    }
    // The member names as received (PlayPause, Next or Previous), in order.
    std::vector<std::string> commands() const {
        std::lock_guard guard(mutex_);
        return commands_;
    }

private:
    static StandInMediaPlayer& self(void* data) { return *static_cast<StandInMediaPlayer*>(data); }

    // Answers DesktopEntry and Identity of the root interface and PlaybackStatus of the player's,
    // which is what any other name falls through to.
    static int text(sd_bus* , const char*, const char*, const char* property, sd_bus_message* reply, void* data,
                    sd_bus_error*) {
        StandInMediaPlayer& p = self(data);
        std::lock_guard guard(p.mutex_);
        const std::string name = property;
        if (name == "DesktopEntry") return sd_bus_message_append(reply, "s", p.desktopEntry_.c_str());
        if (name == "Identity") return sd_bus_message_append(reply, "s", "Stand-in");
        return sd_bus_message_append(reply, "s", p.state_.status.c_str());
    }
    static int position(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                        sd_bus_error*) {
        std::lock_guard guard(self(data).mutex_);
        const State& state = self(data).state_;
        // A set `positionReal` keeps being sent as it is: SetPosition changes only `position`.
        if (state.positionReal) return sd_bus_message_append(reply, "d", *state.positionReal);
        return sd_bus_message_append(reply, "x", state.position);
    }
    static int rate(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* data,
                    sd_bus_error*) {
        StandInMediaPlayer& p = self(data);
        std::lock_guard guard(p.mutex_);
        const std::string name = property;
        // One getter serves three properties; the plain Rate is the last case.
        const double value = name == "MinimumRate" ? p.state_.minimumRate
                             : name == "MaximumRate" ? p.state_.maximumRate
                                                     : p.state_.rate;
        return sd_bus_message_append(reply, "d", value);
    }
    // Like real players, a rate outside the range is ignored.
    static int setRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* data,
                       sd_bus_error*) {
        StandInMediaPlayer& p = self(data);
        double rate = 0;
        const int r = sd_bus_message_read(value, "d", &rate);
        std::lock_guard guard(p.mutex_);
        // An ignored rate still returns success, so the writer gets no error and learns of it only
        // by reading Rate again. A value that can't be read returns its negative code, which
        // sd-bus turns into an error reply.
        if (r >= 0 && rate >= p.state_.minimumRate && rate <= p.state_.maximumRate) p.state_.rate = rate;
        return r;
    }
    static int metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                        sd_bus_error*) {
        StandInMediaPlayer& p = self(data);
        std::lock_guard guard(p.mutex_);
        // `r` keeps the first failure: each later step runs only while it is not negative, and it
        // is returned at the end.
        int r = sd_bus_message_open_container(reply, 'a', "{sv}");
        const auto entry = [&](const char* key, const char* type, auto... values) {
            if (r >= 0) r = sd_bus_message_append(reply, "{sv}", key, type, values...);
        };
        if (!p.state_.trackID.empty()) entry("mpris:trackid", "o", p.state_.trackID.c_str());
        if (p.state_.lengthType == 'u') {
            // Keeps the low 32 bits, so lengths from 4,294,967,296 microseconds (about 71 minutes)
            // wrap: 5,000,000,000 is sent as 705,032,704.
            entry("mpris:length", "u", std::uint32_t(p.state_.length));
        } else if (p.state_.lengthType == 'd') {
            entry("mpris:length", "d", p.state_.lengthReal);
        } else {
            entry("mpris:length", "x", p.state_.length);
        }
        entry("xesam:title", "s", p.state_.title.c_str());
        if (!p.state_.artURL.empty()) entry("mpris:artUrl", "s", p.state_.artURL.c_str());
        // The number of artists is known only at run time, so this entry is built by hand:
        // dictionary entry, key, variant, string array. No artists gives an empty array, not a
        // missing key.
        if (r >= 0) r = sd_bus_message_open_container(reply, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append(reply, "s", "xesam:artist");
        if (r >= 0) r = sd_bus_message_open_container(reply, 'v', "as");
        if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "s");
        for (const std::string& artist : p.state_.artists) {
            if (r >= 0) r = sd_bus_message_append(reply, "s", artist.c_str());
        }
        // Closes the array, the variant and the entry, innermost first; the close after it ends
        // the dictionary itself.
        for (int i = 0; i < 3 && r >= 0; ++i) r = sd_bus_message_close_container(reply);
        if (r >= 0) r = sd_bus_message_close_container(reply);
        return r;
    }
    static int setPosition(sd_bus_message* call, void* data, sd_bus_error*) {
        StandInMediaPlayer& p = self(data);
        const char* track = nullptr;
        std::int64_t position = 0;
        sd_bus_message_read(call, "ox", &track, &position);
        {
            std::lock_guard guard(p.mutex_);
            // Recorded before the check, so seeks() also shows refused positions. With a length of
            // 180,000,000, a request for 200,000,000 is listed but leaves the position alone.
            p.seeks_.push_back(position);
            // As players do: another track, a negative position or one past the end is ignored.
            if (track && p.state_.trackID == track && position >= 0 && position <= p.state_.length) {
                p.state_.position = position;
            }
        }
        // The reply is the same whether the position was taken or ignored.
        return sd_bus_reply_method_return(call, "");
    }
    static int seek(sd_bus_message* call, void* data, sd_bus_error*) {
        StandInMediaPlayer& p = self(data);
        std::int64_t offset = 0;
        sd_bus_message_read(call, "x", &offset);
        {
            std::lock_guard guard(p.mutex_);
            // Only recorded: the position in the state doesn't move.
            p.jumps_.push_back(offset);
        }
        return sd_bus_reply_method_return(call, "");
    }
    static int command(sd_bus_message* call, void* data, sd_bus_error*) {
        StandInMediaPlayer& p = self(data);
        std::string status;
        bool byName = false;
        {
            std::lock_guard guard(p.mutex_);
            const std::string member = sd_bus_message_get_member(call);
            p.commands_.push_back(member);
            // Anything but "Playing" turns into "Playing", so a "Stopped" player starts. Next and
            // Previous leave the status as it is, yet are followed by a signal too.
            if (member == "PlayPause") p.state_.status = p.state_.status == "Playing" ? "Paused" : "Playing";
            // Copied under the lock, because the reply and the signal are sent after it is let go.
            status = p.state_.status;
            byName = p.state_.tellsStatusByName;
        }
        // The reply is sent ahead of the signal, and a failed reply means no signal.
        const int r = sd_bus_reply_method_return(call, "");
        if (r >= 0) p.tellStatus(status, byName);
        return r;
    }
    // As players do after their playback changed.
    void tellStatus(const std::string& status, bool byName) {
        sd_bus_message* raw = nullptr;
        if (sd_bus_message_new_signal(bus_.get(), &raw, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                                      "PropertiesChanged") < 0)
            return;
        const linux_platform::SdBusMessagePtr signal(raw);
        // The body is the interface name, a dictionary of changed values and a list of names
        // changed without a value. The status goes into exactly one of the last two, and the other
        // stays empty.
        int r = sd_bus_message_append(signal.get(), "s", "org.mpris.MediaPlayer2.Player");
        if (r >= 0) r = sd_bus_message_open_container(signal.get(), 'a', "{sv}");
        if (r >= 0 && !byName) r = sd_bus_message_append(signal.get(), "{sv}", "PlaybackStatus", "s", status.c_str());
        if (r >= 0) r = sd_bus_message_close_container(signal.get());
        // "as" takes a count before its strings; with 0, the name after it is not read.
        if (r >= 0) r = sd_bus_message_append(signal.get(), "as", byName ? 1 : 0, "PlaybackStatus");
        if (r >= 0) sd_bus_send(bus_.get(), signal.get(), nullptr);
    }

    static const sd_bus_vtable* rootTable() {
        // Static because sd-bus keeps the pointer to a table and doesn't copy it; it must outlive
        // the registration.
        static const sd_bus_vtable table[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("DesktopEntry", "s", text, 0, 0),
            SD_BUS_PROPERTY("Identity", "s", text, 0, 0),
            SD_BUS_VTABLE_END,
        };
        return table;
    }
    // `positionType` is the signature Position is declared with.
    template <char positionType>
    static const sd_bus_vtable* playerTable() {
        // Static as well, since the table points to it. Each `positionType` gets its own signature
        // and table: 'x' gives "x".
        static constexpr char positionSignature[] = {positionType, 0};
        static const sd_bus_vtable table[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("PlaybackStatus", "s", text, 0, 0),
            SD_BUS_PROPERTY("Position", positionSignature, position, 0, 0),
            SD_BUS_PROPERTY("Metadata", "a{sv}", metadata, 0, 0),
            SD_BUS_WRITABLE_PROPERTY("Rate", "d", rate, setRate, 0, 0),
            SD_BUS_PROPERTY("MinimumRate", "d", rate, 0, 0),
            SD_BUS_PROPERTY("MaximumRate", "d", rate, 0, 0),
            SD_BUS_METHOD("SetPosition", "ox", "", setPosition, 0),
            SD_BUS_METHOD("Seek", "x", "", seek, 0),
            SD_BUS_METHOD("PlayPause", "", "", command, 0),
            SD_BUS_METHOD("Next", "", "", command, 0),
            SD_BUS_METHOD("Previous", "", "", command, 0),
            SD_BUS_VTABLE_END,
        };
        return table;
    }

    linux_platform::SdBusPtr bus_;
    // Set in the constructor and only read afterwards.
    std::string desktopEntry_;
    // Guards `state_` and the three lists below; mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    State state_;
    std::vector<std::int64_t> seeks_;
    std::vector<std::int64_t> jumps_;
    std::vector<std::string> commands_;
    std::thread thread_;
    // Initialized after `thread_`, which is harmless to the loop reading it: the thread starts in
    // the constructor's body, when the members are all initialized.
    std::atomic<bool> stop_{false};
};

} // namespace orvane::testing
