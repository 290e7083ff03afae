/*
 * Reads the standard library's steady and system clocks and turns each reading into fractional
 * seconds held in a double.
 */
#include "Base/Support/Clock.hpp"

#include <chrono>

namespace orvane {

double SteadyClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemWallClock::unixSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace orvane
