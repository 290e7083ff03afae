#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/Input/TouchFrame.hpp"
#include "Platform/PowerEvents.hpp"
#include "Platform/TouchDevices.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace orvane {

// Delivers raw trackpad contacts to the input engine: starts every suitable touch surface, turns each contact frame
// into a TouchFrame and hands it to the one installed handler. Frames arrive on the devices' own threads and the
// handler is called there; start, stop and the sleep and wake handling belong to the main thread.
class MultitouchSupportBridge {
public:
    using FrameHandler = std::function<void(const TouchFrame&)>;

    MultitouchSupportBridge(std::shared_ptr<TouchDevices> devices, std::shared_ptr<PowerEvents> power,
                            std::shared_ptr<Clock> clock);
    ~MultitouchSupportBridge();
    MultitouchSupportBridge(const MultitouchSupportBridge&) = delete;
    MultitouchSupportBridge& operator=(const MultitouchSupportBridge&) = delete;

    bool isAvailable() const;
    // Installs the handler, then starts the devices unless they already run.
    void start(FrameHandler onFrame);
    // Removes the handler, then stops the devices.
    void stop();
    bool isRunning() const { return !activeDevices_.empty(); }
    int activeTrackpadCount() const { return static_cast<int>(activeDevices_.size()); }
    // While a trackpad gesture holds the pointer, the running trackpads move no pointer (their contacts still come).
    void setExclusive(bool exclusive);

    // The contacts of one frame that touch the surface, in record order, clamped to the pad.
    static std::vector<TouchPoint> touchPoints(std::span<const ContactRecord> records);
    // A handler that passes each frame on to `handler` as a task on the main thread.
    static FrameHandler onMainThread(std::shared_ptr<Scheduler> scheduler, FrameHandler handler);

private:
    // The state shared with the device threads. Devices hold it too, so a frame arriving while the bridge goes away
    // never touches a dead object.
    struct CallbackSlot {
        std::mutex lock;
        FrameHandler onFrame;
        bool hadActiveTouchesLastFrame = false;
    };

    static void contactFrame(CallbackSlot& slot, const Clock& clock, std::span<const ContactRecord> records);
    void startDevices();
    void stopDevices();
    void handlePower(PowerEvents::Event event);
    void reportUnavailable(const std::string& reason);

    std::shared_ptr<TouchDevices> devices_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<CallbackSlot> slot_;
    std::vector<std::shared_ptr<TouchDevice>> activeDevices_;
    std::set<std::string> reportedProblems_;
    Connection powerConnection_;
};

} // namespace orvane
