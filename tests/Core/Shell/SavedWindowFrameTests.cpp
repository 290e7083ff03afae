/*
 * Checks how a window frame is kept as text and when a kept one may be used again. encode() writes
 * four whole numbers, decode() reads them back, and usable() also asks that enough of the frame
 * lies on one of the given screens. It returns the frame together with the screen area it was
 * matched to.
 */
#include "Core/Shell/SavedWindowFrame.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SavedWindowFrameTests, AFrameRoundTripsThroughItsTextInWholePixels) {
    const Rect frame{{120.4, -30.6}, 1040, 700};
    const std::string text = SavedWindowFrame::encode(frame);
    // Values round to the nearest pixel, negative ones too: -30.6 becomes -31, where cutting off
    // the fraction would give -30.
    EXPECT_EQ(text, "120 -31 1040 700");
    EXPECT_EQ(SavedWindowFrame::decode(nlohmann::json(text)), (Rect{{120, -31}, 1040, 700}));
    EXPECT_EQ(SavedWindowFrame::key("OrvaneSettings"), "orvane.windowFrame.OrvaneSettings");
}

TEST(SavedWindowFrameTests, OnlyAWholeFrameWithEnoughOfItOnAScreenIsUsed) {
    // Two screens side by side, the second one lower and smaller.
    const std::vector<Rect> screens{{{0, 25}, 1440, 875}, {{1440, 200}, 1280, 700}};
    // The second screen ends at x 2720, so a frame at 2620 still shows 100 pixels and is used,
    // while one at 2700 shows 20 and is not. The gap case starts right of the first screen and
    // ends at y 190, above the second one's top of 200.
    const struct {
        const char* name;
        std::optional<nlohmann::json> stored;
        bool used;
    } cases[] = {
        {"on the first screen", nlohmann::json("200 100 1040 700"), true},
        {"on the second screen", nlohmann::json("1600 300 900 600"), true},
        {"straddling both", nlohmann::json("1000 300 900 600"), true},
        {"a title-bar strip left on the right edge", nlohmann::json("2620 300 900 600"), true},
        {"only a sliver on screen", nlohmann::json("2700 300 900 600"), false},
        {"above every screen", nlohmann::json("100 -900 900 600"), false},
        {"in the gap below the second screen's top", nlohmann::json("1500 -600 900 790"), false},
        {"never saved", std::nullopt, false},
        {"a number instead of text", nlohmann::json(42), false},
        {"three numbers", nlohmann::json("10 10 900"), false},
        {"five numbers", nlohmann::json("10 10 900 600 1"), false},
        {"words", nlohmann::json("{10, 10, 900, 600}"), false},
        {"zero width", nlohmann::json("10 10 0 600"), false},
        {"negative height", nlohmann::json("10 10 900 -600"), false},
        {"not a number", nlohmann::json("nan 10 900 600"), false},
        {"absurdly large", nlohmann::json("10 10 1e300 600"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SavedWindowFrame::usable(c.stored, screens).has_value(), c.used) << c.name;
    }
    // With no screens, even a well-formed frame is turned down.
    EXPECT_FALSE(SavedWindowFrame::usable(nlohmann::json("200 100 1040 700"), {}));
    // The area it is found on is the one it is fitted to.
    const auto second = SavedWindowFrame::usable(nlohmann::json("1600 300 900 600"), screens);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->area, screens[1]);
    EXPECT_EQ(second->frame, (Rect{{1600, 300}, 900, 600}));
}

} // namespace
} // namespace orvane
