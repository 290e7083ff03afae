#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/MediaPlayers.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// The MPRIS players on the session bus ("org.mpris.MediaPlayer2.*"). Lists and reads run one at a time on the
// media queue, the commands on a queue of their own, each queue with a connection of its own: a player that does
// not answer (method calls time out after two seconds) holds up only its own queue, and never a command behind a
// list. A list asks every player at once, so it takes one time-out at most however many players hang. A thread of
// its own follows the names as players come and go. Answers go to the main thread through the scheduler.
class MprisMediaPlayers final : public MediaPlayers {
public:
    static constexpr const char* queueLabel = "app.orvane.media";
    static constexpr const char* commandQueueLabel = "app.orvane.media.commands";

    // `address` names a private bus (tests); empty means the session bus.
    MprisMediaPlayers(std::shared_ptr<Scheduler> scheduler, std::string address = {});
    ~MprisMediaPlayers() override;
    MprisMediaPlayers(const MprisMediaPlayers&) = delete;
    MprisMediaPlayers& operator=(const MprisMediaPlayers&) = delete;

    // Also runs `changed` once when the following begins, for players that came before it could see them.
    Connection observe(std::function<void()> changed) override;
    void list(std::function<void(std::vector<MediaPlayerInfo>)> done) override;
    void read(const std::string& player,
              std::function<void(std::optional<MediaPlayerState>, const std::string& error)> done) override;
    void setPosition(const std::string& player, double seconds, Done done) override;
    void send(const std::string& player, MediaCommand command, Done done) override;
    void setRate(const std::string& player, double rate,
                 std::function<void(std::optional<double>, const std::string& error)> done) override;

private:
    struct Bus;
    struct Listing;
    class Follower;

    // A queue with the connection used only on it.
    struct Lane {
        Lane(std::string label, std::string address);
        // Runs `work` on the queue with a connected bus, or answers `error` when none can be had.
        void run(std::function<void(sd_bus*)> work, std::function<void(const std::string&)> unreachable);

        std::shared_ptr<Bus> bus;
        ThreadSerialQueue queue;
    };

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<Signal<>> changed_ = std::make_shared<Signal<>>();
    // Who waits for the list that waits on the queue to start, while one does.
    std::shared_ptr<Listing> listing_;
    Lane lookups_;
    Lane commands_;
    // Last, so it stops first.
    std::unique_ptr<Follower> follower_;
};

} // namespace orvane::linux_platform
