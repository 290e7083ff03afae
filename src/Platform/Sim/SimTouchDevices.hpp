#pragma once

#include "Platform/TouchDevices.hpp"

#include <memory>
#include <string>
#include <vector>

namespace orvane::sim {

// A simulated touch surface: a test delivers contact frames by hand, as the device's thread would.
class SimTouchDevice final : public TouchDevice {
public:
    explicit SimTouchDevice(TouchDeviceInfo info) : info_(std::move(info)) {}

    const TouchDeviceInfo& info() const override { return info_; }
    void start(ContactFrameCallback callback) override;
    void stop() override;
    bool setExclusive(bool exclusive) override;

    bool isExclusive() const { return exclusive_; }
    bool isStarted() const { return static_cast<bool>(callback_); }
    int startCount() const { return startCount_; }
    // Reports one frame; dropped while the device is stopped, as a stopped surface reports nothing.
    void deliver(std::span<const ContactRecord> records) const;
    void deliver(std::initializer_list<ContactRecord> records) const { deliver(std::span(records.begin(), records.size())); }

private:
    TouchDeviceInfo info_;
    ContactFrameCallback callback_;
    int startCount_ = 0;
    bool exclusive_ = false;
};

// The simulated machine's touch surfaces: a built-in trackpad by default.
class SimTouchDevices final : public TouchDevices {
public:
    SimTouchDevices();

    bool isAvailable() const override { return available_; }
    List createList() override;

    // Switches raw contacts off altogether, as on a platform without them.
    void setAvailable(bool available) { available_ = available; }
    // Replaces the attached devices; `problem` is what the platform says when none is listed.
    void setDevices(std::vector<std::shared_ptr<SimTouchDevice>> devices, std::string problem = {});
    // The input devices the machine refuses to open, as the list reports them.
    void setUnreadable(std::vector<std::string> paths) { unreadable_ = std::move(paths); }
    const std::vector<std::shared_ptr<SimTouchDevice>>& devices() const { return devices_; }
    // The first device, the built-in trackpad unless replaced.
    SimTouchDevice& trackpad() const { return *devices_.front(); }
    int listCount() const { return listCount_; }

private:
    bool available_ = true;
    std::vector<std::shared_ptr<SimTouchDevice>> devices_;
    std::string problem_;
    std::vector<std::string> unreadable_;
    int listCount_ = 0;
};

} // namespace orvane::sim
