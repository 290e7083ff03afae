#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Power/BusCallQueue.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/MountedVolumes.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// The filesystems UDisks2 has mounted. A filesystem counts as internal when UDisks2 calls its device a system
// device, as hidden when it asks desktops to ignore it, and as ejectable when its drive can be ejected or powered
// off. Every volume UDisks2 knows is local: network shares are not its business. Main thread only; the service
// is asked on a queue of its own and answers through `main`.
class UDisksMountedVolumes final : public MountedVolumes {
public:
    // `busAddress` names the bus to use in place of the system bus (tests).
    explicit UDisksMountedVolumes(std::shared_ptr<Scheduler> main, std::string busAddress = {})
        : calls_(std::move(main), "app.orvane.volumes", Connection{GreetedBus(std::move(busAddress), "mounted volumes unknown")}) {}

    void volumes(Listed listed) override;
    void eject(const std::string& path, Ejected ejected) override;

    // Returns once every call asked so far has been answered by the service; the answers wait on the main thread.
    void drain() { calls_.drain(); }

private:
    // The connection to the service, used on the queue only.
    struct Connection {
        struct Found {
            MountedVolume volume;
            std::string block;
            std::string drive;
        };
        std::vector<Found> find();
        bool eject(const std::string& path);
        sd_bus* bus();

        GreetedBus opened;
    };

    BusCallQueue<Connection> calls_;
};

} // namespace orvane::linux_platform
