#include "Platform/Linux/Media/MprisMediaPlayers.hpp"

#include "Base/Support/Text.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace orvane::linux_platform {

namespace {

constexpr const char* kPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// What a player sends is capped as it is read: a title of many megabytes would otherwise be copied and laid out at
// every Ring opening.
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxArtists = 32;
// Times are microseconds. Anything not finite, negative or past 2^53 µs (about 285 years) is not a time a player
// can mean, and keeps every sum made with such times far from the 64-bit range.
constexpr double kMaxMicroseconds = 9007199254740992.0;

std::optional<double> playerTime(std::optional<double> microseconds) {
    if (!microseconds || !std::isfinite(*microseconds) || *microseconds < 0 || *microseconds > kMaxMicroseconds) {
        return std::nullopt;
    }
    return microseconds;
}

// A text cut to the cap; the reader keeps one byte more than the cap so a longer text can be told apart.
std::string cappedText(const char* text) {
    return text ? std::string(text, std::min(std::strlen(text), kMaxText + 1)) : std::string();
}

// A failed call's text; empty when `r` reports success.
std::string failure(const sd_bus_error& error, int r) { return r < 0 ? describeBusError(error, r) : std::string(); }

// One dictionary value of a player's reply, whatever its type, reduced to what the program reads.
struct Value {
    std::string text;
    std::vector<std::string> texts;
    std::optional<double> number;
};

// Reads the variant at the message's position; values of other shapes are skipped.
int readVariant(sd_bus_message* m, Value& value) {
    char type = 0;
    const char* contents = nullptr;
    int r = sd_bus_message_peek_type(m, &type, &contents);
    if (r <= 0 || type != 'v') return r < 0 ? r : -EBADMSG;
    if ((r = sd_bus_message_enter_container(m, 'v', contents)) < 0) return r;
    const std::string signature = contents;
    // Each number is read at its own width and signedness: a `u` of 2^31 or more is a large number, not a negative one.
    const auto readNumber = [&]<typename T>(T n) {
        if ((r = sd_bus_message_read_basic(m, signature[0], &n)) >= 0) value.number = double(n);
    };
    if (signature == "s" || signature == "o") {
        const char* text = nullptr;
        r = sd_bus_message_read_basic(m, signature[0], &text);
        if (r >= 0) value.text = cappedText(text);
    } else if (signature == "x") {
        readNumber(std::int64_t(0));
    } else if (signature == "t") {
        readNumber(std::uint64_t(0));
    } else if (signature == "i") {
        readNumber(std::int32_t(0));
    } else if (signature == "u") {
        readNumber(std::uint32_t(0));
    } else if (signature == "d") {
        readNumber(0.0);
    } else if (signature == "as") {
        char** strv = nullptr;
        if ((r = sd_bus_message_read_strv(m, &strv)) >= 0 && strv) {
            for (char** s = strv; *s; ++s) {
                if (value.texts.size() < kMaxArtists) value.texts.push_back(cappedText(*s));
                free(*s);
            }
            free(strv);
        }
    } else {
        r = sd_bus_message_skip(m, contents);
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// Calls `entry` with each key of the a{sv} dictionary at the message's position; `entry` consumes the value.
int forEachEntry(sd_bus_message* m, const std::function<int(const std::string&)>& entry) {
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        if ((r = sd_bus_message_read_basic(m, 's', &key)) < 0) return r;
        if ((r = entry(key ? key : "")) < 0) return r;
        if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// A player's state with the current track's identifier, which seeking needs.
struct Reading {
    MediaPlayerState state;
    std::string trackID;
};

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
            for (const std::string& artist : value.texts) artists += (artists.empty() ? "" : ", ") + artist;
            reading.state.artist = text::utf8Prefix(artists, kMaxText);
        }
        return r;
    });
}

