/*
 * Ties each sensitivity to its raw string, its title and its detent size in degrees, from which
 * the number of detents in a turn is derived.
 */
#include "Core/Models/DetentSensitivity.hpp"

#include <cmath>

namespace orvane {

std::string_view rawValue(DetentSensitivity value) {
    switch (value) {
    case DetentSensitivity::fine: return "fine";
    case DetentSensitivity::medium: return "medium";
    case DetentSensitivity::coarse: return "coarse";
    }
    return {};
}

std::optional<DetentSensitivity> detentSensitivityFromRaw(std::string_view raw) {
    return enumFromRaw<DetentSensitivity>(raw);
}

std::string_view title(DetentSensitivity value) {
    switch (value) {
    // The degrees in these titles are written by hand and must be changed together with
    // degreesPerDetent.
    case DetentSensitivity::fine: return "Fine (10°)";
    case DetentSensitivity::medium: return "Medium (15°)";
    case DetentSensitivity::coarse: return "Coarse (24°)";
    }
    return {};
}

double degreesPerDetent(DetentSensitivity value) {
    switch (value) {
    case DetentSensitivity::fine: return 10;
    case DetentSensitivity::medium: return 15;
    case DetentSensitivity::coarse: return 24;
    }
    // A value outside the cases gets the medium size, which also keeps the divisor below from
    // being zero.
    return 15;
}

int ticksPerRevolution(DetentSensitivity value) {
    // The three sizes give 360 / 10 = 36, 360 / 15 = 24 and 360 / 24 = 15 ticks.
    return static_cast<int>(std::lround(360.0 / degreesPerDetent(value)));
}

} // namespace orvane
