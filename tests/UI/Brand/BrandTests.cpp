#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/Wordmark.hpp"
#include "UI/Brand/Wubbet.hpp"
#include "UI/Brand/WubbetLook.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(WubbetLook, TheShadowGrowsWithTheSizeAboveItsFloorsAndFollowsTheScheme) {
    const struct {
        double size;
        bool asleep;
        bool dark;
        WubbetLook look;
    } cases[] = {
        {36, false, false, {2.52, 1.08, 0, 0.16, 1, 1}},
        {36, false, true, {2.52, 0, 1, 0.14, 1, 1}},
        {36, true, false, {2.52, 1.08, 0, 0.06, 0, 0.5}},
        {36, true, true, {2.52, 0, 1, 0.05, 0, 0.5}},
        {20, false, false, {2, 1, 0, 0.16, 1, 1}},
    };
    for (const auto& c : cases) {
        const WubbetLook look = WubbetLook::make(c.size, c.asleep, c.dark);
        EXPECT_NEAR(look.shadowRadius, c.look.shadowRadius, 1e-12) << c.size;
        EXPECT_NEAR(look.shadowOffsetY, c.look.shadowOffsetY, 1e-12) << c.size;
        EXPECT_EQ(look.shadowWhite, c.look.shadowWhite);
        EXPECT_EQ(look.shadowOpacity, c.look.shadowOpacity);
        EXPECT_EQ(look.saturation, c.look.saturation);
        EXPECT_EQ(look.opacity, c.look.opacity);
    }
}

TEST(Wubbet, AsleepItIsGreyAndFaint) {
    ensureWidgetApp();
    const QImage awake = Wubbet::image(36, false, false, 2);
    const QImage asleep = Wubbet::image(36, true, false, 2);
    ASSERT_EQ(awake.size(), QSize(72, 72));
    const QColor face = awake.pixelColor(36, 40);
    EXPECT_GT(face.redF() - face.blueF(), 0.3) << "awake, the knob is coral";
    const QColor grey = asleep.pixelColor(36, 40);
    EXPECT_NEAR(grey.redF(), grey.blueF(), 0.02);
    EXPECT_LT(grey.alphaF(), 0.6);
}

TEST(Wordmark, InkColoursTheLettersButNeverTheMark) {
    ensureWidgetApp();
    const QImage red = Wordmark::image(30, Qt::red, 1);
    const QImage blue = Wordmark::image(30, Qt::blue, 1);
    // The left stroke of the "v" is a letter; the mark is the dial's tick inside the "o".
    const QColor letterRed = red.pixelColor(51, 10);
    const QColor letterBlue = blue.pixelColor(51, 10);
    EXPECT_GT(letterRed.alpha(), 200);
    EXPECT_GT(letterRed.red(), 200);
    EXPECT_GT(letterBlue.blue(), 200);
    EXPECT_EQ(red.pixelColor(16, 12), blue.pixelColor(16, 12));
    EXPECT_GT(red.pixelColor(16, 12).alpha(), 200);
}

} // namespace
} // namespace orvane
