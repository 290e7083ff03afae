/*
 * Blurs small made-up pictures whose right answer is known in advance: a flat colour, a black and
 * white edge, and images with too few pixels or none. The static calls return a new image, while
 * backdropInto writes into the caller's buffer and returns whether it did, so the static backdrop
 * serves as the reference for a reused object.
 */
#include "Platform/Imaging/FrostBlur.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace orvane {
namespace {

// The shift binds tighter than the mask: 0xFF336699 gives 0x33, which is 51.
int red(std::uint32_t pixel) { return static_cast<int>(pixel >> 16 & 0xFF); }

TEST(FrostBlur, KeepsTheSizeAndAFlatColour) {
    for (const auto& [width, height, radius] : {std::tuple{680, 680, 48.0}, std::tuple{37, 5, 24.0},
                                               std::tuple{1, 1, 200.0}, std::tuple{64, 64, 0.0}}) {
        const PixelImage flat(width, height, 0xFF336699);
        const PixelImage frosted = FrostBlur::apply(flat, radius);
        ASSERT_EQ(frosted.width, width);
        ASSERT_EQ(frosted.height, height);
        for (const auto pixel : frosted.pixels) ASSERT_EQ(pixel, 0xFF336699u) << width << "×" << height;
    }
}

TEST(FrostBlur, SoftensAnEdgeOverTheRadius) {
    // Left half black, right half white.
    PixelImage edge(400, 100, 0xFF000000);
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 400; ++x) edge.pixels[y * 400 + x] = 0xFFFFFFFF;
    const PixelImage frosted = FrostBlur::apply(edge, 40);
    EXPECT_LT(red(frosted.at(20, 50)), 8);   // far from the edge nothing changes
    EXPECT_GT(red(frosted.at(380, 50)), 247);
    EXPECT_GT(red(frosted.at(185, 50)), 40); // near it the sides blend
    EXPECT_LT(red(frosted.at(215, 50)), 215);
    // Brightness may only rise from left to right, so a dark or bright band beside the edge fails
    // even where the samples above pass.
    for (int x = 1; x < 400; ++x) EXPECT_GE(red(frosted.at(x, 50)), red(frosted.at(x - 1, 50))) << x;
    EXPECT_EQ(frosted.at(100, 0) >> 24, 0xFFu);
}

TEST(FrostBlur, AKeptBlurFrostsEachPictureAsAFreshOneDoes) {
    // One blur for pictures of other sizes and scales in turn: nothing the last one left in its memory shows.
    FrostBlur kept;
    for (const auto& [width, height, scale] : {std::tuple{400, 100, 1.0}, std::tuple{37, 5, 2.0},
                                               std::tuple{120, 300, 2.0}, std::tuple{400, 100, 1.0}}) {
        PixelImage picture(width, height, 0xFF000000);
        // Subtracting y gives each row its own colour, so swapped or stale rows show; alpha stays
        // 0xFF.
        for (int y = 0; y < height; ++y)
            for (int x = width / 2; x < width; ++x) picture.pixels[y * width + x] = 0xFFFFFFFF - std::uint32_t(y);
        // A pixel that backdropInto skips keeps this fill and breaks the comparison.
        PixelImage frosted(width, height, 0xDEADBEEF);
        ASSERT_TRUE(kept.backdropInto(picture, scale, frosted.pixels.data()));
        EXPECT_EQ(frosted, FrostBlur::backdrop(picture, scale)) << width << "×" << height;
    }
    std::uint32_t untouched = 0xDEADBEEF;
    EXPECT_FALSE(kept.backdropInto(PixelImage{}, 1, &untouched));
    EXPECT_EQ(untouched, 0xDEADBEEFu);
}

TEST(FrostBlur, LeavesAnImageWithoutPixelsAlone) {
    PixelImage broken(10, 10);
    // The size still claims 100 pixels while only 3 are held.
    broken.pixels.resize(3);
    EXPECT_EQ(FrostBlur::apply(broken, 10), broken);
    EXPECT_EQ(FrostBlur::apply(PixelImage{}, 10), PixelImage{});
}

} // namespace
} // namespace orvane
