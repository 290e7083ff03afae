#include "UI/Onboarding/Model/WelcomeProgressMotion.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

namespace orvane {

namespace {

// A hundredth of a point or of the colour's way: closer than any screen shows.
constexpr double kRestEpsilon = 0.005;

} // namespace

void WelcomeProgressMotion::moveTo(int current, bool reduceMotion) {
    const bool jump = !placed_ || reduceMotion;
    for (int pill = 0; pill < pillCount; ++pill) {
        const double width = pill == current ? wideWidth : narrowWidth;
        const double earlier = pill < current ? 1 : 0;
        if (jump) {
            widths_[index(pill)] = OrvaneMotion::detent(width);
            earlier_[index(pill)] = OrvaneMotion::detent(earlier);
        } else {
            widths_[index(pill)].target = width;
            earlier_[index(pill)].target = earlier;
        }
    }
    // Every pill before the current one is narrow once the springs rest.
    marker_.moveTo(current * (narrowWidth + spacing), wideWidth, reduceMotion);
    placed_ = true;
    if (jump) lastStep_.reset();
}

bool WelcomeProgressMotion::advance(double now) {
    const double dt = lastStep_ ? now - *lastStep_ : 0;
    lastStep_ = now;
    for (auto& spring : widths_) spring.step(dt);
    for (auto& spring : earlier_) spring.step(dt);
    marker_.advance(now);
    if (isResting()) {
        for (auto& spring : widths_) spring.snap();
        for (auto& spring : earlier_) spring.snap();
        lastStep_.reset();
        return false;
    }
    return true;
}

double WelcomeProgressMotion::left(int pill) const {
    double x = 0;
    for (int before = 0; before < pill; ++before) x += width(before) + spacing;
    return x;
}

std::optional<int> WelcomeProgressMotion::pillAt(double x) const {
    for (int pill = 0; pill < pillCount; ++pill) {
        const double from = left(pill) - spacing / 2;
        if (x >= from && x < from + width(pill) + spacing) return pill;
    }
    return std::nullopt;
}

bool WelcomeProgressMotion::isResting() const {
    for (const auto& spring : widths_) {
        if (!spring.isResting(kRestEpsilon)) return false;
    }
    for (const auto& spring : earlier_) {
        if (!spring.isResting(kRestEpsilon)) return false;
    }
    return marker_.isResting();
}

} // namespace orvane
