#pragma once

namespace orvane {

// Which way y grows in the coordinates fed to a DetentAccumulator; decides the sign of a clockwise turn.
enum class CoordinateOrientation {
    bottomLeftYUp, // normalized trackpad points: clockwise is minus the mathematical angle change
    topLeftYDown,  // view points: clockwise is the mathematical angle change
};

} // namespace orvane
