#pragma once

#include "Platform/Linux/Touch/EvdevGeometry.hpp"
#include "Platform/TouchDevices.hpp"

#include <thread>

namespace orvane::linux_platform {

// One evdev touchpad, read on a thread of its own while started. Owns the open device node.
class LinuxTouchDevice final : public TouchDevice {
public:
    LinuxTouchDevice(int fd, TouchDeviceInfo info, EvdevGeometry geometry);
    ~LinuxTouchDevice() override;
    LinuxTouchDevice(const LinuxTouchDevice&) = delete;
    LinuxTouchDevice& operator=(const LinuxTouchDevice&) = delete;

    const TouchDeviceInfo& info() const override { return info_; }
    void start(ContactFrameCallback callback) override;
    void stop() override;
    // EVIOCGRAB: the kernel hands the device's events to this descriptor only.
    bool setExclusive(bool exclusive) override;

private:
    void readContacts(ContactFrameCallback callback);

    int fd_;
    int stopFd_;
    TouchDeviceInfo info_;
    EvdevGeometry geometry_;
    std::thread reader_;
    bool exclusive_ = false;
};

} // namespace orvane::linux_platform
