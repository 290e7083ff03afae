/*
 * Checks one EDID base block and unpacks its big-endian vendor number and little-endian product
 * and serial; anything after 128 bytes is ignored.
 */
#include "Platform/Linux/Display/Edid.hpp"

#include <algorithm>
#include <array>

namespace orvane::linux_platform {

std::optional<Edid> Edid::parse(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t blockSize = 128;
    constexpr std::array<std::uint8_t, 8> header = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (bytes.size() < blockSize || !std::equal(header.begin(), header.end(), bytes.begin())) return std::nullopt;
    // The last byte of the block is chosen so that all 128 add up to 0 modulo 256; the 8-bit sum
    // wraps to give exactly that.
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < blockSize; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    if (sum != 0) return std::nullopt;

    Edid edid;
    edid.vendor = (std::uint32_t(bytes[8]) << 8) | bytes[9];
    std::string letters;
    // Three 5-bit letters, 1 for A: bytes 0x04 0x43 make 0x0443, which splits into 1, 2, 3, so
    // "ABC".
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

} // namespace orvane::linux_platform
