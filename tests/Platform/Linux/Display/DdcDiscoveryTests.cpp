/*
 * Checks the way from a sysfs tree to display channels: parsing an EDID block, finding the I2C bus
 * that belongs to a connector, and using the bus node. Connectors, links and folders are laid out
 * in a SysfsFolder, whose sys() and dev() roots are handed to I2cDdcServices in place of the real
 * ones. Each port found pairs the identity from the EDID with a channel on its bus node.
 */
#include "Platform/Edid.hpp"
#include "Platform/Linux/Display/DrmConnectors.hpp"
#include "Platform/Linux/Display/I2cDdcServices.hpp"
#include "Platform/Linux/Display/I2cDevChannel.hpp"

#include "Platform/Linux/Display/SysfsFolder.hpp"

#include <gtest/gtest.h>

namespace orvane::linux_platform {
namespace {

using testing::edidBlock;

TEST(Edid, ParsesTheIdentityOfABaseBlock) {
    const auto block = edidBlock("DEL", 0xA0B1, 0x31415926);
    // The vendor number packs the letters in five bits each, A being 1: D, E and L are 4, 5 and
    // 12, and 4 * 1024 + 5 * 32 + 12 = 4268 = 0x10AC.
    EXPECT_EQ(Edid::parse(block), (Edid{"DEL", 0x10AC, 0xA0B1, 0x31415926}));

    auto withExtension = block;
    withExtension[126] = 1;
    // The last byte makes the 128 bytes sum to 0 modulo 256, so raising the extension count by 1
    // takes 1 off it.
    withExtension[127] -= 1;
    withExtension.resize(256, 0); // the extension block is not checked
    EXPECT_EQ(Edid::parse(withExtension), (Edid{"DEL", 0x10AC, 0xA0B1, 0x31415926}));

    // Only the sum is off here. The next two blocks get their last byte corrected, so the header
    // or the letters alone decide the result.
    auto badSum = block;
    badSum[12] ^= 1;
    auto badHeader = block;
    badHeader[0] = 1;
    badHeader[127] -= 1;
    auto noLetters = block;
    noLetters[8] = 0;
    noLetters[9] = 0;
    noLetters[127] += 0x10 + 0xAC;
    EXPECT_EQ(Edid::parse(badSum), std::nullopt);
    EXPECT_EQ(Edid::parse(badHeader), std::nullopt);
    EXPECT_EQ(Edid::parse(std::span(block).first(127)), std::nullopt);
    EXPECT_EQ(Edid::parse({}), std::nullopt);
    EXPECT_EQ(Edid::parse(noLetters), (Edid{std::nullopt, 0, 0xA0B1, 0x31415926}));
}

TEST(I2cDdcServices, FindsTheBusOfEachConnectedExternalDisplayOnly) {
    testing::SysfsFolder sysfs;
    // This folder makes the services available; the next test leaves it out and gets no ports.
    sysfs.folder("class/i2c-dev");
    sysfs.connector("card0-HDMI-A-1", true, edidBlock("DEL", 0xA0B1, 77));
    sysfs.link("class/drm/card0-HDMI-A-1/ddc", "../../../i2c-4");
    sysfs.connector("card0-DP-1", true, edidBlock("GSM", 0x5B09, 0));
    sysfs.folder("class/drm/card0-DP-1/i2c-7"); // the AUX channel's bus
    sysfs.connector("card0-DP-2", false);
    sysfs.folder("class/drm/card0-DP-2/i2c-8");
    sysfs.connector("card0-eDP-1", true, edidBlock("BOE", 0x0A1B, 0)); // built in: never talked to over DDC/CI
    sysfs.link("class/drm/card0-eDP-1/ddc", "../../../i2c-2");
    sysfs.connector("card0-HDMI-A-2", true, edidBlock("DEL", 1, 1)); // no bus named
    sysfs.connector("card1-DVI-D-1", true, {0x00, 0x01});           // a damaged EDID still gets a channel
    sysfs.link("class/drm/card1-DVI-D-1/ddc", "../../i2c-11");
    sysfs.connector("card1-VGA-1", true, edidBlock("DEL", 2, 2));
    sysfs.link("class/drm/card1-VGA-1/ddc", "../../mem"); // not a bus name: ignored
    sysfs.write("class/drm/version", "drm 1.1.0\n");
    sysfs.folder("class/drm/card0");

    I2cDdcServices services(sysfs.sys(), sysfs.dev());
    ASSERT_TRUE(services.available());
    const auto ports = services.externalServices();
    // Three of the seven connectors stay: DP-2 is disconnected, eDP-1 built in, and HDMI-A-2 and
    // VGA-1 name no usable bus. Ports come in connector name order, so DP-1 precedes HDMI-A-1
    // though it was added later.
    ASSERT_EQ(ports.size(), 3u);
    const auto node = [](const DdcPort& p) { return dynamic_cast<I2cDevChannel&>(*p.channel).node(); };
    EXPECT_EQ(ports[0].framebuffer, (DdcFramebuffer{"GSM", 0x5B09, 0}));
    EXPECT_EQ(node(ports[0]), sysfs.dev() / "i2c-7");
    EXPECT_EQ(ports[1].framebuffer, (DdcFramebuffer{"DEL", 0xA0B1, 77}));
    EXPECT_EQ(node(ports[1]), sysfs.dev() / "i2c-4");
    EXPECT_EQ(ports[2].framebuffer, DdcFramebuffer{});
    EXPECT_EQ(node(ports[2]), sysfs.dev() / "i2c-11");
}

TEST(I2cDdcServices, WithoutI2cDevNothingIsAvailable) {
    testing::SysfsFolder sysfs;
    sysfs.connector("card0-HDMI-A-1", true, edidBlock("DEL", 0xA0B1, 77));
    sysfs.link("class/drm/card0-HDMI-A-1/ddc", "../../../i2c-4");
    I2cDdcServices services(sysfs.sys(), sysfs.dev());
    EXPECT_FALSE(services.available());
    EXPECT_TRUE(services.externalServices().empty());
}

TEST(I2cDevChannel, RefusesANodeThatIsNoBus) {
    testing::SysfsFolder sysfs;
    std::filesystem::create_directories(sysfs.dev());
    // A regular file would take plain writes, so its unchanged text below shows that the channel
    // wrote nothing to it.
    const auto node = sysfs.dev() / "i2c-4";
    { std::ofstream(node) << "plain file"; }
    I2cDevChannel channel(node);
    const std::uint8_t packet[] = {0x82, 0x01, 0x10, 0xAC};
    EXPECT_FALSE(channel.write(0x51, packet));
    EXPECT_EQ(channel.read(11), std::nullopt);
    std::ifstream in(node);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "plain file");
    EXPECT_FALSE(I2cDevChannel(sysfs.dev() / "i2c-9").write(0x51, packet)) << "a missing node";
}

TEST(DrmConnectors, BusNamesAreDigitsOnly) {
    EXPECT_TRUE(isI2cBusName("i2c-0"));
    EXPECT_TRUE(isI2cBusName("i2c-12"));
    // The name ends up in a path below the dev folder, so slashes and dots must not pass. Seven
    // digits are refused too, which bounds the length.
    for (const char* bad : {"i2c-", "i2c-1/..", "i2c-../1", "i2c-1a", "mem", "i2c-1234567"})
        EXPECT_FALSE(isI2cBusName(bad)) << bad;
}

} // namespace
} // namespace orvane::linux_platform
