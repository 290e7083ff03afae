#include "Platform/Linux/Media/MprisPlayerRoster.hpp"

#include "Base/Support/Log.hpp"
#include "Base/Support/Text.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Media/MprisMessages.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace orvane::linux_platform {

namespace {

using namespace mpris;

// The bus's own notices of players' names changing owner: a player started, quit, or handed its name on.
constexpr const char* kOwnerChanges = "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                      "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                      "arg0namespace='org.mpris.MediaPlayer2'";
// The players' notices of their own properties changing, which carry the playback status.
constexpr const char* kStatusChanges = "type='signal',path='/org/mpris/MediaPlayer2',"
                                       "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                       "arg0='org.mpris.MediaPlayer2.Player'";
// How many of the bus's messages are handled before the time-outs and the lists asked get their turn.
constexpr int kMessagesPerTurn = 256;
// How many names that did not answer a log line spells out.
constexpr std::size_t kNamesLogged = 5;
// How many programs that let a list down are remembered.
constexpr std::size_t kUnansweringKept = 256;

std::string inSeconds(std::chrono::microseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", double(time.count()) / 1e6);
    return text;
}

std::string errorOf(sd_bus_message* reply) {
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    return error && error->message ? error->message : "no answer";
}

// How long until sd-bus's next time-out, given as an absolute time of the monotonic clock; nothing without one.
std::optional<std::chrono::microseconds> busTimeout(sd_bus* bus) {
    std::uint64_t at = UINT64_MAX;
    if (sd_bus_get_timeout(bus, &at) < 0 || at == UINT64_MAX) return std::nullopt;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUsec = std::uint64_t(now.tv_sec) * 1'000'000u + std::uint64_t(now.tv_nsec) / 1000;
    return std::chrono::microseconds(at > nowUsec ? at - nowUsec : 0);
}

} // namespace

struct MprisPlayerRoster::Question {
    enum class Asks { owner, process, desktopEntry, playbackStatus };
    MprisPlayerRoster* roster = nullptr;
    Asked* asked = nullptr;
    Asks asks = Asks::owner;
    SlotPtr slot;
};

// The questions in flight about one name.
struct MprisPlayerRoster::Asked {
    std::string name;
    Clock::time_point at;
    // The event the questions were put at: they describe an owner the name had by then.
    std::uint64_t event = 0;
    int unanswered = 0;
    // Whether the name changed since: it is asked about again once these are answered.
    bool again = false;
    std::array<Question, 4> questions;
};

MprisPlayerRoster::Session::~Session() {
    // The calls in flight let go of their answers before the connection goes.
    asked.clear();
    listing.reset();
    statusMatch.reset();
    ownerMatch.reset();
}

MprisPlayerRoster::MprisPlayerRoster(std::shared_ptr<Scheduler> scheduler, std::weak_ptr<Signal<>> changed,
                                     std::string address, std::chrono::microseconds answerWithin)
    : scheduler_(std::move(scheduler)),
      changed_(std::move(changed)),
      address_(std::move(address)),
      answerWithin_(answerWithin) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        logLine(std::string("Orvane: media players are not followed: ") + std::strerror(errno));
        return;
    }
    // Connecting waits on the bus: never on the thread that made the roster.
    thread_ = std::thread([this] { run(); });
}

