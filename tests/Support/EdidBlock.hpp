#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace orvane::testing {

// A whole EDID 1.4 base block as a monitor sends it: header, vendor and product, serial, date, a 1920×1080
// detailed timing, the monitor name, range limits and the checksum.
inline std::vector<std::uint8_t> edidBlock(const char manufacturer[3], std::uint16_t product, std::uint32_t serial) {
    std::vector<std::uint8_t> e(128, 0);
    const std::uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), e.begin());
    const std::uint16_t packed = std::uint16_t(((manufacturer[0] - '@') << 10) | ((manufacturer[1] - '@') << 5) |
                                               (manufacturer[2] - '@'));
    e[8] = packed >> 8;
    e[9] = packed & 0xFF;
    e[10] = product & 0xFF;
    e[11] = product >> 8;
    for (int i = 0; i < 4; ++i) e[12 + i] = (serial >> (8 * i)) & 0xFF;
    e[16] = 12;   // week
    e[17] = 31;   // 2021
    e[18] = 1;    // version 1.4
    e[19] = 4;
    e[20] = 0xB5; // digital, 10 bits, DisplayPort
    e[21] = 60;   // 60 × 34 cm
    e[22] = 34;
    e[23] = 120;  // gamma 2.2
    e[24] = 0x3A;
    for (int i = 38; i < 54; ++i) e[i] = 0x01; // no standard timings
    const std::uint8_t timing[] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                                   0x2C, 0x45, 0x00, 0x55, 0x50, 0x21, 0x00, 0x00, 0x1E};
    std::copy(std::begin(timing), std::end(timing), e.begin() + 54);
    const std::uint8_t name[] = {0, 0, 0, 0xFC, 0, 'T', 'E', 'S', 'T', ' ', 'M', 'O', 'N', '\n', ' ', ' ', ' ', ' '};
    std::copy(std::begin(name), std::end(name), e.begin() + 72);
    const std::uint8_t range[] = {0, 0, 0, 0xFD, 0, 48, 75, 30, 84, 17, 0, 0x0A, ' ', ' ', ' ', ' ', ' ', ' '};
    std::copy(std::begin(range), std::end(range), e.begin() + 90);
    const std::uint8_t dummy[] = {0, 0, 0, 0x10, 0};
    std::copy(std::begin(dummy), std::end(dummy), e.begin() + 108);
    std::uint8_t sum = 0;
    for (int i = 0; i < 127; ++i) sum = std::uint8_t(sum + e[i]);
    e[127] = std::uint8_t(0x100 - sum);
    return e;
}

} // namespace orvane::testing
