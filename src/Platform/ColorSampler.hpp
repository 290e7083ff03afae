#pragma once

#include <functional>
#include <optional>

namespace orvane {

// A colour as sRGB components from 0 to 1.
struct SampledColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const SampledColor&) const = default;
};

// The on-screen colour picker: a loupe that follows the pointer; a click picks the pixel under it, Escape cancels.
// Main thread only.
class ColorSampler {
public:
    using Done = std::function<void(std::optional<SampledColor>)>;

    virtual ~ColorSampler() = default;

    // Puts the picker on screen. `done` runs once on the main thread with the picked colour, or with nothing when the
    // user cancelled. An earlier picker still open is closed first without calling its handler.
    virtual void pick(Done done) = 0;
    // Takes the picker off screen without calling its handler; nothing happens when none is open.
    virtual void close() = 0;
};

} // namespace orvane
