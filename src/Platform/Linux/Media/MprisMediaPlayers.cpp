#include "Platform/Linux/Media/MprisMediaPlayers.hpp"

#include "Base/Support/Log.hpp"
#include "Base/Support/Text.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

namespace orvane::linux_platform {

namespace {

constexpr const char* kPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
constexpr const char* kDaemon = "org.freedesktop.DBus";
constexpr const char* kDaemonPath = "/org/freedesktop/DBus";
// The bus's own notices of players' names changing owner: a player started, quit, or handed its name on.
constexpr const char* kOwnerChanges = "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                      "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                      "arg0namespace='org.mpris.MediaPlayer2'";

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

// One question a list asks about a player; its answer is written into the player's entry.
struct Question {
    enum class Asks { process, desktopEntry, playbackStatus };
    MediaPlayerInfo* player;
    Asks asks;
    int* unanswered;
    sd_bus_slot* slot = nullptr;
};

int onAnswer(sd_bus_message* reply, void* data, sd_bus_error*) {
    const Question& question = *static_cast<Question*>(data);
    --*question.unanswered;
    // A player that failed or timed out is listed without what it did not say.
    if (sd_bus_message_is_method_error(reply, nullptr)) return 0;
    if (question.asks == Question::Asks::process) {
        std::uint32_t pid = 0;
        if (sd_bus_message_read_basic(reply, 'u', &pid) >= 0 &&
            pid <= std::uint32_t(std::numeric_limits<std::int32_t>::max())) {
            question.player->pid = std::int32_t(pid);
        }
        return 0;
    }
    const char* text = nullptr;
    if (sd_bus_message_read(reply, "v", "s", &text) >= 0) {
        std::string& field = question.asks == Question::Asks::desktopEntry ? question.player->desktopEntry
                                                                           : question.player->playbackStatus;
        field = text::utf8Prefix(cappedText(text), kMaxText);
    }
    return 0;
}

// Puts a question without waiting for its answer. The call gives up after the connection's time-out, which sd-bus
// applies by itself only to calls that wait.
template <typename... Arguments>
int ask(sd_bus* bus, Question& question, const char* destination, const char* path, const char* interface,
        const char* member, const char* types, Arguments... arguments) {
    sd_bus_message* raw = nullptr;
    int r = sd_bus_message_new_method_call(bus, &raw, destination, path, interface, member);
    const SdBusMessagePtr call(raw);
    if (r >= 0) r = sd_bus_message_append(call.get(), types, arguments...);
    std::uint64_t timeout = 0;
    if (r >= 0) r = sd_bus_get_method_call_timeout(bus, &timeout);
    if (r >= 0) r = sd_bus_call_async(bus, &question.slot, call.get(), onAnswer, &question, timeout);
    return r;
}

// Asks every player its process, desktop entry and playback status all at once, then waits for the answers: players
// that never answer hold the list up for one call time-out, however many names they own.
std::vector<MediaPlayerInfo> describePlayers(sd_bus* bus, const std::vector<std::string>& names) {
    std::vector<MediaPlayerInfo> players(names.size());
    std::vector<Question> questions;
    questions.reserve(names.size() * 3);
    int unanswered = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        players[i].name = names[i];
        for (const auto asks : {Question::Asks::process, Question::Asks::desktopEntry, Question::Asks::playbackStatus})
            questions.push_back({&players[i], asks, &unanswered});
    }
    for (Question& question : questions) {
        const char* name = question.player->name.c_str();
        int r = 0;
        if (question.asks == Question::Asks::process) {
            r = ask(bus, question, kDaemon, kDaemonPath, kDaemon, "GetConnectionUnixProcessID", "s", name);
        } else {
            const bool entry = question.asks == Question::Asks::desktopEntry;
            r = ask(bus, question, name, kPath, "org.freedesktop.DBus.Properties", "Get", "ss", entry ? kRoot : kPlayer,
                    entry ? "DesktopEntry" : "PlaybackStatus");
        }
        if (r >= 0) ++unanswered;
    }
    // Every call gives up after its time-out, so the answers (or their failures) all come. (Dispatching a time-out
    // can leave sd_bus_process answering 0: the count is what tells when to stop.)
    while (unanswered > 0) {
        int r = sd_bus_process(bus, nullptr);
        if (r == 0 && unanswered > 0) r = sd_bus_wait(bus, UINT64_MAX);
        if (r < 0 && r != -EINTR) break;
    }
    // A connection that failed meanwhile leaves calls behind: they must not answer into this list later.
    for (Question& question : questions) sd_bus_slot_unref(question.slot);
    return players;
}

} // namespace

struct MprisMediaPlayers::Bus {
    std::string address;
    SdBusPtr connection;
};

struct MprisMediaPlayers::Listing {
    std::mutex mutex;
    std::vector<std::function<void(std::vector<MediaPlayerInfo>)>> waiting;
};

// Follows the bus's notices of players' names on a thread of its own, with a connection of its own, and tells the
// main thread; notices that come while one waits there are told with it.
class MprisMediaPlayers::Follower {
public:
    Follower(std::shared_ptr<Scheduler> scheduler, std::weak_ptr<Signal<>> changed, std::string address)
        : scheduler_(std::move(scheduler)), changed_(std::move(changed)) {
        stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (stopFd_ < 0) {
            logLine(std::string("Orvane: players that start or quit are not followed: ") + std::strerror(errno));
            return;
        }
        // Connecting waits on the bus: never on the thread that made the players.
        thread_ = std::thread([this, address = std::move(address)] { follow(address); });
    }
    ~Follower() {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto ignored = ::write(stopFd_, &one, sizeof one);
            thread_.join();
        }
        if (stopFd_ >= 0) ::close(stopFd_);
    }
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