MprisPlayerRoster::~MprisPlayerRoster() {
    if (thread_.joinable()) {
        stopping_ = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void MprisPlayerRoster::list(Done done) {
    if (!thread_.joinable()) {
        scheduler_->post([done = std::move(done)] { done({}); });
        return;
    }
    {
        std::lock_guard guard(mutex_);
        lists_.push_back(std::move(done));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeFd_, &one, sizeof one);
}

void MprisPlayerRoster::run() {
    while (!stopping_) {
        // The bus is looked for until it is found, and again once it went away.
        if (!session_ && Clock::now() >= reconnectBy_) connect();
        bool more = false;
        if (session_) {
            int r = 0;
            int handled = 0;
            while (handled < kMessagesPerTurn && (r = sd_bus_process(session_->bus.get(), nullptr)) > 0) ++handled;
            more = handled == kMessagesPerTurn;
            if (r < 0) lose(r);
        }
        keepTime();
        if (!round_) startRound();
        wait(more);
    }
    session_.reset();
}

void MprisPlayerRoster::connect() {
    std::string error;
    auto session = std::make_unique<Session>();
    session->bus = mpris::connect(address_, error);
    sd_bus* bus = session->bus.get();
    int r = bus ? sd_bus_set_method_call_timeout(bus, std::uint64_t(answerWithin_.count())) : -ENOTCONN;
    sd_bus_slot* slot = nullptr;
    if (r >= 0) {
        r = sd_bus_add_match_async(bus, &slot, kOwnerChanges, onOwnerChanged, onFollowing, this);
        session->ownerMatch.reset(slot);
    }
    if (r >= 0) {
        r = sd_bus_add_match_async(bus, &slot, kStatusChanges, onStatusChanged, onStatusFollowed, this);
        session->statusMatch.reset(slot);
    }
    if (r < 0) return notFollowed(bus ? std::strerror(-r) : error);
    session_ = std::move(session);
}

void MprisPlayerRoster::notFollowed(const std::string& why) {
    if (why != saidNotFollowed_) logLine("Orvane: media players are not followed: " + why);
    saidNotFollowed_ = why;
    // Without any address there is no session bus to come back.
    const bool none = address_.empty() && sessionBusAddress().empty();
    reconnectBy_ = none ? Clock::time_point::max() : Clock::now() + lookAgain_.next();
}

void MprisPlayerRoster::lose(int error) {
    // A bus that broke off before it followed anything (one that never finished greeting) is one not found yet.
    const std::string why = std::string("the session bus broke off the connection (") + std::strerror(-error) + ")";
    if (session_->following) {
        logLine(std::string("Orvane: players that start or quit are no longer followed: ") + std::strerror(-error));
        saidNotFollowed_ = why;
    }
    notFollowed(why);
    session_.reset();
    players_.clear();
    namesByOwner_.clear();
    due_.clear();
    dueNames_.clear();
    changedSinceTold_ = true;
    if (round_) finishRound();
}

int MprisPlayerRoster::onFollowing(sd_bus_message* reply, void* self, sd_bus_error*) {
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        logLine("Orvane: players that start or quit are not followed: " + errorOf(reply));
    } else {
        auto& roster = *static_cast<MprisPlayerRoster*>(self);
        if (!roster.saidNotFollowed_.empty()) logLine("Orvane: media players are followed from now on");
        roster.saidNotFollowed_.clear();
        roster.lookAgain_.reset();
        roster.session_->following = true;
        // Whoever follows the players learns that changes are seen from now on.
        roster.changedSinceTold_ = true;
    }
    return 0;
}

int MprisPlayerRoster::onStatusFollowed(sd_bus_message* reply, void*, sd_bus_error*) {
    if (sd_bus_message_is_method_error(reply, nullptr))
        logLine("Orvane: players' playback is known only as they are listed: " + errorOf(reply));
    return 0;
}

void MprisPlayerRoster::startRound() {
    std::vector<Done> waiting;
    {
        std::lock_guard guard(mutex_);
        waiting.swap(lists_);
    }
    if (waiting.empty()) return;
    round_.emplace(Round{std::move(waiting), Clock::now() + answerWithin_, false, {}});
    if (!session_) return finishRound();
    sd_bus* bus = session_->bus.get();
    const SdBusMessagePtr call = newMethodCall(bus, kDaemon, kDaemonPath, kDaemon, "ListNames");
    sd_bus_slot* slot = nullptr;
    if (!call || sd_bus_call_async(bus, &slot, call.get(), onListed, this, std::uint64_t(answerWithin_.count())) < 0)
        return finishRound();
    session_->listing.reset(slot);
}

void MprisPlayerRoster::finishRound() {
    std::vector<MediaPlayerInfo> players;
    players.reserve(players_.size());
    for (const auto& [name, player] : players_) players.push_back(player.info);
    scheduler_->post([waiting = std::move(round_->waiting), players = std::move(players)]() mutable {
        for (std::size_t i = 0; i < waiting.size(); ++i) waiting[i](i + 1 == waiting.size() ? std::move(players) : players);
    });
    round_.reset();
    if (session_) session_->listing.reset();
}

int MprisPlayerRoster::onListed(sd_bus_message* reply, void* self, sd_bus_error*) {
    static_cast<MprisPlayerRoster*>(self)->listed(reply);
    return 0;
}

void MprisPlayerRoster::listed(sd_bus_message* reply) {
    session_->listing.reset();
    char** listed = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read_strv(reply, &listed) < 0) {
        logLine("Orvane: the session bus did not list its media players: " + errorOf(reply));
        return finishRound();
    }
    saidBusSilent_ = false;
    std::set<std::string> names;
    for (char** name = listed; name && *name; ++name) {
        if (isPlayerName(*name)) names.insert(*name);
        free(*name);
    }
    free(listed);
    // Every change before the list came before it on the connection: a name missing from it is gone.
    std::vector<std::string> gone;
    for (const auto& [name, player] : players_) {
        if (names.count(name) == 0) gone.push_back(name);
    }
    for (const std::string& name : gone) drop(name);
    for (const std::string& name : names) {
        const Player& player = known(name);
        if (player.described) continue;
        // A program that let one list down holds no other, whatever names it takes meanwhile.
        if (!player.waitedFor && unanswering_.count(player.owner) == 0) round_->awaited.emplace(name, player.owner);
        // Questions still out about an owner it had before are asked again once they are answered.
        const auto asking = session_->asked.find(name);
        if (asking == session_->asked.end()) {
            ask(name);
        } else if (asking->second->event < player.since) {
            asking->second->again = true;
        }
    }
    round_->listed = true;
    if (round_->awaited.empty()) finishRound();
}

