#include "Core/Knob/Display/ScreenShade.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

double ScreenShade::alpha(std::uint32_t display) const {
    const auto it = alphas_.get().find(display);
    return it == alphas_.get().end() ? 0 : it->second;
}

void ScreenShade::set(double opacity, std::uint32_t display) {
    const double clamped = std::isfinite(opacity) ? std::clamp(opacity, 0.0, maxOpacity) : 0.0;
    auto alphas = alphas_.get();
    if (clamped < minOpacity) {
        alphas.erase(display);
    } else {
        alphas[display] = clamped;
    }
    alphas_.setQuietly(std::move(alphas));
    alphas_.notify();
    sync();
}

void ScreenShade::setAlphas(Alphas alphas) {
    alphas_.set(std::move(alphas));
    sync();
}

void ScreenShade::sync() {}

} // namespace orvane
