#pragma once

#include "Platform/DdcChannel.hpp"

#include <filesystem>

namespace orvane::linux_platform {

// DDC/CI through an i2c-dev bus node ("/dev/i2c-5"), addressed to the display's DDC/CI chip 0x37 only. The node is
// opened on first use and kept until the channel goes away; a bus that a kernel driver holds is left alone.
class I2cDevChannel final : public DdcChannel {
public:
    explicit I2cDevChannel(std::filesystem::path node) : node_(std::move(node)) {}
    ~I2cDevChannel() override;
    I2cDevChannel(const I2cDevChannel&) = delete;
    I2cDevChannel& operator=(const I2cDevChannel&) = delete;

    bool write(std::uint8_t subAddress, std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> read(std::size_t length) override;
    void pause(double seconds) override;

    const std::filesystem::path& node() const { return node_; }

private:
    bool open();

    std::filesystem::path node_;
    int fd_ = -1;
};

} // namespace orvane::linux_platform
