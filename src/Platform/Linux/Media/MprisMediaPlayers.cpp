/*
 * Reads and controls media players over the session bus through their MPRIS interfaces. Reads go
 * on one lane and commands on another, each with its own queue and bus connection, so a player
 * slow to answer a read does not hold up a command. A lane connects when its first job runs, and
 * its jobs make blocking calls with a time limit. Their answers are posted through the scheduler,
 * so the callbacks of reads and commands do not run on a lane. Listing players is left to the
 * roster, which also shares the signal that observers connect to.
 */
#include "Platform/Linux/Media/MprisMediaPlayers.hpp"

#include "Base/Support/Text.hpp"
#include "Platform/Linux/Media/MprisConnection.hpp"
#include "Platform/Linux/Media/MprisMessages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

namespace orvane::linux_platform {

namespace {

using namespace mpris;

// The path a player gives as track identifier when it has no current track. setPosition treats it
// like a missing identifier.
constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// How many of what came on a queue's connection while it was idle are read before its next call; another app that
// floods the connection holds the call no longer.
constexpr int kReadBeforeUse = 256;

// Times are microseconds. Anything not finite, negative or past 2^53 µs (about 285 years) is not a time a player
// can mean, and keeps every sum made with such times far from the 64-bit range.
constexpr double kMaxMicroseconds = 9007199254740992.0;

// An implausible time becomes empty rather than zero, so that unknown stays distinct from the
// start of the track. 240000000 (four minutes) passes unchanged; -1 and NaN come back empty.
std::optional<double> playerTime(std::optional<double> microseconds) {
    if (!microseconds || !std::isfinite(*microseconds) || *microseconds < 0 || *microseconds > kMaxMicroseconds) {
        return std::nullopt;
    }
    return microseconds;
}

// A failed call's text; empty when `r` reports success.
std::string failure(const sd_bus_error& error, int r) { return r < 0 ? describeBusError(error, r) : std::string(); }

// A player's state with the current track's identifier, which seeking needs.
struct Reading {
    MediaPlayerState state;
    // Stays empty when the player sent none or one over the cap; setPosition then falls back to a
    // relative jump.
    std::string trackID;
};

// Expects the message to stand at the metadata map. Every value is read, even under a key that is
// not used, because a message is read in sequence and a value left behind would put the next entry
// out of step.
int readMetadata(sd_bus_message* m, Reading& reading) {
    return forEachEntry(m, [&](const std::string& key) {
        Value value;
        const int r = readVariant(m, value);
        // A cut address or track would name something else: one over the cap is dropped instead.
        const bool whole = value.text.size() <= kMaxText;
        if (key == "mpris:length") reading.state.length = playerTime(value.number);
        if (key == "xesam:title") reading.state.title = text::utf8Prefix(value.text, kMaxText);
        if (key == "mpris:artUrl" && whole) reading.state.artURL = value.text;
        if (key == "mpris:trackid" && whole) reading.trackID = value.text;
        if (key == "xesam:artist") {
            std::string artists;
            // "A" and "B" become "A, B"; the separator is left out while the text is still empty.
            for (const std::string& artist : value.texts) artists += (artists.empty() ? "" : ", ") + artist;
            reading.state.artist = text::utf8Prefix(artists, kMaxText);
        }
        return r;
    });
}

// Calls a player's method and waits for the answer, the connection's greeting included, for `within` at most: a
// bus that never finishes greeting holds a queue no longer than a player that does not answer. As sd_bus_call_method.
template <typename... Arguments>
int callPlayer(sd_bus* bus, std::chrono::microseconds within, const std::string& player, const char* interface,
               const char* member, sd_bus_error* error, SdBusMessagePtr* reply, const char* types,
               Arguments... arguments) {
    // A fixed moment instead of a duration, so that the greeting and the answer draw on the same
    // allowance.
    const auto deadline = std::chrono::steady_clock::now() + within;
    const SdBusMessagePtr call = newMethodCall(bus, player.c_str(), kPath, interface, member);
    if (!call) return -ENOMEM;
    // The values pass through C variable arguments, so each must have exactly the type its letter
    // in `types` stands for: a C string for s and o, a 64-bit integer for x, a double for d. If
    // appending fails, nothing is sent and its code is returned.
    int r = sd_bus_message_append(call.get(), types, arguments...);
    sd_bus_message* answer = nullptr;
    if (r >= 0) r = callBy(bus, call.get(), deadline, error, &answer);
    // Owned at once, so the answer is released even when the caller passed no `reply`.
    SdBusMessagePtr owned(answer);
    if (reply) *reply = std::move(owned);
    return r;
}

// One GetAll fetches everything, so the state and the track identifier come from the same answer.
// A failed call or a malformed answer gives an empty result with the reason in `error`; on success
// `error` is emptied. Properties the player leaves out keep their defaults.
std::optional<Reading> readPlayer(sd_bus* bus, std::chrono::microseconds within, const std::string& player,
                                  std::string& error) {
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    SdBusMessagePtr reply;
    int r = callPlayer(bus, within, player, kProperties, "GetAll", &busError, &reply, "s", kPlayer);
    Reading reading;
    if (r >= 0) {
        r = forEachEntry(reply.get(), [&](const std::string& key) {
            if (key == "Metadata") {
                char type = 0;
                const char* contents = nullptr;
                int s = sd_bus_message_peek_type(reply.get(), &type, &contents);
                // Peeking does not move the read position. Metadata that is not a map therefore
                // falls through to readVariant below, which reads it from its start and lets the
                // loop go on to the next property.
                if (s >= 0 && contents && std::string(contents) == "a{sv}") {
                    if ((s = sd_bus_message_enter_container(reply.get(), 'v', contents)) < 0) return s;
                    if ((s = readMetadata(reply.get(), reading)) < 0) return s;
                    return sd_bus_message_exit_container(reply.get());
                }
            }
            Value value;
            const int s = readVariant(reply.get(), value);
            if (key == "PlaybackStatus") reading.state.playbackStatus = text::utf8Prefix(value.text, kMaxText);
            if (key == "Position") reading.state.position = playerTime(value.number);
            if (key == "Rate" && value.number && std::isfinite(*value.number)) reading.state.rate = *value.number;
            return s;
        });
    }
    // The text is made from busError, so it has to be taken before the error is freed.
    error = failure(busError, r);
    sd_bus_error_free(&busError);
    if (r < 0) return std::nullopt;
    return reading;
}

} // namespace

// Held through a shared pointer by the lane and by each job it queues, so a job keeps its
// connection valid while it runs.
struct MprisMediaPlayers::Bus {
    std::string address;
    mpris::BusConnection connection;
};

MprisMediaPlayers::Lane::Lane(std::string label, std::string address)
    : bus(std::make_shared<Bus>(Bus{std::move(address), nullptr})), queue(std::move(label)) {}

// A job that runs calls exactly one of the two functions: `work` with an open connection, or
// `unreachable` with the reason there is none. That is what gives each request a single answer.
void MprisMediaPlayers::Lane::run(std::function<void(sd_bus*)> work,
                                  std::function<void(const std::string&)> unreachable) {
    queue.async([bus = bus, work = std::move(work), unreachable = std::move(unreachable)] {
        // Connected on the queue and used only there; a bus that went away is connected again. What came meanwhile
        // is read first: a connection learns that its bus went away only by reading.
        if (bus->connection) {
            // sd_bus_process returns a positive number while it makes progress, 0 when nothing is
            // left and a negative code on failure; the last two end the loop early.
            for (int read = 0; read < kReadBeforeUse && sd_bus_process(bus->connection.get(), nullptr) > 0; ++read) {
            }
            // A negative code counts as closed too. The connection dropped here is replaced below
            // within the same job.
            if (sd_bus_is_open(bus->connection.get()) <= 0) bus->connection.reset();
        }
        std::string error;
        if (!bus->connection) bus->connection = mpris::connect(bus->address, error);
        if (!bus->connection) return unreachable(error);
        work(bus->connection.get());
    });
}

// The lanes copy the address and the roster takes it by move, so the roster must be initialised
// after them, and after the scheduler and signal it is given. Members are initialised in the order
// the class declares them, not in the order of this list.
MprisMediaPlayers::MprisMediaPlayers(std::shared_ptr<Scheduler> scheduler, std::string address,
                                     std::chrono::microseconds answerWithin)
    : scheduler_(std::move(scheduler)),
      answerWithin_(answerWithin),
      lookups_(queueLabel, address),
      commands_(commandQueueLabel, address),
      roster_(std::make_unique<MprisPlayerRoster>(scheduler_, changed_, std::move(address), answerWithin)) {}

MprisMediaPlayers::~MprisMediaPlayers() = default;

Connection MprisMediaPlayers::observe(std::function<void()> changed) { return changed_->connect(std::move(changed)); }

void MprisMediaPlayers::list(std::function<void(std::vector<MediaPlayerInfo>)> done) {
    roster_->list(std::move(done));
}

void MprisMediaPlayers::read(const std::string& player,
                             std::function<void(std::optional<MediaPlayerState>, const std::string& error)> done) {
    // Captures the scheduler and the callback, not `this`, so a job does not reach back into the
    // object to answer.
    auto answer = [scheduler = scheduler_, done](std::optional<MediaPlayerState> state, std::string error) {
        scheduler->post([done, state = std::move(state), error = std::move(error)] { done(state, error); });
    };
    lookups_.run(
        [answer, player, within = answerWithin_](sd_bus* bus) {
            std::string error;
            const auto reading = readPlayer(bus, within, player, error);
            answer(reading ? std::optional(reading->state) : std::nullopt, error);
        },
        [answer](const std::string& error) { answer(std::nullopt, error); });
}

// Reads the player first, because the jump needs the current track identifier or, failing that,
// the current position. The read and the jump each have their own time limit, so together they may
// take twice as long as one call.
void MprisMediaPlayers::setPosition(const std::string& player, double seconds, Done done) {
    auto answer = [scheduler = scheduler_, done](std::string error) {
        scheduler->post([done, error = std::move(error)] { done(error); });
    };
    commands_.run(
        [answer, player, seconds, within = answerWithin_](sd_bus* bus) {
            std::string error;
            const auto reading = readPlayer(bus, within, player, error);
            if (!reading) return answer(error);
            // Both times lie within [0, 2^53] µs, so neither the jump nor the target can overflow.
            const double microseconds = std::isfinite(seconds) ? std::clamp(seconds * 1e6, 0.0, kMaxMicroseconds) : 0.0;
            const auto target = static_cast<std::int64_t>(std::llround(microseconds));
            sd_bus_error busError = SD_BUS_ERROR_NULL;
            int r = 0;
            if (!reading->trackID.empty() && reading->trackID != kNoTrack) {
                // Naming the track lets the player ignore the request when it has moved on to
                // another one since the read.
                r = callPlayer(bus, within, player, kPlayer, "SetPosition", &busError, nullptr, "ox",
                               reading->trackID.c_str(), target);
            } else {
                // Without a track identifier only a relative jump can be asked for.
                const auto from = static_cast<std::int64_t>(std::llround(reading->state.position.value_or(0)));
                // From 90 s to 30 s the offset is -60000000, a jump back. An unknown position
                // counts as 0, so the offset is then the whole target.
                r = callPlayer(bus, within, player, kPlayer, "Seek", &busError, nullptr, "x", target - from);
            }
            error = failure(busError, r);
            sd_bus_error_free(&busError);
            answer(error);
        },
        answer);
}

void MprisMediaPlayers::send(const std::string& player, MediaCommand command, Done done) {
    auto answer = [scheduler = scheduler_, done](std::string error) {
        scheduler->post([done, error = std::move(error)] { done(error); });
    };
    // Any command other than next and previous is sent as PlayPause. The names are string
    // literals, so the queued job can hold the bare pointer.
    const char* method = command == MediaCommand::next       ? "Next"
                         : command == MediaCommand::previous ? "Previous"
                                                             : "PlayPause";
    commands_.run(
        [answer, player, method, within = answerWithin_](sd_bus* bus) {
            sd_bus_error busError = SD_BUS_ERROR_NULL;
            const int r = callPlayer(bus, within, player, kPlayer, method, &busError, nullptr, "");
            const std::string error = failure(busError, r);
            sd_bus_error_free(&busError);
            answer(error);
        },
        answer);
}

// Sets the rate and then asks for it again, so the answer is the rate the player reports, which
// may differ from the one requested.
void MprisMediaPlayers::setRate(const std::string& player, double rate,
                                std::function<void(std::optional<double>, const std::string& error)> done) {
    auto answer = [scheduler = scheduler_, done](std::optional<double> now, std::string error) {
        scheduler->post([done, now, error = std::move(error)] { done(now, error); });
    };
    commands_.run(
        [answer, player, rate, within = answerWithin_](sd_bus* bus) {
            sd_bus_error busError = SD_BUS_ERROR_NULL;
            // Set takes its value as a variant: the v in "ssv" is filled by two arguments, the
            // variant's own signature "d" and then the number.
            int r = callPlayer(bus, within, player, kProperties, "Set", &busError, nullptr, "ssv", kPlayer, "Rate", "d",
                               rate);
            SdBusMessagePtr reply;
            // Runs only when Set succeeded, so busError is still unset and can be used for a
            // second call.
            if (r >= 0) r = callPlayer(bus, within, player, kProperties, "Get", &busError, &reply, "ss", kPlayer, "Rate");
            double now = 0;
            // A rate that is not sent as a double fails here and is answered as an error, not as a
            // number.
            if (r >= 0) r = sd_bus_message_read(reply.get(), "v", "d", &now);
            const std::string error = failure(busError, r);
            sd_bus_error_free(&busError);
            answer(r >= 0 ? std::optional(now) : std::nullopt, error);
        },
        [answer](const std::string& error) { answer(std::nullopt, error); });
}

} // namespace orvane::linux_platform
