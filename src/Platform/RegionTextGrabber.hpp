#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// Lets the user select a region of the screen and recognizes the text in it. The region's image lives only in a
// private temporary folder that is removed once the text was read. Main thread only.
class RegionTextGrabber {
public:
    enum class Start { started, notAllowed, couldNotStart };
    // The recognized lines joined with line breaks (empty when the region holds no text), or nothing when the user
    // cancelled the selection or the image could not be taken.
    using Done = std::function<void(std::optional<std::string>)>;

    virtual ~RegionTextGrabber() = default;

    // Opens the region selection; `done` runs once on the main thread after the selection ended and the text was
    // recognized. Refuses with `couldNotStart` while a selection is already open.
    virtual Start start(Done done) = 0;
    // Whether a selection is open or its text is still being recognized.
    virtual bool isRunning() const = 0;
    // Closes an open selection; its handler still runs, with nothing.
    virtual void cancel() = 0;
};

} // namespace orvane
