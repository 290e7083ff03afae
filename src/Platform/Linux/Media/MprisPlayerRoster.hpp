#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Platform/Linux/Bus/LookAgain.hpp"
#include "Platform/Linux/Media/MprisConnection.hpp"
#include "Platform/MediaPlayers.hpp"

#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace orvane::linux_platform {

// The players on the bus with what it takes to pick one (process, desktop entry, playback status), kept on a thread
// of its own with a connection of its own, so neither the bus nor a player ever holds the main thread.
//
// Only what changed is asked: a name that changes owner is asked about on its own and at once, whatever other
// players still owe their answers (one set of questions in flight per name; a name that keeps changing is asked
// again at most every `kAskAgainAfter`), and a playback status follows the player's own notices. A list takes the
// bus's list of names, so it misses no player that came before it was asked, and waits for the answers about the
// names still owing them, for one time-out at most; a program whose players once failed to answer in time holds no
// list. Lists asked meanwhile are answered by the next one. The main thread is told of changes (a player came,
// answered or went) at most every `kTellAfter`, and never while the last notice still waits there.
class MprisPlayerRoster {
public:
    static constexpr std::chrono::milliseconds kAskAgainAfter{500};
    static constexpr std::chrono::milliseconds kTellAfter{100};

    // `address` names a private bus (tests); empty means the session bus. Every call, and every list, gives up
    // after `answerWithin`.
    MprisPlayerRoster(std::shared_ptr<Scheduler> scheduler, std::weak_ptr<Signal<>> changed, std::string address,
                      std::chrono::microseconds answerWithin);
    ~MprisPlayerRoster();
    MprisPlayerRoster(const MprisPlayerRoster&) = delete;
    MprisPlayerRoster& operator=(const MprisPlayerRoster&) = delete;

    // Answers `done` on the main thread with the players on the bus.
    void list(std::function<void(std::vector<MediaPlayerInfo>)> done);

private:
    using Clock = std::chrono::steady_clock;
    using Done = std::function<void(std::vector<MediaPlayerInfo>)>;
    struct SlotUnref {
        void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
    };
    using SlotPtr = std::unique_ptr<sd_bus_slot, SlotUnref>;
    struct Asked;
    struct Question;
    // The connection with what is tied to it; the calls in flight go with it.
    struct Session {
        mpris::BusConnection bus;
        SlotPtr ownerMatch;
        SlotPtr statusMatch;
        SlotPtr listing;
        std::map<std::string, std::unique_ptr<Asked>> asked;
        // Whether the bus took the program's wish to follow the players: it is up and answering.
        bool following = false;
        ~Session();
    };
    struct Player {
        std::string owner;
        MediaPlayerInfo info;
        // The event that gave the name its owner, and whether questions put since have all been answered.
        std::uint64_t since = 0;
        bool described = false;
        // Whether a list gave up waiting for its answers.
        bool waitedFor = false;
    };
    // The list being made: who waits for it, until when, and the names it waits for (with their owners) once the bus
    // has listed them.
    struct Round {
        std::vector<Done> waiting;
        Clock::time_point by;
        bool listed = false;
        std::map<std::string, std::string> awaited;
    };

    // On the roster's thread.
    void run();
    void connect();
    // Says why the players are not followed (each reason once, until they are), and when the bus is looked for
    // again.
    void notFollowed(const std::string& why);
    void lose(int error);
    void startRound();
    void finishRound();
    void listed(sd_bus_message* reply);
    void ask(const std::string& name);
    void answered(Question& question, sd_bus_message* reply);
    void finished(const std::string& name);
    Player& known(const std::string& name);
    void setOwner(const std::string& name, const std::string& owner);
    void unindex(const std::string& name, const std::string& owner);
    void drop(const std::string& name);
    void settle(const std::string& name);
    // Notes a program whose player did not answer in time, so that lists no longer wait for its players.
    void unanswered(const std::string& owner);
    void keepTime();
    // Waits for the bus, a list asked or the next time-out; not at all when `more` messages wait.
    void wait(bool more);
    static int onOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*);
    static int onStatusChanged(sd_bus_message* m, void* self, sd_bus_error*);
    static int onListed(sd_bus_message* m, void* self, sd_bus_error*);
    static int onAnswer(sd_bus_message* m, void* question, sd_bus_error*);
    static int onFollowing(sd_bus_message* m, void* self, sd_bus_error*);
    static int onStatusFollowed(sd_bus_message* m, void* self, sd_bus_error*);

    std::shared_ptr<Scheduler> scheduler_;
    std::weak_ptr<Signal<>> changed_;
    std::string address_;
    std::chrono::microseconds answerWithin_;

    // Shared with the main thread.
    std::mutex mutex_;
    std::vector<Done> lists_;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    // Whether the last notice still waits to run on the main thread.
    std::shared_ptr<std::atomic<bool>> noticeWaits_ = std::make_shared<std::atomic<bool>>(false);
    std::thread thread_;

    // The roster's thread only.
    std::unique_ptr<Session> session_;
    std::optional<Round> round_;
    std::map<std::string, Player> players_;
    std::unordered_multimap<std::string, std::string> namesByOwner_;
    // Names to ask about again once their time comes.
    std::multimap<Clock::time_point, std::string> due_;
    std::set<std::string> dueNames_;
    // The connections whose players did not answer in time and have not answered since.
    std::set<std::string> unanswering_;
    std::uint64_t events_ = 0;
    bool changedSinceTold_ = false;
    // Whether the bus was last found not answering, so it is said once.
    bool saidBusSilent_ = false;
    // Why it was last said that players are not followed; empty once they are.
    std::string saidNotFollowed_;
    Clock::time_point toldAt_;
    // When the bus is looked for next while there is no connection.
    Clock::time_point reconnectBy_;
    LookAgain lookAgain_;
};

} // namespace orvane::linux_platform
