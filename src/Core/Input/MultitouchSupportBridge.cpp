/*
 * Turns raw contact records from touch devices into TouchFrame values for one installed handler,
 * and keeps the devices in step with sleep and wake. Device callbacks run contactFrame on their
 * own threads and share only the locked slot, which holds the handler and whether contacts were
 * down in the last frame. The handler's presence also records that contacts are wanted: sleep
 * stops the devices but leaves it in place, and wake starts them again only if it is there.
 * Handlers run outside the lock, on the calling thread unless wrapped by onMainThread.
 */
#include "Core/Input/MultitouchSupportBridge.hpp"

#include "Base/Support/Log.hpp"

#include <cmath>
#include <utility>

namespace orvane {
namespace {

// Families that report contacts but are not trackpads.
bool isExcludedFamily(int family) { return family == 112 || family == 113; }

// Surfaces shorter than 45 mm are not trackpads; an unknown height (0) is given the benefit of the doubt.
bool isTooSmall(const TouchDeviceInfo::Surface& surface) { return surface.height >= 1 && surface.height <= 4499; }

double clampUnit(float value) {
    // The negated test is what catches NaN: NaN > 0 is false, while a test for value <= 0 would
    // let NaN through.
    if (!(value > 0)) return 0; // negative or NaN
    if (value >= 1) return 1;
    return value;
}

// The comparison is strict, so a contact of size 0.25 exactly does not count as resting.
constexpr float restingSizeLimit = 0.25f;

} // namespace

MultitouchSupportBridge::MultitouchSupportBridge(std::shared_ptr<TouchDevices> devices,
                                                 std::shared_ptr<PowerEvents> power, std::shared_ptr<Clock> clock)
    : devices_(std::move(devices)), clock_(std::move(clock)), slot_(std::make_shared<CallbackSlot>()) {
    if (power) powerConnection_ = power->observe([this](PowerEvents::Event event) { handlePower(event); });
}

MultitouchSupportBridge::~MultitouchSupportBridge() {
    // The observer captures this, so it is cut before the devices stop; a wake handled later would
    // otherwise start them again.
    powerConnection_.disconnect();
    stopDevices();
}

bool MultitouchSupportBridge::isAvailable() const { return devices_ && devices_->isAvailable(); }

std::vector<TouchPoint> MultitouchSupportBridge::touchPoints(std::span<const ContactRecord> records) {
    std::vector<TouchPoint> points;
    points.reserve(records.size());
    for (const auto& record : records) {
        if (record.state != ContactRecord::State::touching) continue;
        points.push_back({record.identifier, {clampUnit(record.x), clampUnit(record.y)}, record.majorAxis,
                          record.size < restingSizeLimit});
    }
    return points;
}

void MultitouchSupportBridge::contactFrame(CallbackSlot& slot, const Clock& clock,
                                           std::span<const ContactRecord> records) {
    // The records are converted before the lock is taken, which keeps the locked section down to
    // the flag and the handler copy.
    auto touches = touchPoints(records);
    FrameHandler handler;
    {
        std::lock_guard guard(slot.lock);
        if (!slot.onFrame) return;
        // Frames with 1, 0 and 0 contacts give two calls: the first sets the flag, the second
        // clears it and is still delivered, and the third returns early.
        if (!touches.empty()) {
            slot.hadActiveTouchesLastFrame = true;
        } else if (slot.hadActiveTouchesLastFrame) {
            // Exactly one empty frame follows the last frame with contacts; idle frames cost nothing.
            slot.hadActiveTouchesLastFrame = false;
        } else {
            return;
        }
        // Calling a copy after the lock is released lets the handler call start or stop, which
        // lock the same non-recursive mutex.
        handler = slot.onFrame;
    }
    handler(TouchFrame{std::move(touches), clock.now()});
}

void MultitouchSupportBridge::start(FrameHandler onFrame) {
    {
        std::lock_guard guard(slot_->lock);
        // The handler goes in before the devices start, so the first frame finds it. When they
        // already run, this only swaps the handler, and the cleared flag drops empty frames until
        // a contact comes.
        slot_->onFrame = std::move(onFrame);
        slot_->hadActiveTouchesLastFrame = false;
    }
    if (!isRunning()) startDevices();
}

void MultitouchSupportBridge::stop() {
    {
        std::lock_guard guard(slot_->lock);
        // Clearing the handler first means that a frame arriving while the devices are being
        // stopped is dropped in contactFrame.
        slot_->onFrame = nullptr;
        slot_->hadActiveTouchesLastFrame = false;
    }
    stopDevices();
}

void MultitouchSupportBridge::startDevices() {
    // Devices of an earlier run are let go first, so a wake that was not preceded by a handled
    // sleep does not leave two sets running.
    stopDevices();
    if (!isAvailable()) return;
    auto list = devices_->createList();
    for (auto& device : list.devices) {
        if (!device) continue;
        const auto& info = device->info();
        // Only a known family or a known surface can rule a device out; one that reports neither
        // is accepted.
        if (info.familyID && isExcludedFamily(*info.familyID)) continue;
        if (info.surface && isTooSmall(*info.surface)) continue;
        device->start([slot = slot_, clock = clock_](std::span<const ContactRecord> records) {
            contactFrame(*slot, *clock, records);
        });
        activeDevices_.push_back(std::move(device));
    }
    // A problem with the list is logged only when no device qualified; beside a working trackpad
    // it is passed over.
    if (activeDevices_.empty())
        reportUnavailable(list.problem.empty() ? "no touch surface qualifies as a trackpad" : list.problem);
}

void MultitouchSupportBridge::setExclusive(bool exclusive) {
    for (const auto& device : activeDevices_) device->setExclusive(exclusive);
}

void MultitouchSupportBridge::stopDevices() {
    // Each device is stopped before its pointer is dropped, and the empty list is what isRunning
    // reads as stopped.
    for (const auto& device : activeDevices_) device->stop();
    activeDevices_.clear();
}

void MultitouchSupportBridge::handlePower(PowerEvents::Event event) {
    switch (event) {
    case PowerEvents::Event::willSleep: {
        if (!isRunning()) return;
        stopDevices();
        // A contact cut off by sleep never lifts on its own: end it, so no recognizer stays engaged.
        FrameHandler handler;
        {
            std::lock_guard guard(slot_->lock);
            if (!slot_->onFrame || !slot_->hadActiveTouchesLastFrame) return;
            // Cleared before the handler is called, so the made-up lift counts as the one empty
            // frame and is not sent twice.
            slot_->hadActiveTouchesLastFrame = false;
            handler = slot_->onFrame;
        }
        handler(TouchFrame{{}, clock_->now()});
        return;
    }
    case PowerEvents::Event::didWake: {
        // stop removes the handler and sleep does not, so a handler still present means the
        // devices were running or wanted when sleep came.
        bool hasHandler = false;
        {
            std::lock_guard guard(slot_->lock);
            hasHandler = static_cast<bool>(slot_->onFrame);
        }
        if (hasHandler) startDevices();
        return;
    }
    }
}

void MultitouchSupportBridge::reportUnavailable(const std::string& reason) {
    // Said once per reason: every wake tries again and would otherwise repeat it.
    if (reportedProblems_.insert(reason).second) logLine("Orvane: trackpad contacts unavailable: " + reason);
}

MultitouchSupportBridge::FrameHandler MultitouchSupportBridge::onMainThread(std::shared_ptr<Scheduler> scheduler,
                                                                           FrameHandler handler) {
    return [scheduler = std::move(scheduler), handler = std::move(handler)](const TouchFrame& frame) {
        // The task runs after this call has returned, so it carries its own copies of the frame
        // and the handler instead of references.
        scheduler->post([handler, frame] { handler(frame); });
    };
}

} // namespace orvane
