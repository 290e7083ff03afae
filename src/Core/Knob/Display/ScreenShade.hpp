#pragma once

#include "Core/Support/Observable.hpp"

#include <cstdint>
#include <functional>
#include <map>

namespace orvane {

// Darkens whole displays in software: a black click-through panel over each shaded display, opacity 0.001…0.8.
// Main thread only.
class ScreenShade {
public:
    using Alphas = std::map<std::uint32_t, double>;
    static constexpr double maxOpacity = 0.8;
    static constexpr double minOpacity = 0.001;

    const Alphas& alphas() const { return alphas_.get(); }
    // The display's shade opacity, 0 when it has none.
    double alpha(std::uint32_t display) const;
    // Clamps and stores one display's opacity (below 0.001 removes its shade), tells the observers every time,
    // then brings the panels in line.
    void set(double opacity, std::uint32_t display);
    // Replaces every shade (an empty map clears them all), then brings the panels in line.
    void setAlphas(Alphas alphas);
    // Brings the panels in line with the shades and the connected displays.
    void sync();

    [[nodiscard]] Connection observe(std::function<void(const Alphas&)> slot) { return alphas_.observe(std::move(slot)); }

private:
    Observable<Alphas> alphas_;
};

} // namespace orvane
