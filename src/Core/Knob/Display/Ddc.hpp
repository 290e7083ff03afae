#pragma once

#include "Platform/DdcChannel.hpp"
#include "Platform/DdcServices.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace orvane::ddc {

// The wire format of VESA DDC/CI and the pauses displays need between transfers.
inline constexpr std::uint8_t writeSubAddress = 0x51;
inline constexpr std::uint8_t checksumSeed = 0x3F; // 0x6E (the display's write address) XOR 0x51
inline constexpr std::uint8_t replyXor = 0x50;
inline constexpr std::size_t replyLength = 11;
inline constexpr std::uint8_t brightnessCode = 0x10;
inline constexpr std::uint8_t speakerVolumeCode = 0x62;
inline constexpr double pauseBeforeWrite = 0.010;
inline constexpr double pauseBeforeReply = 0.050;
inline constexpr double pauseAfterFailure = 0.020;
inline constexpr int readAttempts = 3;
inline constexpr std::size_t maxOnlineDisplays = 16;

using Bytes = std::vector<std::uint8_t>;

// A VCP value as a display reports it: raw numbers, not percentages.
struct VcpValue {
    int current = 0;
    int max = 0;
    bool operator==(const VcpValue&) const = default;
};

// An online display as the desktop reports it, for matching with the channels found.
struct Identity {
    std::uint32_t display = 0;
    std::uint32_t vendor = 0;
    std::uint32_t model = 0;
    std::uint32_t serial = 0;
    bool operator==(const Identity&) const = default;
};

// The bytes with the DDC/CI checksum appended.
Bytes withChecksum(Bytes bytes);
// A Get VCP Feature request, checksum included.
Bytes getRequest(std::uint8_t code);
// A Set VCP Feature packet, checksum included; the value goes big-endian.
Bytes setPacket(std::uint8_t code, std::uint16_t value);
// A checked Get VCP Feature reply; without a code the reply's code byte is not compared.
std::optional<VcpValue> parseReply(const Bytes& reply, std::optional<std::uint8_t> code);

// Asks the display for one VCP value: up to three attempts, each request written twice.
std::optional<VcpValue> read(DdcChannel& channel, std::uint8_t code);
// Writes a finished packet twice, 10 ms apart; true when the second write went through.
bool send(DdcChannel& channel, const Bytes& packet);

// The manufacturer code packed into a 16-bit vendor number, as EDIDs and the desktop carry it; nothing unless it is
// exactly three letters.
std::optional<std::uint32_t> packedVendor(const std::string& manufacturer);
// Pairs channels with online displays: index into `framebuffers` → display identifier.
std::map<std::size_t, std::uint32_t> match(const std::vector<DdcFramebuffer>& framebuffers,
                                           const std::vector<Identity>& identities);

} // namespace orvane::ddc
