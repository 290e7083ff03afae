#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvane {

// The DDC/CI channel of one display: its I²C bus, always at the display's DDC/CI address 0x37 and nowhere else, so
// no caller can reach another chip on the bus (a packet sent to a memory or sensor chip can damage hardware).
// Used only on the DDC queue, one transfer at a time.
class DdcChannel {
public:
    virtual ~DdcChannel() = default;
    // Writes `bytes` after the sub-address byte; false when the bus refused the transfer.
    virtual bool write(std::uint8_t subAddress, std::span<const std::uint8_t> bytes) = 0;
    // Reads `length` bytes; nothing when the transfer failed.
    virtual std::optional<std::vector<std::uint8_t>> read(std::size_t length) = 0;
    // Waits before the next transfer: a display needs time between packets and before it has a reply ready.
    virtual void pause(double seconds) = 0;
};

} // namespace orvane
