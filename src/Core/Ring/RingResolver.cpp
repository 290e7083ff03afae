/*
 * Turns the pointer's offset from the anchor into a distance and a clockwise angle, then decides
 * in a fixed order: dead zone, child of the previous slot's fan, slot. The result is stored in
 * selection_ and is the reference for the next call, so the answer depends on the order of pointer
 * positions. The fan test looks at the reference slot alone, so a fan is entered from its own
 * slot.
 */
#include "Core/Ring/RingResolver.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {
namespace {

using std::numbers::pi;
constexpr double sectorWidth = pi / 4;
// A focused child holds its fan this many points inside the outer radius, so the radius border does not flicker.
constexpr double fanRadiusHysteresis = 8.0;

// The angle from slot `slot`'s centre line to `angle`, folded into (−π, π].
double offsetFromSlot(double angle, int slot) {
    const double difference = angle - slot * sectorWidth;
    // Sine and cosine drop whole turns: slot 7 against an angle of −45° differs by −360° and
    // yields 0.
    return std::atan2(std::sin(difference), std::cos(difference));
}

} // namespace

const RingSelection& RingResolver::resolve(Point anchor, Point pointer, const Ring& ring) {
    return resolve(anchor, pointer, RingLevels(ring));
}

const RingSelection& RingResolver::resolve(Point anchor, Point pointer, const RingLevels& levels) {
    const double dx = pointer.x - anchor.x;
    const double dy = pointer.y - anchor.y;
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        // Keeps the path, so an open fan survives a broken position while its focus goes.
        selection_.focused.reset();
        return selection_;
    }
    const double distance = std::hypot(dx, dy);
    // x before y makes 0 point up and angles grow clockwise.
    const double angle = std::atan2(dx, dy);
    if (distance <= configuration_.deadZoneRadius()) {
        selection_ = RingSelection{};
        return selection_;
    }

    // The slot the previous selection belongs to, and the previous child when it was inside a fan.
    std::optional<int> reference;
    std::optional<int> previousChild;
    if (!selection_.path.empty()) {
        reference = selection_.path.front();
        previousChild = selection_.focused;
    } else {
        reference = selection_.focused;
    }
    const int slotCount = static_cast<int>(levels.ring().slots().size());
    if (reference && (*reference < 0 || *reference >= slotCount)) reference.reset();

    double offset = 0;
    if (reference) {
        offset = offsetFromSlot(angle, *reference);
        const int childCount = static_cast<int>(levels.fan(*reference).size());
        const bool fanAllowed = childCount > 0 && (!gatesFans_ || openFan_ == reference);
        const double entryRadius = previousChild ? configuration_.outerRadius() - fanRadiusHysteresis
                                                 : configuration_.outerRadius();
        if (fanAllowed && distance > entryRadius && std::abs(offset) <= configuration_.fanAngle() / 2) {
            const double width = configuration_.fanAngle() / childCount;
            // The min catches an offset exactly on the fan's far edge, where the division gives
            // childCount.
            const int candidate = std::min(childCount - 1,
                                           static_cast<int>((offset + configuration_.fanAngle() / 2) / width));
            int child = candidate;
            if (previousChild && *previousChild >= 0 && *previousChild < childCount) {
                const double centre = ((*previousChild + 0.5) / childCount - 0.5) * configuration_.fanAngle();
                // At most three quarters of a width, so a held child lets go before the pointer
                // reaches its neighbour's centre.
                const double holdWidth = width / 2 + std::min(width / 4, configuration_.hysteresis());
                if (std::abs(offset - centre) <= holdWidth) child = *previousChild;
            }
            selection_ = RingSelection{{*reference}, child};
            return selection_;
        }
    }

    const double turned = std::fmod(angle + 2 * pi, 2 * pi);
    // The half-sector shift centres slot 0 on up, and % 8 wraps the last half sector: −0.3 rad
    // becomes 5.98, then 8.12 sectors, then slot 0.
    const int sector = static_cast<int>(std::floor((turned + pi / 8) / sectorWidth)) % 8;
    int slot = sector;
    if (reference && std::abs(offset) <= pi / 8 + configuration_.hysteresis()) slot = *reference;
    selection_ = RingSelection{{}, slot};
    return selection_;
}

} // namespace orvane
