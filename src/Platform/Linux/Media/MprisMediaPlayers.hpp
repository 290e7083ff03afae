#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/Linux/Media/MprisPlayerRoster.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/MediaPlayers.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace orvane::linux_platform {

// The MPRIS players on the session bus ("org.mpris.MediaPlayer2.*"). The roster keeps the players and answers
// lists on a thread of its own (see MprisPlayerRoster); reads run one at a time on the media queue, the commands on
// a queue of their own, each with a connection of its own: a player that does not answer (method calls give up after
// two seconds, the connection's greeting included) holds up only its own queue, and never a command behind a read.
// Answers go to the main thread through the scheduler.
class MprisMediaPlayers final : public MediaPlayers {
public:
    static constexpr const char* queueLabel = "app.orvane.media";
    static constexpr const char* commandQueueLabel = "app.orvane.media.commands";

    static constexpr std::chrono::microseconds kAnswerWithin = std::chrono::seconds(2);

    // `address` names a private bus (tests); empty means the session bus. A call, and what a list waits for, give up
    // after `answerWithin`.
    MprisMediaPlayers(std::shared_ptr<Scheduler> scheduler, std::string address = {},
                      std::chrono::microseconds answerWithin = kAnswerWithin);
    ~MprisMediaPlayers() override;
    MprisMediaPlayers(const MprisMediaPlayers&) = delete;
    MprisMediaPlayers& operator=(const MprisMediaPlayers&) = delete;

    // Also runs `changed` once the players are followed, for players that came before.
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
    std::chrono::microseconds answerWithin_;
    Lane lookups_;
    Lane commands_;
    // Last, so it stops first.
    std::unique_ptr<MprisPlayerRoster> roster_;
};

} // namespace orvane::linux_platform
