/*
 * Turns a canvas size, a dial angle and the spin counters into the finished geometry and texts of
 * one dial frame. Control starts in make, which sizes the rings from the canvas, asks
 * highlightedTick which tick is lit and places each line end through along. The functions are
 * static and work from their arguments alone, so nothing carries over from one frame to the next.
 */
#include "UI/Spike/Model/RotaryDialModel.hpp"

#include "Core/App/SpinCounterLabels.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

} // namespace

double RotaryDialModel::reducedAngle(double radians) {
    const double remainder = std::fmod(radians, kTwoPi);
    // fmod keeps the sign of its input: -π/2 stays -π/2, and the added turn makes it 3π/2.
    return remainder < 0 ? remainder + kTwoPi : remainder;
}

std::optional<int> RotaryDialModel::highlightedTick(double radians, int count) {
    if (count <= 0 || !std::isfinite(radians)) return std::nullopt;
    const double angle = reducedAngle(radians);
    const double half = std::numbers::pi / count;
    for (int i = 0; i < count; ++i) {
        // Measured the short way round: with 12 ticks, 350° lies 350° from tick 0 until a turn is
        // taken off, and the -10° left is within the 15° half spacing.
        double d = angle - double(i) / count * kTwoPi;
        while (d > std::numbers::pi) d -= kTwoPi;
        while (d < -std::numbers::pi) d += kTwoPi;
        if (std::abs(d) < half) return i;
    }
    return std::nullopt;
}

std::string RotaryDialModel::sourceLine(std::optional<SpinTriggerSource> source) {
    // The sources' raw values are their display names.
    return source ? std::string(rawValue(*source)) : "Spin to Feel";
}

Point RotaryDialModel::along(Point center, double radians, double distance) {
    const double a = radians - std::numbers::pi / 2;
    return {center.x + distance * std::cos(a), center.y + distance * std::sin(a)};
}

RotaryDialModel RotaryDialModel::make(const Inputs& inputs) {
    RotaryDialModel model;
    model.center = {inputs.width / 2, inputs.height / 2};
    // On a 200 by 200 canvas the radius is 92, so a lit tick ends at 91.08, inside the 100 to the
    // edge.
    model.radius = 0.46 * std::min(inputs.width, inputs.height);
    model.faceRadius = 0.78 * model.radius;
    const int count = std::max(ticksPerRevolution(inputs.sensitivity), minimumTicks);
    const std::optional<int> lit = highlightedTick(inputs.dialAngleRadians, count);
    model.ticks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double theta = double(i) / count * kTwoPi;
        // An empty `lit` equals no index, so a non-finite angle leaves the whole ring unlit.
        const bool highlighted = lit == i;
        model.ticks.push_back({{along(model.center, theta, 0.87 * model.radius),
                                along(model.center, theta, (highlighted ? 0.99 : 0.94) * model.radius)},
                               highlighted});
    }
    const double angle = std::isfinite(inputs.dialAngleRadians) ? inputs.dialAngleRadians : 0;
    model.pointer = {along(model.center, angle, 0.62 * model.faceRadius),
                     along(model.center, angle, 0.88 * model.faceRadius)};
    const SpinCounterLabels labels{inputs.sessionDetents, inputs.lifetimeDetents};
    model.sessionText = labels.signedSession();
    model.totalText = "This spin · " + labels.totalLabel();
    model.sourceText = sourceLine(inputs.activeSource);
    return model;
}

} // namespace orvane
