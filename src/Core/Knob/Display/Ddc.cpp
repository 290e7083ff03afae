/*
 * Builds DDC/CI packets, checks replies and pairs display channels with the desktop's displays.
 * Reading a value builds one request, sends it with pauses around the transfers and retries until
 * a reply passes the checks or the attempts run out. Sending a packet has no retry and reads no
 * reply. Matching stands apart from the transfers: it scores the possible pairs by vendor, model
 * and serial and hands out the best first.
 */
#include "Core/Knob/Display/Ddc.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace orvane::ddc {

Bytes withChecksum(Bytes bytes) {
    // The seed covers two address bytes that are not in the vector. For getRequest(0x10) the sum
    // runs 0x3F, 0xBD, 0xBC, 0xAC, so 0xAC is appended.
    std::uint8_t sum = checksumSeed;
    for (const auto b : bytes) sum ^= b;
    bytes.push_back(sum);
    return bytes;
}

Bytes getRequest(std::uint8_t code) { return withChecksum({0x82, 0x01, code}); }

Bytes setPacket(std::uint8_t code, std::uint16_t value) {
    // High byte first: 300 is 0x012C and goes out as 0x01, 0x2C.
    return withChecksum({0x84, 0x03, code, static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)});
}

std::optional<VcpValue> parseReply(const Bytes& reply, std::optional<std::uint8_t> code) {
    if (reply.size() != replyLength) return std::nullopt;
    if (reply[2] != 0x02 || reply[3] != 0x00) return std::nullopt;
    // Keeps a leftover reply to a request for another code from being taken as this value.
    if (code && reply[4] != *code) return std::nullopt;
    std::uint8_t sum = 0;
    for (const auto b : reply) sum ^= b;
    // The sum includes the reply's own checksum byte, so an intact reply comes to this constant,
    // not to zero.
    if (sum != replyXor) return std::nullopt;
    const int max = (reply[6] << 8) | reply[7];
    const int current = (reply[8] << 8) | reply[9];
    // Callers can rely on max being above 0 and current lying within 0 to max, so a percentage can
    // be formed without dividing by zero.
    if (max == 0 || current > max) return std::nullopt;
    return VcpValue{current, max};
}

std::optional<VcpValue> read(DdcChannel& channel, std::uint8_t code) {
    const Bytes request = getRequest(code);
    for (int attempt = 0; attempt < readAttempts; ++attempt) {
        // Some displays miss the first copy of a request, so it always goes twice and only the second must succeed.
        channel.pause(pauseBeforeWrite);
        (void)channel.write(writeSubAddress, request);
        channel.pause(pauseBeforeWrite);
        if (!channel.write(writeSubAddress, request)) {
            channel.pause(pauseAfterFailure);
            continue;
        }
        // A full attempt pauses 10 + 10 + 50 ms before reading and 20 ms more if the reply fails,
        // so three bad replies cost at least 270 ms.
        channel.pause(pauseBeforeReply);
        const auto reply = channel.read(replyLength);
        if (!reply) {
            channel.pause(pauseAfterFailure);
            continue;
        }
        if (auto value = parseReply(*reply, code)) return value;
        channel.pause(pauseAfterFailure);
    }
    return std::nullopt;
}

bool send(DdcChannel& channel, const Bytes& packet) {
    channel.pause(pauseBeforeWrite);
    (void)channel.write(writeSubAddress, packet);
    channel.pause(pauseBeforeWrite);
    // True means the transfer went through, not that the display applied the value.
    return channel.write(writeSubAddress, packet);
}

std::optional<std::uint32_t> packedVendor(const std::string& manufacturer) {
    if (manufacturer.size() != 3) return std::nullopt;
    std::uint32_t packed = 0;
    for (const char c : manufacturer) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper < 'A' || upper > 'Z') return std::nullopt;
        // Letters count from A = 1, five bits each: "ABC" gives 1 × 1024 + 2 × 32 + 3 = 1091.
        // Lower case packs the same.
        packed = packed * 32 + static_cast<std::uint32_t>(upper - 64);
    }
    return packed;
}

std::map<std::size_t, std::uint32_t> match(const std::vector<DdcFramebuffer>& framebuffers,
                                           const std::vector<Identity>& identities) {
    struct Candidate {
        int score;
        std::size_t framebuffer;
        std::size_t identity;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < framebuffers.size(); ++i) {
        const auto& fb = framebuffers[i];
        const auto vendor = fb.manufacturer ? packedVendor(*fb.manufacturer) : std::nullopt;
        for (std::size_t j = 0; j < identities.size(); ++j) {
            const auto& id = identities[j];
            int score = 0;
            if (vendor && *vendor == id.vendor) score += 2;
            if (fb.product && static_cast<std::uint32_t>(*fb.product) == id.model) score += 2;
            // A serial of 0 counts as none. The single point separates two displays of the same
            // model, 5 against 4, but is too little to pair on alone.
            if (fb.serial && *fb.serial != 0 && static_cast<std::uint32_t>(*fb.serial) == id.serial) score += 1;
            candidates.push_back({score, i, j});
        }
    }
    // Stable, so equal scores keep the order of the framebuffers and then of the identities, and
    // the pairing is repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    std::map<std::size_t, std::uint32_t> pairs;
    std::set<std::size_t> usedIdentities;
    for (const auto& c : candidates) {
        if (c.score < 2 || pairs.contains(c.framebuffer) || usedIdentities.contains(c.identity)) continue;
        pairs[c.framebuffer] = identities[c.identity].display;
        usedIdentities.insert(c.identity);
    }
    // A single display whose channel carries no usable identity still pairs with the single display left.
    std::vector<std::size_t> freeFramebuffers;
    std::vector<std::size_t> freeIdentities;
    for (std::size_t i = 0; i < framebuffers.size(); ++i)
        if (!pairs.contains(i)) freeFramebuffers.push_back(i);
    for (std::size_t j = 0; j < identities.size(); ++j)
        if (!usedIdentities.contains(j)) freeIdentities.push_back(j);
    // With more than one left on either side the pairing would be a guess, so they stay unpaired.
    if (freeFramebuffers.size() == 1 && freeIdentities.size() == 1)
        pairs[freeFramebuffers.front()] = identities[freeIdentities.front()].display;
    return pairs;
}

} // namespace orvane::ddc
