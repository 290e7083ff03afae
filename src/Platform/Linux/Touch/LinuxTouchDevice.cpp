/*
 * Runs one touchpad's reader thread and holds the device exclusively on request. The thread builds
 * its own tracker and reader and blocks in run until stop signals the eventfd and joins it, so no
 * contact callback runs once stop has returned. After lost events the tracker asks the kernel for
 * the state of the slots through queryState. The thread handle and the exclusive flag have no
 * lock, so calls to start, stop and setExclusive must not overlap, and stop must not be called
 * from the contact callback, where the thread would join itself.
 */
#include "Platform/Linux/Touch/LinuxTouchDevice.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Touch/EvdevContactReader.hpp"

#include <linux/input.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace orvane::linux_platform {
namespace {

// Asks the kernel for the current value of one multitouch axis in every slot.
bool querySlots(int fd, unsigned code, std::vector<EvdevContactTracker::Slot>& slots,
                int EvdevContactTracker::Slot::*field) {
    // The axis code goes in first and the kernel writes one value per slot after it, so slot 0 is
    // read from request[1].
    std::vector<std::int32_t> request(slots.size() + 1);
    request[0] = static_cast<std::int32_t>(code);
    if (::ioctl(fd, EVIOCGMTSLOTS(request.size() * sizeof(std::int32_t)), request.data()) < 0) return false;
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i].*field = request[i + 1];
    return true;
}

bool queryState(int fd, std::vector<EvdevContactTracker::Slot>& slots, int& currentSlot) {
    using Slot = EvdevContactTracker::Slot;
    input_absinfo slot{};
    if (::ioctl(fd, EVIOCGABS(ABS_MT_SLOT), &slot) < 0) return false;
    currentSlot = slot.value;
    // Axes the device lacks answer with an error and keep their old values.
    querySlots(fd, ABS_MT_TOUCH_MAJOR, slots, &Slot::touchMajor);
    querySlots(fd, ABS_MT_PRESSURE, slots, &Slot::pressure);
    querySlots(fd, ABS_MT_DISTANCE, slots, &Slot::distance);
    // These three are required: if one fails, the tracker counts every contact as lifted, whatever
    // was filled in before.
    return querySlots(fd, ABS_MT_TRACKING_ID, slots, &Slot::trackingID) &&
           querySlots(fd, ABS_MT_POSITION_X, slots, &Slot::x) && querySlots(fd, ABS_MT_POSITION_Y, slots, &Slot::y);
}

} // namespace

LinuxTouchDevice::LinuxTouchDevice(int fd, TouchDeviceInfo info, EvdevGeometry geometry)
    : fd_(fd), stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), info_(std::move(info)), geometry_(geometry) {}

LinuxTouchDevice::~LinuxTouchDevice() {
    // The reader thread uses both descriptors, so it has to be joined before they are closed.
    stop();
    if (stopFd_ >= 0) ::close(stopFd_);
    ::close(fd_);
}

void LinuxTouchDevice::start(ContactFrameCallback callback) {
    stop();
    if (stopFd_ < 0) {
        logLine("Orvane: touchpad “" + info_.name + "” cannot be read: no event descriptor for its reader");
        return;
    }
    // The reader only polls this descriptor and never empties it, so the signal of an earlier stop
    // is still there and would end the new reader at once. It is non-blocking, so reading it when
    // empty returns immediately.
    std::uint64_t drained = 0;
    [[maybe_unused]] const auto ignored = ::read(stopFd_, &drained, sizeof drained);
    reader_ = std::thread([this, callback = std::move(callback)] { readContacts(callback); });
}

void LinuxTouchDevice::stop() {
    // Comes before the early return, so a grab taken without a running reader is released too.
    setExclusive(false);
    // A reader that ended by itself is still joinable and is joined here as well; replacing or
    // destroying a joinable std::thread would terminate the program.
    if (!reader_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(stopFd_, &one, sizeof one);
    reader_.join();
}

bool LinuxTouchDevice::setExclusive(bool exclusive) {
    if (exclusive == exclusive_) return true;
    if (::ioctl(fd_, EVIOCGRAB, exclusive ? 1 : 0) != 0) {
        // A device that vanished has no grab left to release.
        if (exclusive) {
            logLine("Orvane: touchpad “" + info_.name + "” cannot be held during a spin: " + std::strerror(errno));
            return false;
        }
    }
    exclusive_ = exclusive;
    return true;
}

void LinuxTouchDevice::readContacts(ContactFrameCallback callback) {
    const int fd = fd_;
    // Each run gets a new tracker, so contacts and the current slot of an earlier run do not carry
    // over.
    EvdevContactTracker tracker(
        geometry_, [fd](auto& slots, int& current) { return queryState(fd, slots, current); }, std::move(callback));
    const auto outcome = EvdevContactReader(fd_, tracker).run(stopFd_);
    if (outcome.end == EvdevContactReader::End::failed)
        logLine("Orvane: touchpad “" + info_.name + "” stopped reporting: " + outcome.error);
}

} // namespace orvane::linux_platform
