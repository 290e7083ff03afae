/*
 * Carries bytes to and from the display's chip over a bus node. Both write and read go through
 * open(), which does its work once and then reuses the descriptor; a failed attempt leaves fd_ at
 * -1, so the next transfer tries again.
 */
#include "Platform/Linux/Display/I2cDevChannel.hpp"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace orvane::linux_platform {
namespace {

constexpr long ddcChipAddress = 0x37;

} // namespace

I2cDevChannel::~I2cDevChannel() {
    if (fd_ >= 0) ::close(fd_);
}

bool I2cDevChannel::open() {
    if (fd_ >= 0) return true;
    const int fd = ::open(node_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    // The descriptor stays local until every check has passed, so fd_ never holds a node that was
    // refused.
    if (fd < 0) return false;
    struct stat info {};
    // Only a character device is an I²C bus; I2C_SLAVE (never the forcing variant) refuses an address a driver owns.
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || ::ioctl(fd, I2C_SLAVE, ddcChipAddress) < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool I2cDevChannel::write(std::uint8_t subAddress, std::span<const std::uint8_t> bytes) {
    if (!open()) return false;
    std::vector<std::uint8_t> buffer;
    buffer.reserve(bytes.size() + 1);
    // The sub-address leads the data in one buffer because each write() is a bus transaction of
    // its own.
    buffer.push_back(subAddress);
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    return ::write(fd_, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
}

std::optional<std::vector<std::uint8_t>> I2cDevChannel::read(std::size_t length) {
    if (!open()) return std::nullopt;
    std::vector<std::uint8_t> buffer(length, 0);
    // A short read counts as a failure, so a caller never gets a partly filled buffer.
    if (::read(fd_, buffer.data(), length) != static_cast<ssize_t>(length)) return std::nullopt;
    return buffer;
}

void I2cDevChannel::pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace orvane::linux_platform