int MprisPlayerRoster::onOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*) {
    auto& roster = *static_cast<MprisPlayerRoster*>(self);
    const char* name = nullptr;
    const char* before = nullptr;
    const char* after = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0 || !isPlayerName(name)) return 0;
    // What was learnt of the owner before says nothing of the next.
    if (before && *before) roster.drop(name);
    if (after && *after) {
        roster.setOwner(name, after);
        roster.ask(name);
    }
    return 0;
}

int MprisPlayerRoster::onStatusChanged(sd_bus_message* m, void* self, sd_bus_error*) {
    auto& roster = *static_cast<MprisPlayerRoster*>(self);
    const char* sender = sd_bus_message_get_sender(m);
    const char* interface = nullptr;
    if (!sender || sd_bus_message_read_basic(m, 's', &interface) < 0) return 0;
    std::optional<std::string> status;
    const int r = forEachEntry(m, [&](const std::string& key) {
        Value value;
        const int s = readVariant(m, value);
        if (key == "PlaybackStatus") status = text::utf8Prefix(value.text, kMaxText);
        return s;
    });
    char** invalidated = nullptr;
    bool statusInvalidated = false;
    if (r >= 0 && sd_bus_message_read_strv(m, &invalidated) >= 0) {
        for (char** property = invalidated; property && *property; ++property) {
            statusInvalidated = statusInvalidated || std::strcmp(*property, "PlaybackStatus") == 0;
            free(*property);
        }
        free(invalidated);
    }
    const auto [first, last] = roster.namesByOwner_.equal_range(sender);
    std::vector<std::string> names;
    for (auto it = first; it != last; ++it) names.push_back(it->second);
    for (const std::string& name : names) {
        if (status) roster.players_[name].info.playbackStatus = *status;
        // A player that only says its status changed is asked for it.
        if (statusInvalidated) roster.ask(name);
    }
    return 0;
}

MprisPlayerRoster::Player& MprisPlayerRoster::known(const std::string& name) {
    const auto [player, added] = players_.try_emplace(name);
    if (added) {
        player->second.info.name = name;
        player->second.since = ++events_;
    }
    return player->second;
}

void MprisPlayerRoster::setOwner(const std::string& name, const std::string& owner) {
    Player& player = known(name);
    if (player.owner == owner) return;
    unindex(name, player.owner);
    player.owner = owner;
    namesByOwner_.emplace(owner, name);
}

void MprisPlayerRoster::unindex(const std::string& name, const std::string& owner) {
    const auto [first, last] = namesByOwner_.equal_range(owner);
    const auto entry = std::find_if(first, last, [&](const auto& byOwner) { return byOwner.second == name; });
    if (entry != last) namesByOwner_.erase(entry);
}

