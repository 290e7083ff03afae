/*
 * Runs tables of inputs through two mouse helpers that keep no state between the rows. One turns a
 * click offset into a Ring session event, given the canvas size and two flags. The other turns a
 * scroll sample into wheel units, or into nothing when it holds no usable movement.
 */
#include "Core/Ring/RingMouseClickPolicy.hpp"
#include "Core/Ring/RingMouseScrollSample.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

// Half of it, 340, is the radius at which a click stops counting as inside.
constexpr double canvas = 680;

// Inside, a pinned click releases; outside, it takes both flags to release instead of cancel. A
// NaN offset counts as outside.
TEST(RingMouseClickPolicy, JudgesAClickByWhereItLands) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Point offset;
        bool pinned;
        bool commitsOutside;
        RingSessionEvent expected;
    } cases[] = {
        {{0, 0}, false, false, RingSessionEvent::click()},
        {{0, 340}, false, false, RingSessionEvent::click()}, // the boundary belongs to the Ring
        {{0, 340}, true, false, RingSessionEvent::release()},
        {{240.5, 240.5}, false, true, RingSessionEvent::cancel()}, // 340.1 points out
        {{0, -341}, true, false, RingSessionEvent::cancel()},
        {{0, -341}, true, true, RingSessionEvent::release()},
        {{nan, 0}, false, false, RingSessionEvent::cancel()},
        {{nan, 0}, true, true, RingSessionEvent::release()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RingMouseClickPolicy::event(c.offset, canvas, c.pinned, c.commitsOutside), c.expected)
            << c.offset.x << ", " << c.offset.y;
}

// Smooth samples divide points by 18, so 9 gives 0.5 and -36 gives -2.
TEST(RingMouseScrollSample, ConvertsToWheelUnits) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        RingMouseScrollSample sample;
        std::optional<double> units;
    } cases[] = {
        {{true, 3, 9, 1}, 0.5},     // smooth scrolling counts points only
        {{true, 3, -36, 1}, -2},
        {{false, 0, 0, 3}, 3},      // a whole notch without a line delta
        {{false, 1.5, 20, 1}, 1.5}, // the fractional line delta wins
        {{false, 0, 5, 0}, std::nullopt},
        {{true, 1, 0, 1}, std::nullopt},
        {{true, 0, inf, 0}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.sample.units(), c.units);
}

} // namespace
} // namespace orvane
