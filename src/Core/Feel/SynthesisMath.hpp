#pragma once

#include <cmath>
#include <numbers>

// The few terms every synthesized sound is written in.
namespace orvane::synthesis {

inline constexpr double pi = std::numbers::pi;
inline constexpr double twoPi = 2 * pi;

// e^(−t/c): an exponential decay with time constant c seconds.
inline double decay(double t, double timeConstant) { return std::exp(-t / timeConstant); }

} // namespace orvane::synthesis