private:
    void follow(const std::string& address) {
        std::string error;
        const SdBusPtr bus = openBus(false, address, error);
        sd_bus_slot* match = nullptr;
        const int r = bus ? sd_bus_add_match(bus.get(), &match, kOwnerChanges, onOwnerChanged, this) : 0;
        if (!bus || r < 0) {
            logLine("Orvane: players that start or quit are not followed: " + (bus ? std::strerror(-r) : error));
            return;
        }
        // A player that came before the match was in place is found by the list this notice brings.
        tell();
        if (const int failed = processUntilStopped(bus.get(), stopFd_); failed < 0) {
            logLine(std::string("Orvane: players that start or quit are no longer followed: ") +
                    std::strerror(-failed));
        }
        sd_bus_slot_unref(match);
    }

    static int onOwnerChanged(sd_bus_message*, void* self, sd_bus_error*) {
        static_cast<Follower*>(self)->tell();
        return 0;
    }

    void tell() {
        if (waiting_->exchange(true)) return;
        scheduler_->post([waiting = waiting_, changed = changed_] {
            waiting->store(false);
            if (const auto signal = changed.lock()) signal->emit();
        });
    }

    std::shared_ptr<Scheduler> scheduler_;
    std::weak_ptr<Signal<>> changed_;
    // Whether a notice waits on the main thread.
    std::shared_ptr<std::atomic<bool>> waiting_ = std::make_shared<std::atomic<bool>>(false);
    int stopFd_ = -1;
    std::thread thread_;
};

MprisMediaPlayers::Lane::Lane(std::string label, std::string address)
    : bus(std::make_shared<Bus>(Bus{std::move(address), nullptr})), queue(std::move(label)) {}

void MprisMediaPlayers::Lane::run(std::function<void(sd_bus*)> work,
                                  std::function<void(const std::string&)> unreachable) {
    queue.async([bus = bus, work = std::move(work), unreachable = std::move(unreachable)] {
        // Connected on the queue and used only there; a bus that went away is connected again.
        if (bus->connection && sd_bus_is_open(bus->connection.get()) <= 0) bus->connection.reset();
        std::string error;
        if (!bus->connection) bus->connection = openBus(false, bus->address, error);
        if (!bus->connection) return unreachable(error);
        work(bus->connection.get());
    });
}

MprisMediaPlayers::MprisMediaPlayers(std::shared_ptr<Scheduler> scheduler, std::string address)
    : scheduler_(std::move(scheduler)),
      listing_(std::make_shared<Listing>()),
      lookups_(queueLabel, address),
      commands_(commandQueueLabel, address),
      follower_(std::make_unique<Follower>(scheduler_, changed_, std::move(address))) {}

MprisMediaPlayers::~MprisMediaPlayers() = default;

Connection MprisMediaPlayers::observe(std::function<void()> changed) { return changed_->connect(std::move(changed)); }

void MprisMediaPlayers::list(std::function<void(std::vector<MediaPlayerInfo>)> done) {
    {
        std::lock_guard guard(listing_->mutex);
        const bool oneWaits = !listing_->waiting.empty();
        listing_->waiting.push_back(std::move(done));
        if (oneWaits) return;
    }
    // The list answers whoever waits when it starts; one asked after that waits for the next list, which then sees
    // what changed meanwhile.
    auto take = [listing = listing_, scheduler = scheduler_] {
        std::vector<std::function<void(std::vector<MediaPlayerInfo>)>> waiting;
        {
            std::lock_guard guard(listing->mutex);
            waiting.swap(listing->waiting);
        }
        return [scheduler, waiting = std::move(waiting)](std::vector<MediaPlayerInfo> players) {
            scheduler->post([waiting, players = std::move(players)] {
                for (const auto& done : waiting) done(players);
            });
        };
    };
    lookups_.run(
        [take](sd_bus* bus) {
            const auto answer = take();
            std::vector<std::string> names;
            sd_bus_message* raw = nullptr;
            char** listed = nullptr;
            if (sd_bus_call_method(bus, kDaemon, kDaemonPath, kDaemon, "ListNames", nullptr, &raw, "") >= 0) {
                SdBusMessagePtr message(raw);
                if (sd_bus_message_read_strv(message.get(), &listed) < 0) listed = nullptr;
            }
            for (char** name = listed; name && *name; ++name) {
                if (std::strncmp(*name, kPrefix, std::strlen(kPrefix)) == 0) names.emplace_back(*name);
                free(*name);
            }
            free(listed);
            answer(describePlayers(bus, names));
        },
        [take](const std::string&) { take()({}); });
}

void MprisMediaPlayers::read(const std::string& player,
                             std::function<void(std::optional<MediaPlayerState>, const std::string& error)> done) {
    auto answer = [scheduler = scheduler_, done](std::optional<MediaPlayerState> state, std::string error) {
        scheduler->post([done, state = std::move(state), error = std::move(error)] { done(state, error); });
    };
    lookups_.run(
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
    commands_.run(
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
    commands_.run(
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
    commands_.run(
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
