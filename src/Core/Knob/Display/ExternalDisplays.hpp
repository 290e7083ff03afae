#pragma once

#include "Base/Support/Observable.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Core/Knob/Display/Ddc.hpp"
#include "Platform/DdcServices.hpp"
#include "Platform/PowerEvents.hpp"
#include "Platform/ScreenService.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// The external displays that answer DDC/CI, with the last known brightness and speaker volume of each. Lives on the
// main thread; every bus transfer runs on the DDC queue, and writes never wait for the bus: the cache changes at
// once and the newest value per display and code goes out in the background.
class ExternalDisplays : public std::enable_shared_from_this<ExternalDisplays> {
public:
    // The label of the one queue every DDC/CI transfer of the process runs on.
    static constexpr const char* queueLabel = "app.orvane.ddc";

    struct Level {
        int current = 0;
        int max = 0;
        // The level as a percentage 0…100.
        double percent() const { return max > 0 ? double(current) / max * 100 : 0; }
        bool operator==(const Level&) const = default;
    };
    struct Control {
        std::shared_ptr<DdcChannel> service;
        std::optional<Level> brightness; // VCP 0x10
        std::optional<Level> volume;     // VCP 0x62
        bool operator==(const Control&) const = default;
    };
    using Controls = std::map<std::uint32_t, Control>;

    struct Services {
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<SerialQueue> queue;
        std::shared_ptr<DdcServices> ddc;
        std::shared_ptr<ScreenService> screens;
        std::shared_ptr<PowerEvents> power;
    };
    static std::shared_ptr<ExternalDisplays> create(Services services);

    // Follows display changes and wake, then refreshes; does nothing when already started.
    void start();
    // Stops following; the controls stay as they are.
    void stop();
    // Finds the displays again and re-reads both levels of each in the background.
    void refresh();
    // Sets a level in percent (0x10 brightness, any other code the speaker volume); false when this display has no
    // such level or the value is not a number.
    bool write(double percent, std::uint8_t code, std::uint32_t display);

    const Observable<Controls>& controls() const { return controls_; }
    const Observable<bool>& isReading() const { return isReading_; }
    // The displays that are neither built in nor a mirror of one listed before, at most 16, with their EDID identity.
    std::vector<ddc::Identity> externalIdentities() const;

private:
    struct Pending;
    explicit ExternalDisplays(Services services);
    static void sendPending(const std::shared_ptr<Pending>& pending, std::uint32_t display, std::uint8_t code,
                            const std::shared_ptr<DdcChannel>& service, const std::weak_ptr<ExternalDisplays>& weak,
                            const std::shared_ptr<Scheduler>& scheduler);

    Services services_;
    Observable<Controls> controls_;
    Observable<bool> isReading_{false};
    int generation_ = 0;
    std::vector<Connection> observers_;
    std::shared_ptr<Pending> pending_;
};

} // namespace orvane