std::optional<Reading> readPlayer(sd_bus* bus, const std::string& player, std::string& error) {
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    sd_bus_message* raw = nullptr;
    int r = sd_bus_call_method(bus, player.c_str(), kPath, "org.freedesktop.DBus.Properties", "GetAll", &busError,
                               &raw, "s", kPlayer);
    SdBusMessagePtr reply(raw);
    Reading reading;
    if (r >= 0) {
        r = forEachEntry(reply.get(), [&](const std::string& key) {
            if (key == "Metadata") {
                char type = 0;
                const char* contents = nullptr;
                int s = sd_bus_message_peek_type(reply.get(), &type, &contents);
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
    error = failure(busError, r);
    sd_bus_error_free(&busError);
    if (r < 0) return std::nullopt;
    return reading;
}

std::string property(sd_bus* bus, const std::string& player, const char* interface, const char* name) {
    char* text = nullptr;
    std::string value;
    if (sd_bus_get_property_string(bus, player.c_str(), kPath, interface, name, nullptr, &text) >= 0) {
        value = text::utf8Prefix(cappedText(text), kMaxText);
    }
    free(text);
    return value;
}

} // namespace

struct MprisMediaPlayers::Bus {
    std::string address;
    SdBusPtr connection;
};

MprisMediaPlayers::MprisMediaPlayers(std::shared_ptr<Scheduler> scheduler, std::string address)
    : scheduler_(std::move(scheduler)), bus_(std::make_shared<Bus>(Bus{std::move(address), nullptr})) {}

void MprisMediaPlayers::run(std::function<void(sd_bus*)> work, std::function<void(const std::string&)> unreachable) {
    queue_.async([bus = bus_, work = std::move(work), unreachable = std::move(unreachable)] {
        // Connected on the queue and used only there; a bus that went away is connected again.
        if (bus->connection && sd_bus_is_open(bus->connection.get()) <= 0) bus->connection.reset();
        std::string error;
        if (!bus->connection) bus->connection = openBus(false, bus->address, error);
        if (!bus->connection) return unreachable(error);
        work(bus->connection.get());
    });
}

void MprisMediaPlayers::list(std::function<void(std::vector<MediaPlayerInfo>)> done) {
    auto answer = [scheduler = scheduler_, done](std::vector<MediaPlayerInfo> players) {
        scheduler->post([done, players = std::move(players)] { done(players); });
    };
    run(
        [answer](sd_bus* bus) {
            std::vector<MediaPlayerInfo> players;
            sd_bus_message* raw = nullptr;
            char** names = nullptr;
            if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "ListNames", nullptr, &raw, "") >= 0) {
                SdBusMessagePtr reply(raw);
                if (sd_bus_message_read_strv(reply.get(), &names) < 0) names = nullptr;
            }
            for (char** name = names; name && *name; ++name) {
                const std::string player = *name;
                free(*name);
                if (player.rfind(kPrefix, 0) != 0) continue;
                MediaPlayerInfo info;
                info.name = player;
                std::uint32_t pid = 0;
                sd_bus_message* pidReply = nullptr;
                if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       "GetConnectionUnixProcessID", nullptr, &pidReply, "s", player.c_str()) >= 0) {
                    SdBusMessagePtr reply(pidReply);
                    if (sd_bus_message_read_basic(reply.get(), 'u', &pid) >= 0 &&
                        pid <= std::uint32_t(std::numeric_limits<std::int32_t>::max())) {
                        info.pid = std::int32_t(pid);
                    }
                }
                info.desktopEntry = property(bus, player, kRoot, "DesktopEntry");
                info.playbackStatus = property(bus, player, kPlayer, "PlaybackStatus");
                players.push_back(std::move(info));
            }
            free(names);
            answer(std::move(players));
        },
        [answer](const std::string&) { answer({}); });
}

void MprisMediaPlayers::read(const std::string& player,
                             std::function<void(std::optional<MediaPlayerState>, const std::string& error)> done) {
    auto answer = [scheduler = scheduler_, done](std::optional<MediaPlayerState> state, std::string error) {
        scheduler->post([done, state = std::move(state), error = std::move(error)] { done(state, error); });
    };
    run(
        [answer, player](sd_bus* bus) {
            std::string error;
            const auto reading = readPlayer(bus, player, error);
            answer(reading ? std::optional(reading->state) : std::nullopt, error);
        },
        [answer](const std::string& error) { answer(std::nullopt, error); });
}

void MprisMediaPlayers::setPosition(const std::string& player, double seconds, Done done) {
    auto answer = [scheduler = scheduler_, done](std::string error) {
        scheduler->post([done, error = std::move(error)] { done(error); });
    };
    run(
        [answer, player, seconds](sd_bus* bus) {
            std::string error;
            const auto reading = readPlayer(bus, player, error);
            if (!reading) return answer(error);
            // Both times lie within [0, 2^53] µs, so neither the jump nor the target can overflow.
            const double microseconds = std::isfinite(seconds) ? std::clamp(seconds * 1e6, 0.0, kMaxMicroseconds) : 0.0;
            const auto target = static_cast<std::int64_t>(std::llround(microseconds));
            sd_bus_error busError = SD_BUS_ERROR_NULL;
            int r = 0;
            if (!reading->trackID.empty() && reading->trackID != kNoTrack) {
                r = sd_bus_call_method(bus, player.c_str(), kPath, kPlayer, "SetPosition", &busError, nullptr, "ox",
                                       reading->trackID.c_str(), target);
            } else {
                // Without a track identifier only a relative jump can be asked for.
                const auto from = static_cast<std::int64_t>(std::llround(reading->state.position.value_or(0)));
                r = sd_bus_call_method(bus, player.c_str(), kPath, kPlayer, "Seek", &busError, nullptr, "x",
                                       target - from);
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
    const char* method = command == MediaCommand::next       ? "Next"
                         : command == MediaCommand::previous ? "Previous"
                                                             : "PlayPause";
    run(
        [answer, player, method](sd_bus* bus) {
            sd_bus_error busError = SD_BUS_ERROR_NULL;
            const int r = sd_bus_call_method(bus, player.c_str(), kPath, kPlayer, method, &busError, nullptr, "");
            const std::string error = failure(busError, r);
            sd_bus_error_free(&busError);
            answer(error);
        },
        answer);
}

void MprisMediaPlayers::setRate(const std::string& player, double rate,
                                std::function<void(std::optional<double>, const std::string& error)> done) {
    auto answer = [scheduler = scheduler_, done](std::optional<double> now, std::string error) {
        scheduler->post([done, now, error = std::move(error)] { done(now, error); });
    };
    run(
        [answer, player, rate](sd_bus* bus) {
            sd_bus_error busError = SD_BUS_ERROR_NULL;
            int r = sd_bus_set_property(bus, player.c_str(), kPath, kPlayer, "Rate", &busError, "d", rate);
            double now = 0;
            if (r >= 0) r = sd_bus_get_property_trivial(bus, player.c_str(), kPath, kPlayer, "Rate", &busError, 'd', &now);
            const std::string error = failure(busError, r);
            sd_bus_error_free(&busError);
            answer(r >= 0 ? std::optional(now) : std::nullopt, error);
        },
        [answer](const std::string& error) { answer(std::nullopt, error); });
}

} // namespace orvane::linux_platform
