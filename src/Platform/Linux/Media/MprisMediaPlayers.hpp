#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/MediaPlayers.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// The MPRIS players on the session bus ("org.mpris.MediaPlayer2.*"). Calls run one at a time on the media queue
// with a connection of its own (method calls time out after two seconds, so a hung player holds up only the
// queue); answers go to the main thread through the scheduler.
class MprisMediaPlayers final : public MediaPlayers {
public:
    static constexpr const char* queueLabel = "app.orvane.media";

    // `address` names a private bus (tests); empty means the session bus.
    MprisMediaPlayers(std::shared_ptr<Scheduler> scheduler, std::string address = {});

    void list(std::function<void(std::vector<MediaPlayerInfo>)> done) override;
    void read(const std::string& player,
              std::function<void(std::optional<MediaPlayerState>, const std::string& error)> done) override;
    void setPosition(const std::string& player, double seconds, Done done) override;
    void send(const std::string& player, MediaCommand command, Done done) override;
    void setRate(const std::string& player, double rate,
                 std::function<void(std::optional<double>, const std::string& error)> done) override;

private:
    struct Bus;
    // Runs `work` on the queue with a connected bus, or answers `error` when none can be had.
    void run(std::function<void(sd_bus*)> work, std::function<void(const std::string&)> unreachable);

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<Bus> bus_;
    ThreadSerialQueue queue_{queueLabel};
};

} // namespace orvane::linux_platform
