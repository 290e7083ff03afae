#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/MediaPlayers.hpp"

#include <deque>
#include <map>
#include <memory>

namespace orvane::sim {

// Media players in memory. Calls wait in a queue until the test answers them with `runNext`/`runAll`, so a test
// decides what is in flight; completions then go through the scheduler like real ones. A list asked while another
// waits joins it, and adding or removing a player tells the observers through the scheduler, as on a real bus.
class SimMediaPlayers final : public MediaPlayers {
public:
    struct Player {
        MediaPlayerInfo info;
        MediaPlayerState state;
        // Rates the player accepts; any other is refused with an error.
        double minimumRate = 0.5;
        double maximumRate = 2;
        // Every call to this player fails with this text when set.
        std::string failure;
    };
    struct Call {
        std::string kind; // "list", "read", "setPosition", "send", "setRate"
        std::string player;
        double value = 0;
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit SimMediaPlayers(std::shared_ptr<Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}

    void add(Player player);
    void remove(const std::string& name);
    Player* player(const std::string& name);

    // Answers the oldest waiting call; false when none waits.
    bool runNext();
    void runAll();
    std::size_t waiting() const { return queue_.size(); }
    // Every call answered so far, in order.
    const std::vector<Call>& calls() const { return calls_; }

    Connection observe(std::function<void()> changed) override { return changed_->connect(std::move(changed)); }
    void list(std::function<void(std::vector<MediaPlayerInfo>)> done) override;
    void read(const std::string& player,
              std::function<void(std::optional<MediaPlayerState>, const std::string& error)> done) override;
    void setPosition(const std::string& player, double seconds, Done done) override;
    void send(const std::string& player, MediaCommand command, Done done) override;
    void setRate(const std::string& player, double rate,
                 std::function<void(std::optional<double>, const std::string& error)> done) override;

private:
    // The player, or the error text a call to it gives.
    Player* reachable(const std::string& name, std::string& error);
    void enqueue(Call call, std::function<void()> work);
    void announce();

    std::shared_ptr<Scheduler> scheduler_;
    std::map<std::string, Player> players_;
    std::deque<std::pair<Call, std::function<void()>>> queue_;
    std::vector<Call> calls_;
    // Who waits for the list in the queue, while one waits there.
    std::shared_ptr<std::vector<std::function<void(std::vector<MediaPlayerInfo>)>>> queuedList_;
    std::shared_ptr<Signal<>> changed_ = std::make_shared<Signal<>>();
};

} // namespace orvane::sim
