#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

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
    static std::optional<Edid> parse(std::span<const std::uint8_t> bytes) {
        constexpr std::size_t blockSize = 128;
        constexpr std::array<std::uint8_t, 8> header = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
        if (bytes.size() < blockSize || !std::equal(header.begin(), header.end(), bytes.begin())) return std::nullopt;
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < blockSize; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
        if (sum != 0) return std::nullopt;

        Edid edid;
        edid.vendor = (std::uint32_t(bytes[8]) << 8) | bytes[9];
        std::string letters;
        for (const int shift : {10, 5, 0}) {
            const auto v = (edid.vendor >> shift) & 0x1F;
            if (v < 1 || v > 26) break;
            letters += static_cast<char>('A' + v - 1);
        }
        if (letters.size() == 3) edid.manufacturer = letters;
        edid.product = bytes[10] | (std::uint32_t(bytes[11]) << 8);
        edid.serial = bytes[12] | (std::uint32_t(bytes[13]) << 8) | (std::uint32_t(bytes[14]) << 16) |
                      (std::uint32_t(bytes[15]) << 24);
        return edid;
    }
};

// A connector of a panel built into the computer: eDP, LVDS or DSI, as the kernel ("eDP-1") or the X server
// ("eDP1", "eDP-1") names it.
inline bool isBuiltInConnector(std::string_view name) {
    for (const std::string_view prefix : {"eDP", "LVDS", "DSI"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

} // namespace orvane
