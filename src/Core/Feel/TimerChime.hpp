#pragma once

#include <vector>

namespace orvane {

// The wind-up timer's chime: a G with its third harmonic and, from 180 ms, an E faded in; 1.6 s long.
std::vector<float> timerChimeSamples(double sampleRate);

} // namespace orvane