void MprisPlayerRoster::drop(const std::string& name) {
    if (const auto player = players_.find(name); player != players_.end()) {
        unindex(name, player->second.owner);
        players_.erase(player);
        changedSinceTold_ = true;
    }
    settle(name);
}

void MprisPlayerRoster::ask(const std::string& name) {
    if (!session_) return;
    if (const auto asking = session_->asked.find(name); asking != session_->asked.end()) {
        asking->second->again = true;
        return;
    }
    // Asked not long ago: it is asked again when its time comes.
    if (dueNames_.count(name) != 0) return;
    auto asked = std::make_unique<Asked>();
    asked->name = name;
    asked->at = Clock::now();
    asked->event = ++events_;
    sd_bus* bus = session_->bus.get();
    using Asks = Question::Asks;
    const Asks kinds[] = {Asks::owner, Asks::process, Asks::desktopEntry, Asks::playbackStatus};
    for (std::size_t i = 0; i < asked->questions.size(); ++i) {
        Question& question = asked->questions[i];
        question = Question{this, asked.get(), kinds[i], nullptr};
        const bool ofBus = question.asks == Asks::owner || question.asks == Asks::process;
        const bool entry = question.asks == Asks::desktopEntry;
        const SdBusMessagePtr call =
            ofBus ? newMethodCall(bus, kDaemon, kDaemonPath, kDaemon,
                                  question.asks == Asks::owner ? "GetNameOwner" : "GetConnectionUnixProcessID")
                  : newMethodCall(bus, name.c_str(), kPath, kProperties, "Get");
        int r = call ? 0 : -ENOMEM;
        if (r >= 0) {
            r = ofBus ? sd_bus_message_append(call.get(), "s", name.c_str())
                      : sd_bus_message_append(call.get(), "ss", entry ? kRoot : kPlayer,
                                              entry ? "DesktopEntry" : "PlaybackStatus");
        }
        sd_bus_slot* slot = nullptr;
        if (r >= 0) r = sd_bus_call_async(bus, &slot, call.get(), onAnswer, &question, std::uint64_t(answerWithin_.count()));
        if (r >= 0) {
            question.slot.reset(slot);
            ++asked->unanswered;
        }
    }
    // Nothing could be asked (the connection is failing, which the loop finds): the name is known by name only.
    if (asked->unanswered == 0) return settle(name);
    session_->asked.emplace(name, std::move(asked));
}

int MprisPlayerRoster::onAnswer(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto& question = *static_cast<Question*>(data);
    question.roster->answered(question, reply);
    return 0;
}

void MprisPlayerRoster::answered(Question& question, sd_bus_message* reply) {
    Asked& asked = *question.asked;
    // A name that went meanwhile is not listed again by a late answer; one that failed to answer (or did not in
    // time) is listed without what it did not say.
    const auto player = players_.find(asked.name);
    const bool ofPlayer = question.asks == Question::Asks::desktopEntry || question.asks == Question::Asks::playbackStatus;
    if (player != players_.end() && ofPlayer && sd_bus_message_is_method_error(reply, SD_BUS_ERROR_NO_REPLY))
        unanswered(player->second.owner);
    if (player != players_.end() && !sd_bus_message_is_method_error(reply, nullptr)) {
        MediaPlayerInfo& info = player->second.info;
        const char* text = nullptr;
        std::uint32_t pid = 0;
        switch (question.asks) {
        case Question::Asks::owner:
            if (sd_bus_message_read_basic(reply, 's', &text) >= 0 && text) setOwner(asked.name, text);
            break;
        case Question::Asks::process:
            if (sd_bus_message_read_basic(reply, 'u', &pid) >= 0 &&
                pid <= std::uint32_t(std::numeric_limits<std::int32_t>::max())) {
                info.pid = std::int32_t(pid);
            }
            break;
        case Question::Asks::desktopEntry:
            if (sd_bus_message_read(reply, "v", "s", &text) >= 0) info.desktopEntry = shownText(text);
            // It answers again.
            unanswering_.erase(player->second.owner);
            break;
        case Question::Asks::playbackStatus:
            if (sd_bus_message_read(reply, "v", "s", &text) >= 0) info.playbackStatus = shownText(text);
            break;
        }
    }
    if (--asked.unanswered == 0) finished(asked.name);
}

