#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvane::linux_platform {

// The identity a display describes itself with in the base block of its EDID.
struct Edid {
    // The three-letter manufacturer code; absent when the packed letters are not A…Z.
    std::optional<std::string> manufacturer;
    // The manufacturer code as packed in the EDID (the vendor number the desktop reports).
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    std::uint32_t serial = 0;

    bool operator==(const Edid&) const = default;

    // Nothing unless the bytes hold a whole base block with the fixed header and a good checksum.
    static std::optional<Edid> parse(std::span<const std::uint8_t> bytes);
};

} // namespace orvane::linux_platform
