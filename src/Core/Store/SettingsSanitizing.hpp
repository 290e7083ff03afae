#pragma once

// The value rules of the settings sanitizer, shared with the migration from old preferences.
namespace orvane::sanitizing {

// Not finite: 0.72; otherwise clamped into 0…1.
double soundVolume(double value);
// Not finite: 1.0; otherwise clamped into the appearance's size range.
double ringSize(double value);
// The nearest dwell choice; an exact tie, and anything that is not finite, goes to the smaller choice.
double knobDwell(double value);

} // namespace orvane::sanitizing