void MprisPlayerRoster::finished(const std::string& name) {
    const auto asked = session_->asked.find(name);
    const Asked& done = *asked->second;
    if (done.again) {
        due_.emplace(done.at + kAskAgainAfter, name);
        dueNames_.insert(name);
    }
    const auto player = players_.find(name);
    // Answers about an owner the name has since given up describe nothing: a list waits on for the next ones.
    const bool current = player == players_.end() || done.event > player->second.since;
    if (player != players_.end() && current) {
        player->second.described = true;
        changedSinceTold_ = true;
    }
    // The name is copied out of the questions, which go now.
    const std::string settled = name;
    session_->asked.erase(asked);
    if (current) settle(settled);
}

void MprisPlayerRoster::unanswered(const std::string& owner) {
    if (owner.empty()) return;
    // Kept for a while only: the set is let go once it is full, as a program that made many connections only to
    // hang them could otherwise fill memory.
    if (unanswering_.size() >= kUnansweringKept) unanswering_.clear();
    unanswering_.insert(owner);
}

void MprisPlayerRoster::settle(const std::string& name) {
    if (!round_ || !round_->listed || round_->awaited.erase(name) == 0) return;
    if (round_->awaited.empty()) finishRound();
}

void MprisPlayerRoster::keepTime() {
    const Clock::time_point now = Clock::now();
    if (round_ && now >= round_->by) {
        if (!round_->listed) {
            if (!saidBusSilent_) {
                logLine("Orvane: the session bus did not answer within " + inSeconds(answerWithin_) +
                        ": media players are listed once it does");
            }
            saidBusSilent_ = true;
        } else {
            std::string names;
            std::size_t count = 0;
            for (const auto& [name, owner] : round_->awaited) {
                if (count++ < kNamesLogged) names += (names.empty() ? "" : ", ") + name;
            }
            if (count > kNamesLogged) names += " and " + std::to_string(count - kNamesLogged) + " more";
            logLine("Orvane: media players that did not answer within " + inSeconds(answerWithin_) + ": " + names);
            for (const auto& [name, owner] : round_->awaited) {
                if (const auto player = players_.find(name); player != players_.end()) player->second.waitedFor = true;
                // The owner it had when the list began, which it may have given up since.
                unanswered(owner);
            }
        }
        finishRound();
    }
    while (!due_.empty() && due_.begin()->first <= now) {
        const std::string name = due_.begin()->second;
        due_.erase(due_.begin());
        dueNames_.erase(name);
        if (players_.count(name) != 0) ask(name);
    }
    if (changedSinceTold_ && now >= toldAt_ + kTellAfter && !noticeWaits_->exchange(true)) {
        changedSinceTold_ = false;
        toldAt_ = now;
        scheduler_->post([waits = noticeWaits_, changed = changed_] {
            waits->store(false);
            if (const auto signal = changed.lock()) signal->emit();
        });
    }
}

void MprisPlayerRoster::wait(bool more) {
    const Clock::time_point now = Clock::now();
    Clock::time_point until = Clock::time_point::max();
    if (round_) until = std::min(until, round_->by);
    if (!due_.empty()) until = std::min(until, due_.begin()->first);
    // A notice that still waits on the main thread is looked at again after a while.
    if (changedSinceTold_) until = std::min(until, (noticeWaits_->load() ? now : toldAt_) + kTellAfter);
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {-1, 0, 0}};
    if (!session_) until = std::min(until, reconnectBy_);
    if (session_) {
        sd_bus* bus = session_->bus.get();
        fds[1] = {sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0};
        if (const auto left = busTimeout(bus)) until = std::min(until, now + *left);
    }
    int timeout = -1;
    if (more) {
        timeout = 0;
    } else if (until != Clock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        timeout = int(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
    }
    if (::poll(fds, session_ ? 2 : 1, timeout) > 0 && fds[0].revents != 0) {
        std::uint64_t woken = 0;
        [[maybe_unused]] const auto ignored = ::read(wakeFd_, &woken, sizeof woken);
    }
}

} // namespace orvane::linux_platform
