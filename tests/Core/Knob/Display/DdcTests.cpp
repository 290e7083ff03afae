/*
 * Checks the DDC/CI layer that reads and sets a monitor's values: building packets, judging
 * replies, the timed sequence of writes and reads, and pairing framebuffers with displays. Packet
 * and matching tests only compare return values, while the read and send tests run against a
 * simulated monitor whose transcript records pauses, writes and reads in order. Because whole
 * transcripts are compared, a change to a delay, a retry or the doubled writes fails here.
 */
#include "Core/Knob/Display/Ddc.hpp"

#include "Platform/Sim/SimMonitor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane {
namespace {

using ddc::Bytes;
using ddc::VcpValue;

TEST(Ddc, PacketsCarryTheirChecksum) {
    // The checksum is the XOR of the packet's other bytes with 0x3F, which is 0x6E ^ 0x51, the two
    // address bytes that the returned packet leaves out. For the first packet: 0x3F ^ 0x82 ^ 0x01
    // ^ 0x10 = 0xAC.
    EXPECT_EQ(ddc::getRequest(0x10), (Bytes{0x82, 0x01, 0x10, 0xAC}));
    EXPECT_EQ(ddc::setPacket(0x10, 50), (Bytes{0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}));
    EXPECT_EQ(ddc::setPacket(0x62, 0x1234), (Bytes{0x84, 0x03, 0x62, 0x12, 0x34, 0x3F ^ 0x84 ^ 0x03 ^ 0x62 ^ 0x12 ^ 0x34}));
}

// An 11-byte reply for `code` with its checksum fixed so the whole reply XORs to 0x50.
Bytes reply(std::uint8_t code, int max, int current, std::uint8_t opcode = 0x02) {
    Bytes r = {0x6E, 0x88, opcode, 0x00, code, 0x00, std::uint8_t(max >> 8), std::uint8_t(max),
               std::uint8_t(current >> 8), std::uint8_t(current)};
    // The running XOR starts at 0x50, so appending it cancels the other ten bytes and leaves 0x50.
    // For code 0x10, max 100 and current 40 it comes to 0xE8.
    std::uint8_t sum = 0x50;
    for (auto b : r) sum ^= b;
    r.push_back(sum);
    return r;
}

TEST(Ddc, ReplyCheck) {
    auto badXor = reply(0x10, 100, 40);
    badXor[10] ^= 1;
    auto tenBytes = reply(0x10, 100, 40);
    tenBytes.pop_back();
    auto twelveBytes = reply(0x10, 100, 40);
    // A zero leaves the XOR as it was, so only the length can get this reply rejected.
    twelveBytes.push_back(0);
    auto resultCode = reply(0x10, 100, 40);
    resultCode[3] = 1;
    // Setting byte 3 from 0 to 1 flips bit 0 of the XOR; flipping the same bit of the checksum
    // restores it, so the result code alone decides.
    resultCode[10] ^= 1;
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<std::uint8_t> code;
        std::optional<VcpValue> expected;
    };
    // reply() takes the maximum first, whereas VcpValue holds the current value first: reply(0x10,
    // 100, 40) reads as {40, 100}.
    const Case cases[] = {
        {"good reply", reply(0x10, 100, 40), 0x10, VcpValue{40, 100}},
        {"any code asked", reply(0x62, 255, 255), std::nullopt, VcpValue{255, 255}},
        {"big-endian values", reply(0x10, 0x0102, 0x0101), 0x10, VcpValue{0x0101, 0x0102}},
        {"bad XOR", badXor, 0x10, std::nullopt},
        {"max 0", reply(0x10, 0, 0), 0x10, std::nullopt},
        {"current above max", reply(0x10, 100, 101), 0x10, std::nullopt},
        {"10 bytes", tenBytes, 0x10, std::nullopt},
        {"12 bytes", twelveBytes, 0x10, std::nullopt},
        {"wrong opcode", reply(0x10, 100, 40, 0x03), 0x10, std::nullopt},
        {"error result code", resultCode, 0x10, std::nullopt},
        {"another code", reply(0x62, 100, 40), 0x10, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ddc::parseReply(c.bytes, c.code), c.expected) << c.name;
}

TEST(Ddc, ReadWritesEachRequestTwiceAndWaitsForTheReply) {
    sim::SimMonitor monitor({{0x10, {70, 100}}});
    EXPECT_EQ(ddc::read(monitor, 0x10), (VcpValue{70, 100}));
    EXPECT_THAT(monitor.transcript(),
                ::testing::ElementsAre("pause 10 ms", "write 51 82 01 10 AC", "pause 10 ms", "write 51 82 01 10 AC",
                                     "pause 50 ms", "read 11"));
}

TEST(Ddc, ReadGivesUpAfterThreeAttempts) {
    sim::SimMonitor monitor({{0x10, {70, 100}}});
    monitor.failReads(true);
    EXPECT_EQ(ddc::read(monitor, 0x10), std::nullopt);
    const auto t = monitor.transcript();
    EXPECT_EQ(std::count(t.begin(), t.end(), "read 11"), 3);
    // The pause follows a failed attempt even when it was the last, hence three pauses and not
    // two.
    EXPECT_EQ(std::count(t.begin(), t.end(), "pause 20 ms"), 3);

    // A refused second write skips the read of that attempt; the next attempt succeeds.
    monitor.clearTranscript();
    monitor.failReads(false);
    // Two refusals use up both writes of the first attempt, so its transcript goes straight to the
    // 20 ms pause.
    monitor.failNextWrites(2);
    EXPECT_EQ(ddc::read(monitor, 0x10), (VcpValue{70, 100}));
    EXPECT_THAT(monitor.transcript(),
                ::testing::ElementsAre("pause 10 ms", "write 51 82 01 10 AC", "pause 10 ms", "write 51 82 01 10 AC",
                                     "pause 20 ms", "pause 10 ms", "write 51 82 01 10 AC", "pause 10 ms",
                                     "write 51 82 01 10 AC", "pause 50 ms", "read 11"));

    // An unsupported code is answered with an error and counts as a failed attempt.
    EXPECT_EQ(ddc::read(monitor, 0x62), std::nullopt);
}

TEST(Ddc, SendWritesThePacketTwiceAndReportsTheSecond) {
    sim::SimMonitor monitor({{0x10, {70, 100}}});
    EXPECT_TRUE(ddc::send(monitor, ddc::setPacket(0x10, 30)));
    EXPECT_EQ(monitor.value(0x10)->current, 30);
    EXPECT_THAT(monitor.transcript(), ::testing::ElementsAre("pause 10 ms", "write 51 84 03 10 00 1E B6", "pause 10 ms",
                                                           "write 51 84 03 10 00 1E B6"));
    monitor.failNextWrites(1);
    EXPECT_TRUE(ddc::send(monitor, ddc::setPacket(0x10, 31)));
    monitor.failWrites(true);
    EXPECT_FALSE(ddc::send(monitor, ddc::setPacket(0x10, 32)));
}

TEST(Ddc, VendorPacking) {
    // Each letter takes 5 bits with A as 1: D, E and L are 4, 5 and 12, and 4 * 1024 + 5 * 32 + 12
    // = 4268 = 0x10AC.
    EXPECT_EQ(ddc::packedVendor("DEL"), 0x10ACu);
    EXPECT_EQ(ddc::packedVendor("del"), 0x10ACu);
    EXPECT_EQ(ddc::packedVendor("AAA"), (1u << 10) | (1u << 5) | 1u);
    EXPECT_EQ(ddc::packedVendor("DE"), std::nullopt);
    EXPECT_EQ(ddc::packedVendor("DELL"), std::nullopt);
    EXPECT_EQ(ddc::packedVendor("D3L"), std::nullopt);
    // '@' comes just before 'A' and would count as 0, which tests the lower bound of the letter
    // check.
    EXPECT_EQ(ddc::packedVendor("@EL"), std::nullopt);
}

TEST(Ddc, Matching) {
    using Fb = DdcFramebuffer;
    using Id = ddc::Identity;
    const std::uint32_t dell = *ddc::packedVendor("DEL");
    const std::uint32_t lg = *ddc::packedVendor("GSM");
    struct Case {
        const char* name;
        std::vector<Fb> framebuffers;
        std::vector<Id> identities;
        std::map<std::size_t, std::uint32_t> expected;
    };
    // A lone leftover on each side is paired without any evidence, but two on each side stay
    // unpaired, which is why the serial-only and zero-serial cases expect an empty map. A matching
    // product is enough by itself.
    const Case cases[] = {
        {"twins of one model without serials take the displays in order",
         {{"DEL", 0xA0B1, std::nullopt}, {"DEL", 0xA0B1, std::nullopt}},
         {{5, dell, 0xA0B1, 0}, {6, dell, 0xA0B1, 0}},
         {{0, 5}, {1, 6}}},
        {"serials tell twins apart",
         {{"DEL", 0xA0B1, 22}, {"DEL", 0xA0B1, 11}},
         {{5, dell, 0xA0B1, 11}, {6, dell, 0xA0B1, 22}},
         {{0, 6}, {1, 5}}},
        {"one leftover pair without identity",
         {{std::nullopt, std::nullopt, std::nullopt}},
         {{9, lg, 1, 1}},
         {{0, 9}}},
        {"the leftover pairs after the scored ones",
         {{"DEL", 0xA0B1, std::nullopt}, {}},
         {{5, lg, 7, 0}, {6, dell, 0xA0B1, 0}},
         {{0, 6}, {1, 5}}},
        {"a serial alone scores below 2",
         {{std::nullopt, std::nullopt, 77}, {std::nullopt, std::nullopt, 78}},
         {{5, dell, 1, 77}, {6, dell, 1, 78}},
         {}},
        {"a zero serial does not count",
         {{"XYZ", 3, 0}, {"XYZ", 4, 0}},
         {{5, lg, 1, 0}, {6, lg, 2, 0}},
         {}},
        {"product alone is enough", {{"ZZZ", 42, std::nullopt}}, {{5, lg, 41, 0}, {6, lg, 42, 0}}, {{0, 6}}},
        {"no displays", {{"DEL", 1, 1}}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ddc::match(c.framebuffers, c.identities), c.expected) << c.name;
}

} // namespace
} // namespace orvane
